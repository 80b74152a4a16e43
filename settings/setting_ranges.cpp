#include "settings/setting_ranges.h"

#include "picture/picture_caption.h"
#include "settings/dialog_model.h"
#include "settings/saver_setting.h"

namespace velmor {

const std::vector<SettingRange>& SettingRanges() {
    static const std::vector<SettingRange> ranges = {
        {"Set", "ImageSize", 0, 2, "pictures are not fitted to the screen"},
        {"Set", "ImageInterval", kIntervalMin, kIntervalMax,
         "the settings dialog pulls it into the range on OK; 0 or less stops the show at its first picture"},
        {"Set", "EffectSpeed2", kSpeedMin, kSpeedMax,
         "transitions run at the display component's own step and delay, not one of the five speeds"},
        {"Caption", "Position", 0, 5, "read as 0: no captions"},
        {"Caption", "CaptionSource", kCaptionFromList, kCaptionSourceLast,
         "read as 0: captions come from the captions section, else the file name"},
        {"Set", "AutoRotate", 0, 1, "read as 1: photos stand upright by the orientation their camera recorded"},
        {"Set", "ImageSequence", 0, 2, "the pictures are shown in list order"},
    };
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
            if (std::string(r.section) != k.section || std::string(r.key) != k.key) continue;
            if (n < r.min || n > r.max)
                problems.push_back({k.section, k.key, value,
                                    "outside " + std::to_string(r.min) + ".." + std::to_string(r.max) + ": " + r.outside});
        }
    }
    return problems;
}

}  // namespace velmor
