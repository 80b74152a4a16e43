/*
 * Reduces the key table to the entries that carry a range, then holds the raw text of a settings
 * file against them. The check only collects problems and changes no value; it takes the numeric
 * keys first and the monitor list last, so the result follows that order.
 */
#include "settings/setting_ranges.h"

#include "settings/monitor_settings.h"
#include "settings/saver_setting.h"
#include "settings/setting_keys.h"

namespace velmor {

const std::vector<SettingRange>& SettingRanges() {
    // Built on the first call and kept, so the reference handed out stays valid for later callers.
    static const std::vector<SettingRange> ranges = [] {
        std::vector<SettingRange> out;
        for (const SettingKey& k : SettingKeys())
            if (k.range.outside) out.push_back({k.section, k.key, k.range.min, k.range.max, k.range.outside});
        return out;
    }();
    return ranges;
}

std::vector<SettingValueProblem> CheckSettingValues(const IniStore& ini) {
    std::vector<SettingValueProblem> problems;
    for (const NumericSettingKey& k : NumericSettingKeys()) {
        if (!ini.KeyExists(k.section, k.key)) continue;
        const std::string value = ini.ReadString(k.section, k.key, std::string());
        int32_t n = 0;
        if (value.empty()) continue;
        if (!ParseIniInteger(value, n)) {
            problems.push_back({k.section, k.key, value,
                                "not a number; the show uses the default " + std::to_string(k.defaultValue)});
            continue;
        }
        for (const SettingRange& r : SettingRanges()) {
            // Wrapping the names in std::string compares their characters; two plain C strings
            // would compare addresses. Both bounds belong to the range: with 0..10, a 10 passes
            // and an 11 is reported.
            if (std::string(r.section) != k.section || std::string(r.key) != k.key) continue;
            if (n < r.min || n > r.max)
                problems.push_back({k.section, k.key, value,
                                    "outside " + std::to_string(r.min) + ".." + std::to_string(r.max) + ": " + r.outside});
        }
    }
    // The black monitors' list is text: a token that names no monitor leaves that monitor showing.
    if (ini.KeyExists("Set", "MonitorsBlack")) {
        const std::string value = ini.ReadString("Set", "MonitorsBlack", std::string());
        std::vector<std::string> skipped;
        // Only the skipped tokens matter here, so the parsed numbers are dropped. Two bad tokens
        // give two problems, each quoting the whole value.
        ParseMonitorNumbers(value, &skipped);
        for (const std::string& token : skipped)
            problems.push_back({"Set", "MonitorsBlack", value,
                                "\"" + token + "\" is no monitor number 1.." + std::to_string(kMonitorNumberMax) +
                                    "; it is left out"});
    }
    return problems;
}

}  // namespace velmor
