// The monitors of the desktop as the full-screen window places itself by them: the primary monitor
// first, then the others in the system's enumeration order.
#pragma once

#include "show/monitor_layout.h"

namespace velmor::win32 {

class Win32MonitorList : public MonitorList {
public:
    std::vector<Rect> Monitors() const override;
    // From each monitor's device name ("\\.\DISPLAY2"), the number the display settings show.
    std::vector<int32_t> DisplayNumbers() const override;
};

}  // namespace velmor::win32
