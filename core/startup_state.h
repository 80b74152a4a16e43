// The start-up state and paths of one opened screensaver: set while the program prepares its run
// mode, read by every layer afterwards (user-interface thread only). Folder paths end in a backslash.
#pragma once

#include <cstdint>
#include <string>

namespace velmor {

enum class RunMode : int32_t { Settings = 1, Configure = 2, Show = 3, Preview = 4, Password = 5 };

struct StartupState {
    RunMode runMode = RunMode::Settings;
    uintptr_t hostWindow = 0;          // the handle given with /p or /a; 0 when absent or unreadable
    uintptr_t previousForeground = 0;  // foreground window at start (run modes 2 and 3)
    uint8_t saverVariant = 0;          // 0 image, 1 flash, 2 video, 3 web
    bool packageFound = false;
    bool exeCase = false;              // a package was found and the program's extension is ".EXE"

    std::string programPath;     // full path of the program file, as the process knows it
    std::string programFolder;   // ProgramFolder
    std::string saverName;       // SaverName
    std::string builderFolder;   // BuilderFolder
    std::string settingsPath;    // SettingsPath
    std::string workFolder;      // WorkFolder: temporary folder + "Sarnix\"
    std::string systemFolder;    // SystemFolder
};

}  // namespace velmor
