// Lines for a debugger's log: on Windows the debug output that a debugger or a debug-output viewer
// reads (the Win32 layer installs the writer at start); natively nothing unless a writer is
// installed. Writing one never changes what the program does, and nothing is kept.
#pragma once

#include <string>

namespace velmor {

using DebugLineWriter = void (*)(const std::string& line);
// nullptr removes the writer: lines go nowhere.
void InstallDebugLineWriter(DebugLineWriter writer);
void DebugLine(const std::string& line);

}  // namespace velmor
