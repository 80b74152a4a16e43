// SaverSettings: every setting of the show in one record, one per opened screensaver (SaverState).
// It is filled once at start (defaults, then the author's settings file, then, for
// a packaged screensaver, the user's registry values) and afterwards changed only by the settings
// dialog, which asks WriteBackSettings to store it. User-interface thread only.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ini_store.h"
#include "effects/effect_table.h"

namespace velmor {

// Effect numbers 0 to one past the last style, bit n = number n; only 1..kStyleCount are styles the
// show can choose.
using StyleSet = std::bitset<kStyleCount + 2>;

// Colours are Windows colour references held as the signed 32-bit values the settings file carries
// (red in the low byte), so a value read as $FFFFFFFF is written back as -1 and reads the same again.
using SettingColor = int32_t;

struct SaverSettings {
    std::vector<std::string> PictureList;
    uint8_t ImageSize = 0;
    bool AllowReverseTransition = false;
    bool ClearOldImage = false;
    int32_t ImageInterval = 3;
    SettingColor BackgroundColor = 0;
    std::string PicturePath;
    std::vector<std::string> MusicList;
    bool PlayMusic = true;
    bool RandomMusic = false;
    bool LoopMusic = true;
    std::string MusicPath;
    int32_t EffectSpeed2 = 3;
    StyleSet EffectSet;
    bool ForceHide = false;
    uint8_t Position = 0;
    // Where a picture's caption comes from when the captions section has none for it: 0 the file
    // name (as ever), 1 the file name, 2 the date taken, 3 the picture's title, 4 date and title
    // (picture/picture_caption.h). Other values read as 0.
    uint8_t CaptionSource = 0;
    int32_t X = 10;
    int32_t Y = 10;
    std::string FontName = "MS Sans Serif";
    int32_t FontSize = 9;
    SettingColor FontColor = 16777215;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikeout = false;
    bool MouseMove = false;
    bool MousePress = true;
    bool KeyboardPress = true;
    bool ShowCursor = false;
    bool OnlyEscKeyExit = false;
    std::vector<std::string> FlashList;
    int32_t FlashSize = 0;
    int32_t FlashQuality = 1;
    int32_t FlashColor = 0;
    bool FlashMute = false;
    int32_t FlashStopTime = 10;
    int32_t FlashDownloadTime = 20;
    bool FlashPreview = true;
    std::vector<std::string> VideoList;
    int32_t VideoSize = 0;
    bool VideoMute = false;
    int32_t VideoDownloadTime = 20;
    bool VideoShowStatus = true;
    bool VideoPreview = false;
    std::vector<std::string> WebList;
    bool WebImage = true;
    bool WebSound = true;
    bool WebVideo = true;
    bool WebScript = true;
    bool WebActiveX = true;
    bool WebOffline = false;
    bool WebHideScrollBar = true;
    bool WebFlatBorder = true;
    bool WebStopPopup = true;
    int32_t WebInterval = 10;
    int32_t WebMaxInterval = 20;
    bool WebShowStatus = true;
    bool WebLastPage = false;
    std::string ScrName = "Screensaver Setting";
    bool RandomPosition = false;
    // Photos stood upright by the orientation their files record (0: shown as stored).
    bool AutoRotate = true;
    std::string BuildName;
    std::string BuildAuthor;
    std::string BuildWebsite;
    std::string BuildEmail;
    std::string IconFile;
    bool ImageEncrypt = false;
    bool HideSarnixText = false;
    bool Build_NotCreateIcons = false;
    bool Build_DisableSetupPrompt = false;
    bool NoUserSetting = false;
    std::string TempImageFile;  // ProgramFolder + "tempimagefile", set by the load
    bool Back_Mode_UseColor = true;
    bool Back_Image_UseTiled = true;
    std::string Back_Image_Filename;
    std::string Back_Image_Path;  // default BuilderFolder + "background\", set by the load
    std::string Author;
    std::string Website;
    std::string ScrEmail;
    bool MediaPlayerMp3 = false;
    bool TransparentMode = false;
    SettingColor TransparentModeColor = 0;
    bool ShowSplash = false;
    std::string SplashImage;
    bool ImageSameMonitor = true;
    bool FlashSameMonitor = true;
    bool VideoSameMonitor = true;
    bool WebSameMonitor = true;
    // What the monitors show: 0 the same picture on each, 1 one picture across all, 2 each its own
    // show. Without the key, ImageSameMonitor decides (set by the load).
    uint8_t MonitorMode = 0;
    // An upright monitor prefers upright pictures and a wide one wide pictures (each its own show).
    bool MonitorShape = false;
    // The monitors that stay black, by the numbers the system's display settings give them: "2,3".
    std::string MonitorsBlack;
    uint8_t ImageSequence = 1;  // 0 in order, 1 random pick, 2 shuffled once at load
    uint8_t FlashSequence = 0;
    uint8_t VideoSequence = 0;
    uint8_t WebSequence = 0;
    bool Build_UseBanner = false;
    bool Build_HideTitle = false;
    std::string Build_BannerTips;
    std::string Build_BannerURL;
    std::string Build_BannerImage = "sarnixbanner.jpg";
    bool Build_UseStaticPreview = false;
    std::string Build_StaticImage;
    bool Build_ShowInstallLicense = false;
    std::string Build_ReadmeText;
    std::string Build_LicenseText;
    bool Build_AddPassword = false;
    std::string InstallPassword;
    // The pictures' own styles and display times (sections "effects" and "intervals"), under the
    // key the show gives a picture (its file name without "[" and "]"), in file order. Read once
    // with the media lists (ReadPictureSettings); an interval that is no number is held as none, and
    // the picture then keeps ImageInterval.
    std::vector<std::pair<std::string, StyleSet>> PictureEffects;
    std::vector<std::pair<std::string, std::optional<int32_t>>> PictureIntervals;
};

// The "useeffects" list used when the key is missing: 105 styles.
extern const char* const kDefaultUseEffects;

// Numbers each followed by a comma; tokens that are not numbers 0..kStyleCount + 1 are skipped, and
// whatever follows the last comma does not count ("5,6" gives {5}).
StyleSet ParseEffectList(const std::string& text);
// One token of an effect-number list as ParseEffectList sees it.
struct EffectListToken {
    std::string text;
    bool counted = false;  // a comma follows it; the text after the last comma never counts
    bool number = false;   // it converts to an integer
    int32_t value = 0;
};
// The tokens of the list in order, the text after the last comma included (when not empty).
std::vector<EffectListToken> SplitEffectList(const std::string& text);

// A key of the record read as a number (integers, colours, bytes and booleans), with its default.
struct NumericSettingKey {
    const char* section;
    const char* key;
    int32_t defaultValue;
};
// Every numeric key of the record, in the record's order.
std::vector<NumericSettingKey> NumericSettingKeys();

// Reads every key of the record from the settings file with its default (load step 10); the
// background folder's default lies in builderFolder.
void ReadSettingsFromFile(const IniStore& file, const std::string& builderFolder, SaverSettings& setting);
// Fills PictureEffects and PictureIntervals from the settings file's sections "effects" and
// "intervals" (the load does this with the media lists).
void ReadPictureSettings(const IniStore& file, SaverSettings& setting);
// The picture's own entry; keys match without regard to case, and the first of two equal keys
// counts. Null when the picture has none.
const StyleSet* FindPictureEffects(const SaverSettings& setting, const std::string& key);
const std::optional<int32_t>* FindPictureInterval(const SaverSettings& setting, const std::string& key);

// Writes the keys the dialog may change into the settings file and saves it to settingsPath; false
// when the file could not be written (it is then as it was). The record keeps its values either way.
bool WriteBackSettings(IniStore& file, const SaverSettings& setting, const std::string& settingsPath);

}  // namespace velmor
