// The media lists of the settings file's sections "Pictures", "Music", "Flash", "Video" and "Web",
// and the resolver that turns a list entry into a usable path. User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace velmor {

// Fills list from the keys of the section of SettingsFile(), extracting resource entries.
void LoadMediaList(const std::string& section, std::vector<std::string>& list);
// Puts the list in a random order (shared generator).
void ShuffleList(std::vector<std::string>& list);
// Whether the entry is usable; replaces it with its usable form. Never throws.
bool ResolveEntry(std::string& entry);

}  // namespace velmor
