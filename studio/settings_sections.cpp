/*
 * Reads a section as key and value pairs, writes such a list back through the store, and finds
 * where the store's text departs from given bytes.
 */
#include "studio/settings_sections.h"

#include <algorithm>

namespace velmor::studio {

std::vector<IniEntry> SectionEntries(const IniStore& store, const std::string& section) {
    std::vector<IniEntry> entries;
    for (const std::string& key : store.Keys(section)) entries.push_back({key, store.ReadString(section, key, "")});
    return entries;
}

Status ReplaceSectionEntries(IniStore& store, const std::string& section, const std::vector<IniEntry>& entries,
                             bool dropSection) {
    // Without dropSection an empty list still goes to ReplaceSectionKeys.
    if (dropSection && entries.empty()) {
        store.DeleteSection(section);
        return {};
    }
    return store.ReplaceSectionKeys(section, entries);
}

size_t FirstRewrittenLine(const std::string& bytes, const IniStore& store) {
    const std::string written = store.ToText();
    if (written == bytes) return 0;
    const size_t at = static_cast<size_t>(
        std::mismatch(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), written.size())),
                      written.begin())
            .first -
        bytes.begin());
    return static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

}  // namespace velmor::studio
