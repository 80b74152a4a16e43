// Where the full-screen window and its cover windows go. The monitor list comes through a seam
// (IMonitorList) so layouts with several monitors can be tried where the machine has one. Monitors
// are listed in the system's order; the first is the one the picture is shown on.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/rect.h"

namespace velmor {

class IMonitorList {
public:
    virtual ~IMonitorList() = default;
    // Every monitor's rectangle in virtual-screen coordinates, the primary monitor first.
    virtual std::vector<Rect> Monitors() const = 0;
};

struct TFullscreenPlacement {
    bool maximized = false;    // the window fills the primary monitor
    Rect window;               // the window's rectangle
    std::vector<Rect> covers;  // one cover window per further monitor, in monitor order
};

// The smallest rectangle holding every monitor: the virtual screen. Empty monitors add nothing;
// no monitors give an empty rectangle.
Rect VirtualScreen(const std::vector<Rect>& monitors);

// One monitor, or ImageSameMonitor: maximised on the first monitor with a cover (mirroring it) on
// every other. Otherwise one window over the whole virtual screen and no covers: monitors left of
// or above the primary one lie at negative coordinates, and a monitor taller than the primary one
// reaches below its height, so nothing smaller covers every monitor. The show fits its picture to
// the window, so one picture spans the monitors as one area; where they stand side by side from
// (0, 0) down to at most the primary monitor's height, that area is the one the show has always
// used (the widths added up, the primary monitor's height) and the picture stays where it was.
// Gaps in the virtual screen that no monitor shows are covered too, and never seen.
TFullscreenPlacement PlanFullscreen(const std::vector<Rect>& monitors, bool imageSameMonitor);

}  // namespace velmor
