#include "settings/saver_setting.h"

#include <variant>

#include "core/ini_store.h"
#include "core/startup_state.h"
#include "picture/picture_caption.h"

namespace velmor {
namespace {

// One row per settings-file key: where it lives, which field holds it, its default, and whether the
// dialog's OK writes it back. Byte fields keep the low 8 bits of the integer read.
using FieldPtr = std::variant<bool TSaverSetting::*, int32_t TSaverSetting::*, uint8_t TSaverSetting::*,
                              std::string TSaverSetting::*>;

struct FieldDef {
    const char* section;
    const char* key;
    FieldPtr field;
    int32_t intDefault;
    const char* textDefault;
    bool writtenBack;
};

constexpr const char* kSet = "Set";
constexpr const char* kCaption = "Caption";

#define VELMOR_FIELD(section, name, intDef, textDef, written) \
    FieldDef { section, #name, &TSaverSetting::name, intDef, textDef, written }

const FieldDef kFields[] = {
    VELMOR_FIELD(kSet, ImageSize, 0, nullptr, true),
    VELMOR_FIELD(kSet, AllowReverseTransition, 0, nullptr, true),
    VELMOR_FIELD(kSet, ClearOldImage, 0, nullptr, true),
    VELMOR_FIELD(kSet, ImageInterval, 3, nullptr, true),
    VELMOR_FIELD(kSet, BackgroundColor, 0, nullptr, true),
    VELMOR_FIELD(kSet, PicturePath, 0, "", true),
    VELMOR_FIELD(kSet, PlayMusic, 1, nullptr, true),
    VELMOR_FIELD(kSet, RandomMusic, 0, nullptr, true),
    VELMOR_FIELD(kSet, LoopMusic, 1, nullptr, true),
    VELMOR_FIELD(kSet, MusicPath, 0, "", true),
    VELMOR_FIELD(kSet, EffectSpeed2, 3, nullptr, true),
    VELMOR_FIELD(kCaption, ForceHide, 0, nullptr, true),
    VELMOR_FIELD(kCaption, Position, 0, nullptr, true),
    VELMOR_FIELD(kCaption, CaptionSource, 0, nullptr, true),
    VELMOR_FIELD(kCaption, X, 10, nullptr, true),
    VELMOR_FIELD(kCaption, Y, 10, nullptr, true),
    VELMOR_FIELD(kCaption, FontName, 0, "MS Sans Serif", true),
    VELMOR_FIELD(kCaption, FontSize, 9, nullptr, true),
    VELMOR_FIELD(kCaption, FontColor, 16777215, nullptr, true),
    VELMOR_FIELD(kCaption, FontBold, 0, nullptr, true),
    VELMOR_FIELD(kCaption, FontItalic, 0, nullptr, true),
    VELMOR_FIELD(kCaption, FontUnderline, 0, nullptr, true),
    VELMOR_FIELD(kCaption, FontStrikeout, 0, nullptr, true),
    VELMOR_FIELD(kSet, MouseMove, 0, nullptr, true),
    VELMOR_FIELD(kSet, MousePress, 1, nullptr, true),
    VELMOR_FIELD(kSet, KeyboardPress, 1, nullptr, true),
    VELMOR_FIELD(kSet, ShowCursor, 0, nullptr, true),
    VELMOR_FIELD(kSet, OnlyEscKeyExit, 0, nullptr, true),
    VELMOR_FIELD(kSet, FlashSize, 0, nullptr, true),
    VELMOR_FIELD(kSet, FlashQuality, 1, nullptr, true),
    VELMOR_FIELD(kSet, FlashColor, 0, nullptr, true),
    VELMOR_FIELD(kSet, FlashMute, 0, nullptr, true),
    VELMOR_FIELD(kSet, FlashStopTime, 10, nullptr, true),
    VELMOR_FIELD(kSet, FlashDownloadTime, 20, nullptr, true),
    VELMOR_FIELD(kSet, FlashPreview, 1, nullptr, true),
    VELMOR_FIELD(kSet, VideoSize, 0, nullptr, true),
    VELMOR_FIELD(kSet, VideoMute, 0, nullptr, true),
    VELMOR_FIELD(kSet, VideoDownloadTime, 20, nullptr, true),
    VELMOR_FIELD(kSet, VideoShowStatus, 1, nullptr, true),
    VELMOR_FIELD(kSet, VideoPreview, 0, nullptr, true),
    VELMOR_FIELD(kSet, WebImage, 1, nullptr, true),
    VELMOR_FIELD(kSet, WebSound, 1, nullptr, true),
    VELMOR_FIELD(kSet, WebVideo, 1, nullptr, true),
    VELMOR_FIELD(kSet, WebScript, 1, nullptr, true),
    VELMOR_FIELD(kSet, WebActiveX, 1, nullptr, true),
    VELMOR_FIELD(kSet, WebOffline, 0, nullptr, true),
    VELMOR_FIELD(kSet, WebHideScrollBar, 1, nullptr, true),
    VELMOR_FIELD(kSet, WebFlatBorder, 1, nullptr, true),
    VELMOR_FIELD(kSet, WebStopPopup, 1, nullptr, true),
    VELMOR_FIELD(kSet, WebInterval, 10, nullptr, true),
    VELMOR_FIELD(kSet, WebMaxInterval, 20, nullptr, true),
    VELMOR_FIELD(kSet, WebShowStatus, 1, nullptr, true),
    VELMOR_FIELD(kSet, WebLastPage, 0, nullptr, true),
    VELMOR_FIELD(kSet, ScrName, 0, "Screensaver Setting", true),
    VELMOR_FIELD(kSet, RandomPosition, 0, nullptr, true),
    VELMOR_FIELD(kSet, AutoRotate, 1, nullptr, true),
    VELMOR_FIELD(kSet, BuildName, 0, "", true),
    VELMOR_FIELD(kSet, BuildAuthor, 0, "", true),
    VELMOR_FIELD(kSet, BuildWebsite, 0, "", true),
    VELMOR_FIELD(kSet, BuildEmail, 0, "", true),
    VELMOR_FIELD(kSet, IconFile, 0, "", true),
    VELMOR_FIELD(kSet, ImageEncrypt, 0, nullptr, true),
    VELMOR_FIELD(kSet, HideSarnixText, 0, nullptr, true),
    VELMOR_FIELD(kSet, Build_NotCreateIcons, 0, nullptr, true),
    VELMOR_FIELD(kSet, Build_DisableSetupPrompt, 0, nullptr, true),
    VELMOR_FIELD(kSet, NoUserSetting, 0, nullptr, true),
    VELMOR_FIELD(kSet, Back_Mode_UseColor, 1, nullptr, true),
    VELMOR_FIELD(kSet, Back_Image_UseTiled, 1, nullptr, true),
    VELMOR_FIELD(kSet, Back_Image_Filename, 0, "", true),
    VELMOR_FIELD(kSet, Back_Image_Path, 0, nullptr, true),  // default depends on BuilderFolder
    VELMOR_FIELD(kSet, Author, 0, "", false),
    VELMOR_FIELD(kSet, Website, 0, "", false),
    VELMOR_FIELD(kSet, ScrEmail, 0, "", false),
    VELMOR_FIELD(kSet, MediaPlayerMp3, 0, nullptr, true),
    VELMOR_FIELD(kSet, TransparentMode, 0, nullptr, true),
    VELMOR_FIELD(kSet, TransparentModeColor, 0, nullptr, true),
    VELMOR_FIELD(kSet, ShowSplash, 0, nullptr, true),
    VELMOR_FIELD(kSet, SplashImage, 0, "", true),
    VELMOR_FIELD(kSet, ImageSameMonitor, 1, nullptr, true),
    VELMOR_FIELD(kSet, FlashSameMonitor, 1, nullptr, true),
    VELMOR_FIELD(kSet, VideoSameMonitor, 1, nullptr, true),
    VELMOR_FIELD(kSet, WebSameMonitor, 1, nullptr, true),
    VELMOR_FIELD(kSet, ImageSequence, 1, nullptr, true),
    VELMOR_FIELD(kSet, FlashSequence, 0, nullptr, true),
    VELMOR_FIELD(kSet, VideoSequence, 0, nullptr, true),
    VELMOR_FIELD(kSet, WebSequence, 0, nullptr, true),
    VELMOR_FIELD(kSet, Build_UseBanner, 0, nullptr, false),
    VELMOR_FIELD(kSet, Build_HideTitle, 0, nullptr, false),
    VELMOR_FIELD(kSet, Build_BannerTips, 0, "", false),
    VELMOR_FIELD(kSet, Build_BannerURL, 0, "", false),
    VELMOR_FIELD(kSet, Build_BannerImage, 0, "sarnixbanner.jpg", false),
    VELMOR_FIELD(kSet, Build_UseStaticPreview, 0, nullptr, false),
    VELMOR_FIELD(kSet, Build_StaticImage, 0, "", false),
    VELMOR_FIELD(kSet, Build_ShowInstallLicense, 0, nullptr, false),
    VELMOR_FIELD(kSet, Build_ReadmeText, 0, "", true),
    VELMOR_FIELD(kSet, Build_LicenseText, 0, "", false),
    VELMOR_FIELD(kSet, Build_AddPassword, 0, nullptr, true),
    VELMOR_FIELD(kSet, InstallPassword, 0, "", true),
};

#undef VELMOR_FIELD

struct ReadField {
    const IniStore& ini;
    const FieldDef& def;
    TSaverSetting& s;
    const std::string& textDefault;
    void operator()(bool TSaverSetting::*f) const { s.*f = ini.ReadBool(def.section, def.key, def.intDefault != 0); }
    void operator()(int32_t TSaverSetting::*f) const { s.*f = ini.ReadInteger(def.section, def.key, def.intDefault); }
    void operator()(uint8_t TSaverSetting::*f) const {
        s.*f = static_cast<uint8_t>(ini.ReadInteger(def.section, def.key, def.intDefault) & 0xFF);
    }
    void operator()(std::string TSaverSetting::*f) const { s.*f = ini.ReadString(def.section, def.key, textDefault); }
};

struct WriteField {
    IniStore& ini;
    const FieldDef& def;
    const TSaverSetting& s;
    void operator()(bool TSaverSetting::*f) const { ini.WriteBool(def.section, def.key, s.*f); }
    void operator()(int32_t TSaverSetting::*f) const { ini.WriteInteger(def.section, def.key, s.*f); }
    void operator()(uint8_t TSaverSetting::*f) const { ini.WriteInteger(def.section, def.key, s.*f); }
    void operator()(std::string TSaverSetting::*f) const { ini.WriteString(def.section, def.key, s.*f); }
};

}  // namespace

const char* const kDefaultUseEffects =
    "59,58,70,69,82,83,81,80,84,85,6,5,23,22,7,8,14,15,31,32,113,112,111,110,114,115,116,65,66,76,77,100,102,101,"
    "103,106,107,104,105,67,68,78,79,108,109,86,88,87,89,93,91,92,90,96,97,94,95,98,99,16,17,33,34,123,124,125,126,"
    "60,61,71,72,63,62,73,74,75,64,11,12,28,29,53,54,55,57,24,25,45,44,46,43,117,118,127,129,128,133,132,131,130,"
    "135,134,142,143,144,";

TSaverSetting& SaverSetting() {
    static TSaverSetting setting;
    return setting;
}

std::vector<std::string>& CaptionScratchList() {
    static std::vector<std::string> list;
    return list;
}

int32_t& MouseMoveAllowance() {
    static int32_t allowance = 0;
    return allowance;
}

std::vector<EffectListToken> SplitEffectList(const std::string& text) {
    std::vector<EffectListToken> tokens;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        EffectListToken t;
        t.text = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        t.counted = comma != std::string::npos;
        t.number = ParseIniInteger(t.text, t.value);
        if (t.counted || !t.text.empty()) tokens.push_back(t);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return tokens;
}

TEffectSet ParseEffectList(const std::string& text) {
    TEffectSet set;
    for (const EffectListToken& t : SplitEffectList(text))
        if (t.counted && t.number && t.value >= 0 && t.value <= kStyleCount + 1) set.set(static_cast<size_t>(t.value));
    return set;
}

std::vector<NumericSettingKey> NumericSettingKeys() {
    std::vector<NumericSettingKey> keys;
    for (const auto& def : kFields)
        if (!std::holds_alternative<std::string TSaverSetting::*>(def.field))
            keys.push_back({def.section, def.key, def.intDefault});
    return keys;
}

void ReadSettingsFromFile(TSaverSetting& setting) {
    const IniStore& ini = SettingsFile();
    const std::string backImagePath = Startup().builderFolder + "background\\";
    for (const auto& def : kFields) {
        const std::string textDefault = def.textDefault ? def.textDefault : backImagePath;
        std::visit(ReadField{ini, def, setting, textDefault}, def.field);
    }
    setting.EffectSet = ParseEffectList(ini.ReadString("set", "useeffects", kDefaultUseEffects));
    if (setting.Position < 1 || setting.Position > 5) setting.Position = 0;
    if (setting.CaptionSource > kCaptionSourceLast) setting.CaptionSource = 0;
}

bool WriteBackSettings() {
    IniStore& ini = SettingsFile();
    const TSaverSetting& setting = SaverSetting();
    for (const auto& def : kFields)
        if (def.writtenBack) std::visit(WriteField{ini, def, setting}, def.field);
    // The record keeps the new values for this run either way; the dialog tells the user.
    return ini.Save(Startup().settingsPath);
}

}  // namespace velmor
