/*
 * Resolves the groups' key names against the settings-key table and reads style numbers in two
 * ways. ShowGroups and StyleListKey both look keys up through Key, so what they hand out are the
 * table's own entries, not copies. ParseStyleNumbers refuses a bad word, while StyleNumbersOf
 * passes over it.
 */
#include "studio/show_groups.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/text.h"
#include "settings/saver_setting.h"

namespace velmor::studio {
namespace {

// Callers keep the address of the returned entry, so the table must stay in place for as long as
// the groups are used.
const SettingKey& Key(const char* section, const char* key) {
    for (const SettingKey& k : SettingKeys())
        if (SameText(k.section, section) && SameText(k.key, key)) return k;
    // The groups name keys of the table only; a name that left the table is a fault of this file,
    // which the model's tests find at once.
    std::abort();
}

struct GroupNames {
    const char* name;
    const char* section;
    std::vector<const char*> keys;
};

// The order here is the order shown, and one section applies to all keys of a group. A key added
// here must exist in the table under that section, or the first ShowGroups call aborts.
const GroupNames kGroups[] = {
    {"Pictures", "Set",
     {"ImageSequence", "ImageInterval", "ImageSize", "AutoRotate", "RandomPosition", "ClearOldImage", "ImageSameMonitor",
      "ImageEncrypt"}},
    {"Background", "Set",
     {"Back_Mode_UseColor", "BackgroundColor", "Back_Image_Filename", "Back_Image_UseTiled", "TransparentMode",
      "TransparentModeColor"}},
    {"Captions", "Caption",
     {"ForceHide", "CaptionSource", "Position", "X", "Y", "FontName", "FontSize", "FontColor", "FontBold", "FontItalic",
      "FontUnderline", "FontStrikeout"}},
    {"Monitors", "Set", {"MonitorMode", "MonitorShape", "MonitorsBlack"}},
    {"Transitions", "Set", {"EffectSpeed2"}},
    {"Music", "Set", {"PlayMusic", "RandomMusic", "LoopMusic", "MediaPlayerMp3"}},
    {"Ending", "Set", {"MouseMove", "MousePress", "KeyboardPress", "OnlyEscKeyExit", "ShowCursor"}},
    {"Settings dialog and preview", "Set",
     {"Build_UseBanner", "Build_BannerImage", "Build_BannerTips", "Build_BannerURL", "Build_HideTitle",
      "Build_UseStaticPreview", "Build_StaticImage"}},
    {"About", "Set", {"ScrName", "Author", "Website", "ScrEmail", "ShowSplash", "SplashImage", "HideSarnixText", "NoUserSetting"}},
};

}  // namespace

const std::vector<ShowGroup>& ShowGroups() {
    // Built once, on the first call; C++ makes the initialisation of a function's static
    // thread-safe.
    static const std::vector<ShowGroup> groups = [] {
        std::vector<ShowGroup> out;
        for (const GroupNames& g : kGroups) {
            ShowGroup group{g.name, {}};
            for (const char* key : g.keys) group.keys.push_back(&Key(g.section, key));
            out.push_back(std::move(group));
        }
        return out;
    }();
    return groups;
}

Result<std::vector<int>> ParseStyleNumbers(const std::string& text) {
    std::vector<int> out;
    std::string word;
    auto take = [&]() -> Status {
        if (word.empty()) return {};
        int32_t n = 0;
        const bool digits = word.find_first_not_of("0123456789") == std::string::npos;
        // The order of the tests matters: stoi sees only one to three digits, so it can neither
        // throw nor overflow. "007" gives 7, but "0005" is refused for its length.
        if (!digits || word.size() > 3 || (n = std::stoi(word)) < 1 || n > 150)
            return Error("\"" + word + "\" is no style: the styles are 1..150");
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
        word.clear();
        return {};
    };
    // The added blank ends the last word, so take runs for it too. "5, 60 5" yields 5 and 60: the
    // blank after the comma finds an empty word, and the second 5 is dropped as a repeat. Empty
    // text gives an empty list, not an Error.
    for (char c : text + " ") {
        if (c == ',' || c == ' ' || c == '\t' || c == ';') {
            if (Status s = take(); !s) return Error(s.error());
        } else {
            word += c;
        }
    }
    return out;
}

// Unlike ParseStyleNumbers, this keeps repeated numbers.
std::vector<int> StyleNumbersOf(const std::string& styleList) {
    std::vector<int> out;
    for (const EffectListToken& t : SplitEffectList(styleList))
        if (t.counted && t.number && t.value >= 1 && t.value <= 150) out.push_back(t.value);
    return out;
}

const SettingKey& StyleListKey() { return Key("set", "useeffects"); }

}  // namespace velmor::studio
