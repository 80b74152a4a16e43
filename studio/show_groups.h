// The show's settings as an author thinks of them: pictures, background, captions, transitions,
// music, ending and about. Every key comes from the one settings-key table (its type, default and
// range); this only says which group shows it and in what order. Keys without an effect, the
// per-picture sections and the style list (the Transitions tab's) are in no group.
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "settings/setting_keys.h"

namespace velmor::studio {

struct ShowGroup {
    std::string name;
    std::vector<const SettingKey*> keys;
};

const std::vector<ShowGroup>& ShowGroups();

// The key of the table the show's style list is kept in ("useeffects").
const SettingKey& StyleListKey();

// Style numbers as an author types them ("5, 60 61"): numbers 1..150 apart by commas or blanks,
// each once, in the order typed. An Error names the first word that is no style.
Result<std::vector<int>> ParseStyleNumbers(const std::string& text);
// The numbers of a style list as the settings file holds it ("5,60,"); words that are no style
// are left out.
std::vector<int> StyleNumbersOf(const std::string& styleList);

}  // namespace velmor::studio
