// The settings load of the start sequence: start-up paths, the settings file, the user's registry
// values (packaged screensavers only) and the media lists. It never fails: a missing settings file
// gives the defaults and empty lists.
#pragma once

#include <string>

#include "settings/registry_store.h"
#include "settings/saver_state.h"
#include "settings/startup_paths.h"

namespace velmor {

// The load sequence of one opened screensaver. Reads startup.programPath and packageFound (and
// settingsPath when a package set it); sets programFolder, saverName, builderFolder and, without a
// package, settingsPath; opens the settings file unless it is open already; fills the record.
void LoadSettings(SaverState& state, RegistryStore& registry, SettingsHost& host);

// The same load as the author made the screensaver, for the tools that show or check an author's
// work: no user's registry values (a viewer's own choices, not the author's) and no builder's folder
// from the registry; the program's name is taken as it stands, and a settings file that is not
// UTF-8 is read in codePage (it must outlive the state).
void LoadAuthorSettings(SaverState& state, const AnsiCodePage& codePage);

}  // namespace velmor
