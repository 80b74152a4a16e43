// What the settings load asks the shell and the file system: a file's display name (its long name),
// whether a folder exists, and the system's ANSI code page. Also the program's own path and command
// line in UTF-8.
#pragma once

#include <string>

#include "settings/startup_paths.h"

namespace velmor::win32 {

class Win32SettingsHost : public SettingsHost {
public:
    std::string ShellDisplayName(const std::string& path) override;
    bool FolderExists(const std::string& folder) override;
    const AnsiCodePage& SystemAnsiCodePage() override;
};

// The shell's display name of a file (up to 260 characters); the path itself when the shell has none.
std::string ShellDisplayName(const std::string& path);
// The full path of the running program file, as the system reports it.
std::string ProgramFilePath();
// The process's command line.
std::string ProcessCommandLine();

}  // namespace velmor::win32
