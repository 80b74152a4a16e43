// The Win32 side of the package layer: the start-of-process step that every copy of the program
// runs before its entry point's own steps (also a copy that then stops at the mutex).
#pragma once

#include "core/startup_state.h"

namespace velmor::win32 {

// Fills startup.programPath (when still empty) from the running module, takes the temporary and
// system folders from the system, prepares WorkFolder (PrepareWorkFolder) and installs the Win32
// file attribute setter, so extracted items keep hidden and system attributes and the exit
// clean-up can reset them.
void PackageStartOfProcess(StartupState& startup);

}  // namespace velmor::win32
