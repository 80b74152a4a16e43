// The monitors of the desktop as the full-screen window places itself by them: the primary monitor
// first, then the others in the system's enumeration order.
#pragma once

#include "show/monitor_layout.h"

namespace velmor::win32 {

class Win32MonitorList : public IMonitorList {
public:
    std::vector<Rect> Monitors() const override;
};

}  // namespace velmor::win32
