// One opened screensaver as the package layer sees it: its start-up paths, its settings file, and
// the program file whose stored items are copied out on demand. Whoever opens a screensaver (the
// entry point once per process, the checker once per check, a test) creates one and hands it by
// reference to the locator, the media lists and ResolveEntry; two can be open side by side, each
// with its own program file and working folder. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/code_page.h"
#include "core/file_io.h"
#include "core/ini_store.h"
#include "core/startup_state.h"

namespace velmor {

// The program file of a found package, open from LocatePackage until ClosePackage, with its size
// and last bytes as LocatePackage read them, and the code page of the package's names that are not
// UTF-8 (it must outlive the package).
struct PackageProgram {
    UniqueFile file;
    int64_t size = 0;
    std::string window;
    const AnsiCodePage* nameCodePage = &Windows1252CodePage();
};

struct PackageState {
    StartupState startup;
    IniStore settingsFile;
    PackageProgram program;
};

}  // namespace velmor
