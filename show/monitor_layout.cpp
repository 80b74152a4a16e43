/*
 * Turns a monitor list and the user's choice of black monitors into window rectangles, without
 * calling the system. BlackMonitors translates display numbers into flags by list position, and
 * PlanFullscreen reads those flags by the same positions, so both must be given the monitors in
 * the same order. VirtualScreen supplies the window when one picture spans several monitors.
 */
#include "show/monitor_layout.h"

#include <algorithm>

#include "settings/monitor_settings.h"

namespace velmor {

Rect VirtualScreen(const std::vector<Rect>& monitors) {
    Rect bounds;
    bool any = false;
    for (const Rect& m : monitors) {
        // The first non-empty monitor seeds the bounds, so neither an empty entry nor the default
        // rectangle can stretch them.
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

std::vector<bool> BlackMonitors(size_t monitorCount, const std::vector<int32_t>& displayNumbers,
                                const std::vector<int32_t>& blackNumbers) {
    std::vector<bool> black(monitorCount, false);
    // A list of the wrong length is ignored as a whole. With two monitors, numbers {2, 1} and
    // black number 1, the second monitor goes black; with numbers {2} alone, the first does.
    const bool numbered = displayNumbers.size() == monitorCount;
    for (size_t i = 0; i < monitorCount; ++i) {
        const int32_t number = numbered ? displayNumbers[i] : static_cast<int32_t>(i + 1);
        black[i] = std::find(blackNumbers.begin(), blackNumbers.end(), number) != blackNumbers.end();
    }
    return black;
}

FullScreenPlacement PlanFullscreen(const std::vector<Rect>& monitors, uint8_t monitorMode,
                                    const std::vector<bool>& black) {
    FullScreenPlacement p;
    if (monitors.empty()) return p;
    const auto isBlack = [&](size_t i) { return i < black.size() && black[i]; };
    // The list size stands for "none found".
    size_t shown = monitors.size();  // the first monitor that shows a picture
    for (size_t i = 0; i < monitors.size() && shown == monitors.size(); ++i)
        if (!isBlack(i)) shown = i;
    // Tested before the mode, so it holds for every mode and monitors[shown] below stays in range.
    if (shown == monitors.size()) {
        p.maximized = true;
        p.window = monitors.front();
        p.windowContent = MonitorContent::Black;
        for (size_t i = 1; i < monitors.size(); ++i) p.covers.push_back({monitors[i], MonitorContent::Black});
        return p;
    }
    if (monitorMode == kMonitorModeAcross && monitors.size() > 1) {
        p.window = VirtualScreen(monitors);
        for (size_t i = 0; i < monitors.size(); ++i)
            if (isBlack(i)) p.covers.push_back({monitors[i], MonitorContent::Black});
        return p;
    }
    // A single monitor in across mode also lands here, as does any unrecognised mode, which then
    // mirrors.
    p.maximized = true;
    p.window = monitors[shown];
    const MonitorContent others = monitorMode == kMonitorModeEach ? MonitorContent::Show : MonitorContent::Mirror;
    // With three monitors, the first black, in each-its-own mode, the window takes the second and
    // the covers are Black, then Show.
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (i == shown) continue;
        p.covers.push_back({monitors[i], isBlack(i) ? MonitorContent::Black : others});
    }
    return p;
}

}  // namespace velmor
