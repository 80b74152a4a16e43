// Whole-section edits of the settings file for the Studio's project model: a list section in a new
// order or shorter, a section gone again after the undo of the change that added it. The INI store
// does the editing (every line it is not asked to change stays byte for byte, in the file's own
// encoding); this adds the project's view of a section as a list of entries. Failures are values;
// the store is unchanged after one.
#pragma once

#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/result.h"

namespace velmor::studio {

using IniEntry = IniStore::KeyValue;

// The section's keys in file order with their values; empty for a missing section.
std::vector<IniEntry> SectionEntries(const IniStore& store, const std::string& section);

// Makes the section hold exactly these keys, in this order (IniStore::ReplaceSectionKeys: comments and
// blank lines keep their places between the key lines). With dropSection and no entries, the section's
// header and blank lines go too (a section a change had added is gone again after its undo); its
// comments stay.
Status ReplaceSectionEntries(IniStore& store, const std::string& section, const std::vector<IniEntry>& entries,
                             bool dropSection = false);

// The first line (1-based) where the store's text differs from the bytes it was read from, or 0 when
// the store writes them back unchanged: where saving would rewrite what the author did not change.
size_t FirstRewrittenLine(const std::string& bytes, const IniStore& store);

}  // namespace velmor::studio
