/*
 * Moves the settings between the INI file and the SaverSettings record. SettingKeys pairs keys
 * with pointers to record fields, and std::visit picks the ReadField or WriteField overload by the
 * pointer's type, so loading and saving follow one table. ReadSettingsFromFile runs the table
 * first and then settles the fields that need more than a plain read. ReadPictureSettings fills
 * the per-picture lists that the two Find functions search, and WriteBackSettings stores the keys
 * marked for it.
 */
#include "settings/saver_setting.h"

#include <variant>

#include "core/ini_store.h"
#include "core/text.h"
#include "picture/picture_caption.h"
#include "settings/monitor_settings.h"
#include "settings/setting_keys.h"

namespace velmor {
namespace {

// Fields of one byte keep the low 8 bits of the integer read.
struct ReadField {
    const IniStore& ini;
    const SettingKey& def;
    SaverSettings& s;
    // Resolved by the caller, because def.textDefault may be null.
    const std::string& textDefault;
    void operator()(bool SaverSettings::*f) const { s.*f = ini.ReadBool(def.section, def.key, def.intDefault != 0); }
    void operator()(int32_t SaverSettings::*f) const { s.*f = ini.ReadInteger(def.section, def.key, def.intDefault); }
    void operator()(uint8_t SaverSettings::*f) const {
        s.*f = static_cast<uint8_t>(ini.ReadInteger(def.section, def.key, def.intDefault) & 0xFF);
    }
    void operator()(std::string SaverSettings::*f) const { s.*f = ini.ReadString(def.section, def.key, textDefault); }
    // useeffects has no plain field; ReadSettingsFromFile parses it into EffectSet.
    void operator()(std::monostate) const {}
};

struct WriteField {
    IniStore& ini;
    const SettingKey& def;
    const SaverSettings& s;
    void operator()(bool SaverSettings::*f) const { ini.WriteBool(def.section, def.key, s.*f); }
    void operator()(int32_t SaverSettings::*f) const { ini.WriteInteger(def.section, def.key, s.*f); }
    void operator()(uint8_t SaverSettings::*f) const { ini.WriteInteger(def.section, def.key, s.*f); }
    void operator()(std::string SaverSettings::*f) const { ini.WriteString(def.section, def.key, s.*f); }
    void operator()(std::monostate) const {}
};

}  // namespace

// The closing comma is needed: ParseEffectList ignores what follows the last one, so without it
// style 144 would be lost.
const char* const kDefaultUseEffects =
    "59,58,70,69,82,83,81,80,84,85,6,5,23,22,7,8,14,15,31,32,113,112,111,110,114,115,116,65,66,76,77,100,102,101,"
    "103,106,107,104,105,67,68,78,79,108,109,86,88,87,89,93,91,92,90,96,97,94,95,98,99,16,17,33,34,123,124,125,126,"
    "60,61,71,72,63,62,73,74,75,64,11,12,28,29,53,54,55,57,24,25,45,44,46,43,117,118,127,129,128,133,132,131,130,"
    "135,134,142,143,144,";

std::vector<EffectListToken> SplitEffectList(const std::string& text) {
    std::vector<EffectListToken> tokens;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        EffectListToken t;
        t.text = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        t.counted = comma != std::string::npos;
        t.number = ParseIniInteger(t.text, t.value);
        // "5,6" gives "5" counted and "6" not counted; "5," gives "5" alone, since the empty rest
        // is dropped. An empty token between two commas is kept.
        if (t.counted || !t.text.empty()) tokens.push_back(t);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return tokens;
}

StyleSet ParseEffectList(const std::string& text) {
    StyleSet set;
    // The set has kStyleCount + 2 bits, so kStyleCount + 1 is the last index set() takes; a larger
    // one would throw std::out_of_range.
    for (const EffectListToken& t : SplitEffectList(text))
        if (t.counted && t.number && t.value >= 0 && t.value <= kStyleCount + 1) set.set(static_cast<size_t>(t.value));
    return set;
}

std::vector<NumericSettingKey> NumericSettingKeys() {
    std::vector<NumericSettingKey> keys;
    for (const auto& def : SettingKeys())
        if (!std::holds_alternative<std::string SaverSettings::*>(def.field) &&
            !std::holds_alternative<std::monostate>(def.field))
            keys.push_back({def.section, def.key, def.intDefault});
    return keys;
}

void ReadSettingsFromFile(const IniStore& ini, const std::string& builderFolder, SaverSettings& setting) {
    const std::string backImagePath = builderFolder + "background\\";
    for (const auto& def : SettingKeys()) {
        // Among the text keys a null default stands for the background folder, which is known only
        // at run time. Numeric keys have a null one too, but their overloads never look at it.
        const std::string textDefault = def.textDefault ? def.textDefault : backImagePath;
        std::visit(ReadField{ini, def, setting, textDefault}, def.field);
    }
    setting.EffectSet = ParseEffectList(ini.ReadString("set", "useeffects", kDefaultUseEffects));
    if (setting.Position < 1 || setting.Position > 5) setting.Position = 0;
    if (setting.CaptionSource > kCaptionSourceLast) setting.CaptionSource = 0;
    // Must follow the loop, which fills ImageSameMonitor and leaves only the low 8 bits in
    // MonitorMode. A file value of 258 is 2 there; read again in full here, it is out of range and
    // ImageSameMonitor decides.
    setting.MonitorMode = EffectiveMonitorMode(ini, setting.ImageSameMonitor);
}

void ReadPictureSettings(const IniStore& ini, SaverSettings& setting) {
    setting.PictureEffects.clear();
    for (const std::string& key : ini.Keys("effects"))
        setting.PictureEffects.emplace_back(key, ParseEffectList(ini.ReadString("effects", key, "")));
    setting.PictureIntervals.clear();
    for (const std::string& key : ini.Keys("intervals")) {
        int32_t seconds = 0;
        std::optional<int32_t> interval;
        // Text that is no number keeps its entry with an empty interval, so FindPictureInterval
        // can return a non-null pointer to no value.
        if (ParseIniInteger(ini.ReadString("intervals", key, ""), seconds)) interval = seconds;
        setting.PictureIntervals.emplace_back(key, interval);
    }
}

namespace {

template <typename T>
const T* FindPictureEntry(const std::vector<std::pair<std::string, T>>& entries, const std::string& key) {
    // The pointer leads into the record's own vector, so refilling the lists with
    // ReadPictureSettings invalidates it.
    for (const auto& entry : entries)
        if (SameText(entry.first, key)) return &entry.second;
    return nullptr;
}

}  // namespace

const StyleSet* FindPictureEffects(const SaverSettings& setting, const std::string& key) {
    return FindPictureEntry(setting.PictureEffects, key);
}

const std::optional<int32_t>* FindPictureInterval(const SaverSettings& setting, const std::string& key) {
    return FindPictureEntry(setting.PictureIntervals, key);
}

bool WriteBackSettings(IniStore& ini, const SaverSettings& setting, const std::string& settingsPath) {
    // MonitorMode goes out with its effective value, so a file that had no such key has one after
    // saving, and ImageSameMonitor no longer decides there.
    for (const auto& def : SettingKeys())
        if (def.writtenBack) std::visit(WriteField{ini, def, setting}, def.field);
    // The record keeps the new values for this run either way; the dialog tells the user.
    return ini.Save(settingsPath);
}

}  // namespace velmor
