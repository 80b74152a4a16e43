// The user's own choices of a packaged screensaver, kept in the registry under
// "Software\Tolvenmark\" + the program file's name (with its extension, as the system reports it),
// because the unpacked settings file is lost at exit. Only called when a package is attached.
#pragma once

#include <string>

#include "core/startup_state.h"
#include "settings/registry_store.h"
#include "settings/saver_setting.h"

namespace velmor {

// The key of the program file at programPath.
std::string UserOverridesKey(const std::string& programPath);

// Lays the registry values over the record: the rows of group "all" and of saverVariant, in order.
// Missing values leave the field alone; the first value that cannot be read as a 32-bit number stops
// the reading, keeping what was read before it.
void ApplyUserOverrides(RegistryStore& registry, const std::string& key, uint8_t saverVariant, SaverSettings& setting);
// Writes the twelve values the settings dialog changes, whatever the variant; nothing when the key
// cannot be created. Returns false when the key could not be created or a value not written.
bool SaveUserOverrides(RegistryStore& registry, const std::string& key, const SaverSettings& setting);

// The start-up forms: the program's own key and variant from its start-up state; nothing at all (the
// registry is not touched) when no package is attached.
void ApplyUserOverrides(RegistryStore& registry, const StartupState& startup, SaverSettings& setting);
bool SaveUserOverrides(RegistryStore& registry, const StartupState& startup, const SaverSettings& setting);

}  // namespace velmor
