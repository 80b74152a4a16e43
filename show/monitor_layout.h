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

// The sum of the widths of all monitors.
int32_t TotalMonitorWidth(const std::vector<Rect>& monitors);

// One monitor, or ImageSameMonitor: maximised on the first monitor with a cover (mirroring it) on
// every other. Otherwise one window at (0, 0), TotalMonitorWidth wide and as high as the primary
// monitor, and no covers.
TFullscreenPlacement PlanFullscreen(const std::vector<Rect>& monitors, bool imageSameMonitor);

}  // namespace velmor
