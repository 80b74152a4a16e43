#include "show/win32/monitor_list_win32.h"

#include <windows.h>

namespace velmor::win32 {

namespace {

struct Collected {
    std::vector<Rect> monitors;
    bool primaryFound = false;
};

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* c = reinterpret_cast<Collected*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    const RECT& r = info.rcMonitor;
    const Rect rect{r.left, r.top, r.right, r.bottom};
    if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0 && !c->primaryFound) {
        c->monitors.insert(c->monitors.begin(), rect);
        c->primaryFound = true;
    } else {
        c->monitors.push_back(rect);
    }
    return TRUE;
}

}  // namespace

std::vector<Rect> Win32MonitorList::Monitors() const {
    Collected c;
    EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&c));
    if (c.monitors.empty())
        c.monitors.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    return c.monitors;
}

}  // namespace velmor::win32
