// The settings whose numbers the show uses only within a range, and what it does with a value
// outside it, as the settings keys' table (settings/setting_keys.h) defines them; the package check
// reports an author's value outside them before it ships.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ini_store.h"

namespace velmor {

struct SettingRange {
    const char* section;
    const char* key;
    int32_t min;
    int32_t max;
    const char* outside;  // what the show does with a value outside min..max
};

// Every ranged key of the settings keys' table, in its order.
const std::vector<SettingRange>& SettingRanges();

// A value of the settings file that the show cannot use as written.
struct SettingValueProblem {
    std::string section;
    std::string key;
    std::string value;
    std::string message;
};
// Numeric keys holding text that is no number (the default is used instead; an empty value is the
// author asking for the default and is not reported), and ranged keys holding a number outside
// their range, and MonitorsBlack entries that are no monitor number.
std::vector<SettingValueProblem> CheckSettingValues(const IniStore& ini);

}  // namespace velmor
