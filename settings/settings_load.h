// The settings load of the start sequence: start-up paths, the settings file, the user's registry
// values (packaged screensavers only) and the media lists. It never fails: a missing settings file
// gives the defaults and empty lists.
#pragma once

#include <string>

#include "settings/registry_store.h"
#include "settings/startup_paths.h"

namespace velmor {

// The load sequence. Reads Startup().programPath and packageFound (and settingsPath when a package
// set it); sets programFolder, saverName, builderFolder and, without a package, settingsPath.
void LoadSettings(RegistryStore& registry, SettingsHost& host);

}  // namespace velmor
