#include "show/monitor_layout.h"

namespace velmor {

int32_t TotalMonitorWidth(const std::vector<Rect>& monitors) {
    int64_t total = 0;
    for (const Rect& m : monitors) total += m.Width();
    return static_cast<int32_t>(total);
}

TFullscreenPlacement PlanFullscreen(const std::vector<Rect>& monitors, bool imageSameMonitor) {
    TFullscreenPlacement p;
    if (monitors.empty()) return p;
    const Rect& primary = monitors.front();
    if (monitors.size() == 1 || imageSameMonitor) {
        p.maximized = true;
        p.window = primary;
        p.covers.assign(monitors.begin() + 1, monitors.end());
    } else {
        p.window = {0, 0, TotalMonitorWidth(monitors), primary.Height()};
    }
    return p;
}

}  // namespace velmor
