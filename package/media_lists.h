// The media lists of the settings file's sections "Pictures", "Music", "Flash", "Video" and "Web",
// and the resolver that turns a list entry into a usable path. User-interface thread only.
//
// An entry is the key of a line entry=flag; "**" stands for "=" (a key cannot hold "="). Tags at
// its very start: "(URL) ", "(File) ", "(Favorites) ", "(Resource) ", "(External) ".
#pragma once

#include <string>
#include <vector>

#include "package/package_state.h"

namespace velmor {

// Fills list from the keys of the section of the package's settings file, in file order: a flag of 0 leaves an
// entry out (empty or non-numeric flags keep it); "(Resource) " and "(External) " entries are
// extracted into WorkFolder (with a package) and not listed; the others are listed unchanged.
void LoadMediaList(const PackageState& package, const std::string& section, std::vector<std::string>& list);
// Puts the list in a random order (the shared generator, reseeded from the clock).
void ShuffleList(std::vector<std::string>& list);
// Whether the entry is usable; replaces it with its usable form. Never throws.
bool ResolveEntry(const PackageState& package, std::string& entry);

// The key of the entry's "zippos"/"notzip" records: the entry as spelled in the list (tag and "**"
// included) after its last "\" or ":".
std::string ItemKey(const std::string& entry);
// The file name of an entry's item: the name it has in the working folder, in the author's media
// folder when the builder stores it, and in the builder's folders without a package. "**" is read
// as "=", the "(File) " tag (or the "(Resource) " and "(External) " tags of the items the list load
// extracts) is taken off, and the name is what follows the last "\", "/" or ":". "(Favorites) "
// marks folder entries only: on a file entry it is part of the name.
std::string EntryFileName(const std::string& entry);

}  // namespace velmor
