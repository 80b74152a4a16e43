#include "show/monitor_layout.h"

#include <algorithm>

namespace velmor {

Rect VirtualScreen(const std::vector<Rect>& monitors) {
    Rect bounds;
    bool any = false;
    for (const Rect& m : monitors) {
        if (m.Empty()) continue;
        if (!any) {
            bounds = m;
            any = true;
            continue;
        }
        bounds.left = std::min(bounds.left, m.left);
        bounds.top = std::min(bounds.top, m.top);
        bounds.right = std::max(bounds.right, m.right);
        bounds.bottom = std::max(bounds.bottom, m.bottom);
    }
    return bounds;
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
        p.window = VirtualScreen(monitors);
    }
    return p;
}

}  // namespace velmor
