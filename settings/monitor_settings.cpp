/*
 * Turns the file's monitor keys into a mode within 0..2 and a list of black monitors, replacing or
 * dropping the values it cannot use.
 */
#include "settings/monitor_settings.h"

#include <algorithm>

namespace velmor {

uint8_t EffectiveMonitorMode(const IniStore& file, bool imageSameMonitor) {
    int32_t mode = -1;
    if (file.KeyExists("Set", "MonitorMode")) mode = file.ReadInteger("Set", "MonitorMode", -1);
    // The range is checked before the narrowing cast, so 258 falls through to imageSameMonitor
    // instead of becoming 2.
    if (mode >= kMonitorModeSame && mode <= kMonitorModeEach) return static_cast<uint8_t>(mode);
    return imageSameMonitor ? kMonitorModeSame : kMonitorModeAcross;
}

std::vector<int32_t> ParseMonitorNumbers(const std::string& text, std::vector<std::string>* skipped) {
    std::vector<int32_t> numbers;
    size_t i = 0;
    while (i < text.size()) {
        const auto separator = [](char c) { return c == ',' || c == ';' || c == ' ' || c == '\t'; };
        while (i < text.size() && separator(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !separator(text[i])) ++i;
        if (start == i) break;
        const std::string token = text.substr(start, i - start);
        int32_t n = 0;
        if (!ParseIniInteger(token, n) || n < 1 || n > kMonitorNumberMax) {
            if (skipped) skipped->push_back(token);
            continue;
        }
        // A repeated number keeps its first place: "3,1;3,x" gives {3, 1}, with "x" in skipped.
        if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
    }
    return numbers;
}

}  // namespace velmor
