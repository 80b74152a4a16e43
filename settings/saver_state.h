// Everything one opened screensaver holds: the package side (start-up paths, settings file, program
// file) and the settings record filled from them. The entry point creates one for the process's run
// and hands it to the show driver, the settings dialog and the music; the checker creates one per
// check. Nothing of it is process-wide, so two screensavers can be open in one process.
#pragma once

#include "package/package_state.h"
#include "settings/saver_setting.h"

namespace velmor {

struct SaverState : PackageState {
    SaverSettings setting;
};

}  // namespace velmor
