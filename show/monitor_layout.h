// Where the full-screen window and its cover windows go, and what each of them shows. The monitor
// list comes through a seam (MonitorList) so layouts with several monitors can be tried where the
// machine has one. Monitors are listed in the system's order; the first is the primary one.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/rect.h"

namespace velmor {

class MonitorList {
public:
    virtual ~MonitorList() = default;
    // Every monitor's rectangle in virtual-screen coordinates, the primary monitor first.
    virtual std::vector<Rect> Monitors() const = 0;
    // The number the system's display settings give each monitor of Monitors(), in the same order;
    // empty when the list does not know them, and the monitors then count 1, 2, ... in list order.
    virtual std::vector<int32_t> DisplayNumbers() const { return {}; }
};

// What one window of the show shows on its monitor.
enum class MonitorContent : uint8_t {
    Show,    // a show of its own, fitted to the window (the full-screen window's one show included)
    Mirror,  // a copy of the full-screen window's picture, scaled to the monitor
    Black,   // nothing: the monitor stays black
};

struct MonitorWindow {
    Rect rect;
    MonitorContent content = MonitorContent::Black;
    bool operator==(const MonitorWindow& o) const { return rect == o.rect && content == o.content; }
};

struct FullScreenPlacement {
    bool maximized = false;  // the window fills one monitor
    Rect window;             // the full-screen window's rectangle
    MonitorContent windowContent = MonitorContent::Show;  // Show, or Black when every monitor stays black
    std::vector<MonitorWindow> covers;  // one cover window per further monitor, in monitor order
};

// The smallest rectangle holding every monitor: the virtual screen. Empty monitors add nothing;
// no monitors give an empty rectangle.
Rect VirtualScreen(const std::vector<Rect>& monitors);

// Which monitors of the list stay black: monitor i when blackNumbers holds its display number
// (displayNumbers[i], or i + 1 when the list gives no numbers or not one per monitor).
std::vector<bool> BlackMonitors(size_t monitorCount, const std::vector<int32_t>& displayNumbers,
                                const std::vector<int32_t>& blackNumbers);

// The windows of the show for a monitor mode (settings/monitor_settings.h) and the monitors that
// stay black (black[i] for monitor i; missing entries show).
// - The same picture on every monitor: the window fills the first monitor that shows (the primary
//   one unless it stays black) and a cover on every other monitor mirrors it or stays black.
// - One picture across all monitors: one window over the whole virtual screen: monitors left of or
//   above the primary one lie at negative coordinates, and a monitor taller than the primary one
//   reaches below its height, so nothing smaller covers every monitor. The show fits its picture to
//   the window, so where the monitors stand side by side from (0, 0) down to at most the primary
//   monitor's height, that area is the one the show has always used. Gaps that no monitor shows are
//   covered too, and never seen. A black monitor gets a black cover over its part.
// - Each monitor its own show: the window fills the first monitor that shows, and every other
//   monitor gets a cover with a show of its own at its own size, or a black one.
// With one monitor every mode maximises the window on it. When every monitor stays black the
// window fills the primary monitor and shows nothing.
FullScreenPlacement PlanFullscreen(const std::vector<Rect>& monitors, uint8_t monitorMode,
                                    const std::vector<bool>& black = {});

}  // namespace velmor
