// Whole-section edits of the settings file for the Studio's project model: a list section in a new
// order, or a section without one of its keys. A section whose keys keep their order is edited key by
// key through the INI store (each changed line alone); only a new order or a removed key rebuilds the
// section's key lines, and then every other line of the file (comments, blank lines, other sections)
// stays where it was. Failures are values; the store is unchanged after one.
#pragma once

#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/result.h"

namespace velmor::studio {

struct IniEntry {
    std::string key;
    std::string value;
    friend bool operator==(const IniEntry& a, const IniEntry& b) { return a.key == b.key && a.value == b.value; }
    friend bool operator!=(const IniEntry& a, const IniEntry& b) { return !(a == b); }
};

// The section's keys in file order with their values; empty for a missing section.
std::vector<IniEntry> SectionEntries(const IniStore& store, const std::string& section);

// Makes the section hold exactly these keys, in this order. Keys that stay in place keep their line;
// comments and blank lines inside the section stay at their places between the key lines. With
// dropSection and no entries, the section's header and blank lines go too (a section a change had
// added is gone again after its undo); its comments stay.
Status ReplaceSectionEntries(IniStore& store, const std::string& section, const std::vector<IniEntry>& entries,
                             bool dropSection = false);

// Whether a key or value can be written as one line that reads back the same; the reason when not.
Status CheckWritableKey(const std::string& key);
Status CheckWritableValue(const std::string& value);

// The first line (1-based) where the store's text differs from the bytes it was read from, or 0 when
// the store writes them back unchanged: where saving would rewrite what the author did not change.
size_t FirstRewrittenLine(const std::string& bytes, const IniStore& store);

}  // namespace velmor::studio
