#include "show/win32/monitor_list_win32.h"

#include <string>

#include <windows.h>

namespace velmor::win32 {

namespace {

struct Collected {
    std::vector<Rect> monitors;
    std::vector<int32_t> numbers;
    bool primaryFound = false;
};

// The number the display settings show for a monitor: the digits ending its device name
// ("\\.\DISPLAY2" is 2); 0 when the name ends in none.
int32_t DisplayNumber(const wchar_t* device) {
    std::wstring name(device);
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= L'0' && name[digits - 1] <= L'9') --digits;
    int32_t n = 0;
    for (size_t i = digits; i < name.size() && n < 100000; ++i) n = n * 10 + (name[i] - L'0');
    return n;
}

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* c = reinterpret_cast<Collected*>(data);
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    const int32_t number = DisplayNumber(info.szDevice);
    const RECT& r = info.rcMonitor;
    const Rect rect{r.left, r.top, r.right, r.bottom};
    if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0 && !c->primaryFound) {
        c->monitors.insert(c->monitors.begin(), rect);
        c->numbers.insert(c->numbers.begin(), number);
        c->primaryFound = true;
    } else {
        c->monitors.push_back(rect);
        c->numbers.push_back(number);
    }
    return TRUE;
}

}  // namespace

std::vector<int32_t> Win32MonitorList::DisplayNumbers() const {
    Collected c;
    EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&c));
    // A monitor whose device name carries no number leaves the list order to count them.
    for (int32_t n : c.numbers)
        if (n <= 0) return {};
    return c.numbers;
}

std::vector<Rect> Win32MonitorList::Monitors() const {
    Collected c;
    EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&c));
    if (c.monitors.empty())
        c.monitors.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    return c.monitors;
}

}  // namespace velmor::win32
