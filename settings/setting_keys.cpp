/*
 * Describes the settings file in two tables, one of keys and one of sections, and derives the name
 * check and the printed reference from them. SettingKeys ties a key to its record field, default,
 * range and meaning; SettingSections says which sections hold fixed keys and which hold names the
 * author chose. FindUnknownSettingNames compares a file with both tables and suggests the nearest
 * known name by edit distance. SettingsReference prints both tables as Markdown, so a new row
 * shows up there without further work. The tables are built on first use and not changed
 * afterwards.
 */
#include "settings/setting_keys.h"

#include <algorithm>
#include <cstdint>

#include "picture/picture_caption.h"
#include "settings/dialog_model.h"
#include "settings/monitor_settings.h"

namespace velmor {
namespace {

// Spelled as the reference prints them. The useeffects row says "set" instead, which SameName
// treats as the same section because it ignores case.
constexpr const char* kSet = "Set";
constexpr const char* kCaption = "Caption";

// The key's name is the record field's name.
#define VELMOR_KEY(section, name, type, intDef, textDef, effect, written, meaning, ...)                         \
    SettingKey {                                                                                                \
        section, #name, &SaverSettings::name, SettingType::type, intDef, textDef, SettingEffect::effect, written, \
            meaning, Limits(__VA_ARGS__)                                                                         \
    }

// No range, or the one given.
SettingLimits Limits() { return SettingLimits{}; }
// The macro's trailing arguments end up here. The preprocessor splits {0, 2, "..."} at its commas,
// and __VA_ARGS__ joins the pieces again, so the braces arrive whole as one SettingLimits. A row
// without them calls the empty overload above, whose null `outside` marks a key without a range.
SettingLimits Limits(SettingLimits limits) { return limits; }

// One text for the rows whose effect is Carried. Those rows also have `written` set to true, as
// the text promises; a row that is read but not stored uses NoEffect and its own wording.
const char kCarried[] = "carried: kept and written back, no effect in this program";

}  // namespace

// The row order is the order in which keys are read, written back and printed. VELMOR_KEY takes
// the key's name from the field's name, so renaming a field in SaverSettings also renames its key,
// and existing files would then fall back to the default. The defaults here are the ones the load
// uses; they replace the initial values in SaverSettings, so the two should be changed together,
// as with ImageInterval, which is 3 in both.
const std::vector<SettingKey>& SettingKeys() {
    // Built once, on the first call, and kept until the program ends, so callers may hold
    // references and pointers to rows, as FindUnknownSettingNames does with its best match.
    static const std::vector<SettingKey> keys = {
        VELMOR_KEY(kSet, ImageSize, Byte, 0, nullptr, Used, true,
                   "how pictures are fitted: 0 shrink large ones to the screen, 1 original size, 2 stretch to the screen",
                   {0, 2, "pictures are not fitted to the screen"}),
        VELMOR_KEY(kSet, AllowReverseTransition, Boolean, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, ClearOldImage, Boolean, 0, nullptr, Used, true,
                   "clear the old picture to the background before each transition"),
        VELMOR_KEY(kSet, ImageInterval, Integer, 3, nullptr, Used, true, "seconds each picture stays",
                   {kIntervalMin, kIntervalMax,
                    "the settings dialog pulls it into the range on OK; 0 or less stops the show at its first picture"}),
        VELMOR_KEY(kSet, BackgroundColor, Colour, 0, nullptr, Used, true, "background colour of the show"),
        VELMOR_KEY(kSet, PicturePath, Text, 0, "", Carried, true, kCarried),
        VELMOR_KEY(kSet, PlayMusic, Boolean, 1, nullptr, Used, true, "play the music list"),
        VELMOR_KEY(kSet, RandomMusic, Boolean, 0, nullptr, Used, true, "pick music entries at random"),
        VELMOR_KEY(kSet, LoopMusic, Boolean, 1, nullptr, Used, true, "start the music list again after its end"),
        VELMOR_KEY(kSet, MusicPath, Text, 0, "", Carried, true, kCarried),
        VELMOR_KEY(kSet, EffectSpeed2, Integer, 3, nullptr, Used, true, "transition speed, 1 fastest to 5 slowest",
                   {kSpeedMin, kSpeedMax,
                    "transitions run at the display component's own step and delay, not one of the five speeds"}),
        SettingKey{"set", "useeffects", std::monostate{}, SettingType::StyleList, 0, kDefaultUseEffects,
                   SettingEffect::Used, false,
                   "the styles the show may choose from: style numbers 1..150, each followed by a comma (5,6,7,)",
                   SettingLimits{}},
        VELMOR_KEY(kCaption, ForceHide, Boolean, 0, nullptr, Used, true, "show no captions"),
        VELMOR_KEY(kCaption, Position, Byte, 0, nullptr, Used, true,
                   "caption place: 0 none, 1 below the picture, 2 above it, 3 at the bottom, 4 at the top, 5 at X, Y",
                   {0, 5, "read as 0: no captions"}),
        VELMOR_KEY(kCaption, CaptionSource, Byte, 0, nullptr, Used, true,
                   "caption of a picture the captions section names not: 0 or 1 the file name, 2 the date taken, "
                   "3 the picture's title, 4 date and title",
                   {kCaptionFromList, kCaptionSourceLast,
                    "read as 0: captions come from the captions section, else the file name"}),
        VELMOR_KEY(kCaption, X, Integer, 10, nullptr, Used, true, "caption's left edge in pixels for position 5"),
        VELMOR_KEY(kCaption, Y, Integer, 10, nullptr, Used, true, "caption's top edge in pixels for position 5"),
        VELMOR_KEY(kCaption, FontName, Text, 0, "MS Sans Serif", Used, true, "caption font"),
        VELMOR_KEY(kCaption, FontSize, Integer, 9, nullptr, Used, true, "caption font size in points"),
        VELMOR_KEY(kCaption, FontColor, Colour, 16777215, nullptr, Used, true, "caption colour"),
        VELMOR_KEY(kCaption, FontBold, Boolean, 0, nullptr, Used, true, "bold captions"),
        VELMOR_KEY(kCaption, FontItalic, Boolean, 0, nullptr, Used, true, "italic captions"),
        VELMOR_KEY(kCaption, FontUnderline, Boolean, 0, nullptr, Used, true, "underlined captions"),
        VELMOR_KEY(kCaption, FontStrikeout, Boolean, 0, nullptr, Used, true, "struck-out captions"),
        VELMOR_KEY(kSet, MouseMove, Boolean, 0, nullptr, Used, true, "moving the mouse ends the show"),
        VELMOR_KEY(kSet, MousePress, Boolean, 1, nullptr, Used, true, "a mouse button ends the show"),
        VELMOR_KEY(kSet, KeyboardPress, Boolean, 1, nullptr, Used, true, "a key ends the show"),
        VELMOR_KEY(kSet, ShowCursor, Boolean, 0, nullptr, Used, true,
                   "keep the mouse cursor visible and let the mouse not end the show"),
        VELMOR_KEY(kSet, OnlyEscKeyExit, Boolean, 0, nullptr, Used, true, "only the Esc key ends the show"),
        VELMOR_KEY(kSet, FlashSize, Integer, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, FlashQuality, Integer, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, FlashColor, Integer, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, FlashMute, Boolean, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, FlashStopTime, Integer, 10, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, FlashDownloadTime, Integer, 20, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, FlashPreview, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, VideoSize, Integer, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, VideoMute, Boolean, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, VideoDownloadTime, Integer, 20, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, VideoShowStatus, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, VideoPreview, Boolean, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebImage, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebSound, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebVideo, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebScript, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebActiveX, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebOffline, Boolean, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebHideScrollBar, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebFlatBorder, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebStopPopup, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebInterval, Integer, 10, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebMaxInterval, Integer, 20, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebShowStatus, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebLastPage, Boolean, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, ScrName, Text, 0, "Screensaver Setting", Used, true, "title line of the settings dialog"),
        VELMOR_KEY(kSet, RandomPosition, Boolean, 0, nullptr, Used, true,
                   "place a picture smaller than the screen at a random spot instead of centred"),
        VELMOR_KEY(kSet, AutoRotate, Boolean, 1, nullptr, Used, true,
                   "stand photos upright by the orientation their camera recorded",
                   {0, 1, "read as 1: photos stand upright by the orientation their camera recorded"}),
        VELMOR_KEY(kSet, BuildName, Text, 0, "", Carried, true, kCarried),
        VELMOR_KEY(kSet, BuildAuthor, Text, 0, "", Carried, true, kCarried),
        VELMOR_KEY(kSet, BuildWebsite, Text, 0, "", Carried, true, kCarried),
        VELMOR_KEY(kSet, BuildEmail, Text, 0, "", Carried, true, kCarried),
        VELMOR_KEY(kSet, IconFile, Text, 0, "", Carried, true, kCarried),
        VELMOR_KEY(kSet, ImageEncrypt, Boolean, 0, nullptr, Used, true, "the pictures are stored scrambled"),
        VELMOR_KEY(kSet, HideSarnixText, Boolean, 0, nullptr, Used, true,
                   "hide the powered-by line of the settings dialog"),
        VELMOR_KEY(kSet, Build_NotCreateIcons, Boolean, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, Build_DisableSetupPrompt, Boolean, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, NoUserSetting, Boolean, 0, nullptr, Used, true, "the settings dialog shows no option pages"),
        VELMOR_KEY(kSet, Back_Mode_UseColor, Boolean, 1, nullptr, Used, true,
                   "plain background colour; 0 shows the background picture Back_Image_Filename"),
        VELMOR_KEY(kSet, Back_Image_UseTiled, Boolean, 1, nullptr, Used, true,
                   "background picture tiled (1) or stretched (0)"),
        VELMOR_KEY(kSet, Back_Image_Filename, Text, 0, "", Used, true, "background picture: a file name or media entry"),
        VELMOR_KEY(kSet, Back_Image_Path, Text, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, Author, Text, 0, "", Used, false, "author line of the settings dialog"),
        VELMOR_KEY(kSet, Website, Text, 0, "", Used, false, "web link of the settings dialog"),
        VELMOR_KEY(kSet, ScrEmail, Text, 0, "", Used, false, "e-mail link of the settings dialog"),
        VELMOR_KEY(kSet, MediaPlayerMp3, Boolean, 0, nullptr, Used, true,
                   "play MP3 music through the media player control instead of the MPEG decoder library"),
        VELMOR_KEY(kSet, TransparentMode, Boolean, 0, nullptr, Used, true, "draw pictures with a transparent colour"),
        VELMOR_KEY(kSet, TransparentModeColor, Colour, 0, nullptr, Used, true, "the colour drawn as transparent"),
        VELMOR_KEY(kSet, ShowSplash, Boolean, 0, nullptr, Used, true, "show the splash picture first"),
        VELMOR_KEY(kSet, SplashImage, Text, 0, "", Used, true, "splash picture: a file name or media entry"),
        VELMOR_KEY(kSet, ImageSameMonitor, Boolean, 1, nullptr, Used, true,
                   "every monitor shows the same picture (0: one window spans all monitors); MonitorMode decides "
                   "instead where the file has it"),
        VELMOR_KEY(kSet, MonitorMode, Byte, 0, nullptr, Used, true,
                   "what the monitors show: 0 the same picture on every monitor, 1 one picture across all "
                   "monitors, 2 each monitor its own show; without the key ImageSameMonitor decides (1: 0, 0: 1)",
                   {kMonitorModeSame, kMonitorModeEach, "ImageSameMonitor decides, as when the key is absent"}),
        VELMOR_KEY(kSet, MonitorShape, Boolean, 0, nullptr, Used, true,
                   "each monitor its own show: an upright monitor prefers upright pictures and a wide one wide "
                   "pictures, when the list has both",
                   {0, 1, "read as 1: monitors prefer pictures of their own shape"}),
        VELMOR_KEY(kSet, MonitorsBlack, Text, 0, "", Used, true,
                   "monitors that stay black, by the numbers the display settings give them, from 1: `2,3`"),
        VELMOR_KEY(kSet, FlashSameMonitor, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, VideoSameMonitor, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebSameMonitor, Boolean, 1, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, ImageSequence, Byte, 1, nullptr, Used, true,
                   "picture order: 0 in list order, 1 a random pick each time, 2 shuffled once, then in order",
                   {0, 2, "the pictures are shown in list order"}),
        VELMOR_KEY(kSet, FlashSequence, Byte, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, VideoSequence, Byte, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, WebSequence, Byte, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, Build_UseBanner, Boolean, 0, nullptr, Used, false,
                   "show the banner picture in the settings dialog"),
        VELMOR_KEY(kSet, Build_HideTitle, Boolean, 0, nullptr, Used, false, "let the banner cover the dialog's title"),
        VELMOR_KEY(kSet, Build_BannerTips, Text, 0, "", Used, false, "hint shown over the banner"),
        VELMOR_KEY(kSet, Build_BannerURL, Text, 0, "", Used, false, "page a click on the banner opens"),
        VELMOR_KEY(kSet, Build_BannerImage, Text, 0, "sarnixbanner.jpg", Used, false,
                   "banner picture: a file name or media entry"),
        VELMOR_KEY(kSet, Build_UseStaticPreview, Boolean, 0, nullptr, Used, false,
                   "the preview shows one fixed picture"),
        VELMOR_KEY(kSet, Build_StaticImage, Text, 0, "", Used, false, "that preview picture: a file name or media entry"),
        VELMOR_KEY(kSet, Build_ShowInstallLicense, Boolean, 0, nullptr, NoEffect, false, "read, no effect"),
        VELMOR_KEY(kSet, Build_ReadmeText, Text, 0, "", Carried, true, kCarried),
        VELMOR_KEY(kSet, Build_LicenseText, Text, 0, "", NoEffect, false, "read, no effect"),
        VELMOR_KEY(kSet, Build_AddPassword, Boolean, 0, nullptr, Carried, true, kCarried),
        VELMOR_KEY(kSet, InstallPassword, Text, 0, "", Carried, true, kCarried),
    };
    return keys;
}

#undef VELMOR_KEY

// The last field says whether the keys are names chosen by the author, such as picture files. It
// is false only for Set and Caption, whose keys are rows of SettingKeys; a new section with fixed
// keys needs false here, or misspelt keys in it go unreported. Caption and captions are two
// sections just one letter apart, so that letter decides whether a line is a setting or a
// picture's text.
const std::vector<SettingSection>& SettingSections() {
    static const std::vector<SettingSection> sections = {
        {"Set", "the show's settings (keys below)", false},
        {"Caption", "caption placement and font (keys below)", false},
        {"Pictures", "the pictures, one entry a line: `name=1` (0 leaves it out)", true},
        {"Music", "the music, one entry a line: `name=1`", true},
        {"Flash", "Flash entries: loaded, never shown", true},
        {"Video", "video entries: loaded, never shown", true},
        {"Web", "web page entries: loaded, never shown", true},
        {"captions", "a picture's caption: `picture file name=text`", true},
        {"effects", "a picture's own styles: `picture name=5,6,7,`", true},
        {"intervals", "a picture's own display time in seconds: `picture name=8`", true},
        {"zippos", "where each stored item lies in the program file (written by `velmor-pack build`)", true},
        {"notzip", "the stored items kept raw (written by `velmor-pack build`)", true},
    };
    return sections;
}

namespace {

// Letters compared as the settings file compares names: in any case.
char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Edits (a letter added, dropped, changed, or two neighbours swapped) that turn a into b.
size_t EditDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the number of edits that turn the first i letters of a into the first j letters
    // of b. The extra row and column stand for the empty beginning, which also makes empty names
    // work: "" against "Set" is 3.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    // Getting to nothing means dropping all i letters; starting from nothing, in the next line,
    // means adding all j.
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    // Row by row, left to right, so that the cells above, to the left and diagonally before are
    // finished when a cell reads them.
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1;
            // The three ways to reach this cell: drop a letter of a, add a letter of b, or go on
            // from both shorter beginnings, at no cost when the letters agree apart from case.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Two neighbouring letters in the wrong order count as one edit: "Poistion" is 1 away
            // from "Position", where two changed letters would make it 2. The tests for i and j
            // above 1 come first because the comparison looks two letters back.
            if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) && Folded(a[i - 2]) == Folded(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    // The last cell covers both names in full.
    return d[a.size()][b.size()];
}

// A name is taken for a slip of another when at most a third of its letters (one at least, three
// at most) would have to change.
bool CloseEnough(const std::string& name, size_t distance) {
    // Integer division rounds down: "Positon" has 7 letters and allows 2 edits, a name of 12
    // letters would allow 4 but is held to 3, and names of up to 5 letters allow 1. The length is
    // that of the name in the file, not of the known one.
    return distance <= std::max<size_t>(1, std::min<size_t>(3, name.size() / 3));
}

// Equality without regard to the case of the letters a to z. Names of different length cannot be
// equal, so the size test comes first and saves building the distance table.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && EditDistance(a, b) == 0;
}

}  // namespace

// Results come in the file's order, sections first to last and the keys within each. An entry with
// an empty key speaks of a whole section, one with a key of that key alone.
std::vector<UnknownSettingName> FindUnknownSettingNames(const IniStore& ini) {
    std::vector<UnknownSettingName> unknown;
    for (const std::string& section : ini.Sections()) {
        // `known` is set only by an exact match apart from case; `nearest` is tracked beside it
        // for the hint in case there is none.
        const SettingSection* known = nullptr;
        const SettingSection* nearest = nullptr;
        // Larger than any distance, so the first section compared becomes the nearest one.
        size_t nearestDistance = SIZE_MAX;
        for (const SettingSection& s : SettingSections()) {
            const size_t d = EditDistance(section, s.name);
            if (d == 0) known = &s;
            // Strictly less, so of two sections equally near the one listed earlier stays.
            if (d < nearestDistance) nearestDistance = d, nearest = &s;
        }
        if (!known) {
            // An unknown section is reported once, with the number of its keys, and its keys are
            // not looked at one by one: without a known section there is nothing to judge them by.
            UnknownSettingName u{section, std::string(), static_cast<int>(ini.Keys(section).size()), std::string()};
            // The hint stays empty when even the nearest name is too far off. "Captoin" is 1 edit
            // from Caption and may have 2, so it gets "[Caption]".
            if (nearest && CloseEnough(section, nearestDistance)) u.nearest = "[" + std::string(nearest->name) + "]";
            unknown.push_back(u);
            continue;
        }
        // Keys here are media names or entries of the author's own, so none of them can be called
        // unknown.
        if (known->keysAreNames) continue;
        for (const std::string& key : ini.Keys(section)) {
            const SettingKey* best = nullptr;
            size_t bestDistance = SIZE_MAX;
            bool found = false;
            // Goes through the keys of all sections, not just this one, so that a key put under
            // the wrong heading can be led to the right one.
            for (const SettingKey& k : SettingKeys()) {
                const bool sameSection = SameName(section, k.section);
                const size_t d = EditDistance(key, k.key);
                // Both must match: Position under [Set] has distance 0 to the key of that name,
                // yet is not found, because its row belongs to Caption.
                if (d == 0 && sameSection) found = true;
                // A key of the right section goes before one of another section that is as near.
                if (d < bestDistance || (d == bestDistance && sameSection)) bestDistance = d, best = &k;
            }
            if (found) continue;
            UnknownSettingName u{section, key, 0, std::string()};
            // The section is put in front only when it differs from the one the key stands in:
            // "MouseMov" under [Set] gives "MouseMove", while Position there gives "[Caption]
            // Position". The second case has distance 0 and so always counts as close enough.
            if (best && CloseEnough(key, bestDistance))
                u.nearest = SameName(section, best->section) ? std::string(best->key)
                                                             : "[" + std::string(best->section) + "] " + best->key;
            unknown.push_back(u);
        }
    }
    return unknown;
}

// The default as it would stand in a file, without quotes: 3 for ImageInterval, MS Sans Serif for
// FontName. The text key whose default depends on the builder folder has a null textDefault and
// gives an empty string, since constructing a std::string from null is not allowed.
std::string SettingDefaultValue(const SettingKey& key) {
    switch (key.type) {
        case SettingType::Text:
        case SettingType::StyleList: return key.textDefault ? key.textDefault : "";
        default: return std::to_string(key.intDefault);
    }
}

// The default as a reader sees it: text stands in quotes, so an empty default prints as "" and not
// as a blank cell. A null textDefault is told in words, matching the path ReadSettingsFromFile
// puts together from its builderFolder.
std::string SettingDefaultText(const SettingKey& key) {
    switch (key.type) {
        case SettingType::Text:
        case SettingType::StyleList:
            return key.textDefault ? "\"" + std::string(key.textDefault) + "\"" : "builder folder + \"background\\\"";
        default: return std::to_string(key.intDefault);
    }
}

namespace {

// The wording of the reference's Type column. The switch has no default case, so a compiler that
// checks enum switches can point out a new SettingType left out here.
const char* TypeName(SettingType type) {
    switch (type) {
        case SettingType::Boolean: return "0 or 1";
        case SettingType::Integer: return "integer";
        case SettingType::Byte: return "integer (low 8 bits)";
        case SettingType::Colour: return "colour";
        case SettingType::Text: return "text";
        case SettingType::StyleList: return "style list";
    }
    // Reached only by a value without a case above; it also gives every path a return value.
    return "";
}

// A table cell: a vertical bar would end it.
std::string Cell(const std::string& text) {
    // Puts a backslash before each bar, so "a|b" becomes "a\|b" and the Markdown row keeps its
    // number of columns.
    std::string out;
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

}  // namespace

// Printed at the end of the reference, so it has to agree with the tables above. useeffects closes
// with a comma because style 60 would not count without it, and Position is set because its
// default 0 shows no captions. harbour.png stays its own 8 seconds, beach.jpg the 5 of
// ImageInterval. The text ends in a line break, which SettingsReference relies on to put the
// closing fence on a line of its own.
const char* const kExampleSettings =
    "; A settings file: saver.ini beside the media, packed by\n"
    ";   velmor-pack build --runtime velmor.scr --settings saver.ini --media . --out my.scr\n"
    "; Lines starting with ; are comments. Section and key names match in any case.\n"
    "\n"
    "[Pictures]\n"
    "; one picture a line, shown in the order of ImageSequence; =0 leaves one out\n"
    "beach.jpg=1\n"
    "harbour.png=1\n"
    "\n"
    "[Music]\n"
    "theme.mp3=1\n"
    "\n"
    "[captions]\n"
    "beach.jpg=The beach at dawn\n"
    "\n"
    "[intervals]\n"
    "; this picture stays 8 seconds, the others ImageInterval\n"
    "harbour.png=8\n"
    "\n"
    "[Set]\n"
    "ImageInterval=5\n"
    "; 1 fastest to 5 slowest\n"
    "EffectSpeed2=3\n"
    "; 0 in list order, 1 random, 2 shuffled once\n"
    "ImageSequence=0\n"
    "; style numbers 1..150, each followed by a comma\n"
    "useeffects=5,6,59,60,\n"
    "; $BBGGRR: dark blue\n"
    "BackgroundColor=$400000\n"
    "PlayMusic=1\n"
    "ScrName=Holiday 2024\n"
    "\n"
    "[Caption]\n"
    "; 3: at the bottom of the screen\n"
    "Position=3\n"
    "FontName=Arial\n"
    "FontSize=14\n";

// Builds the whole Markdown text from fixed passages and the two tables. It reads no file and no
// clock, so the result changes only when the tables or the passages here do, which lets a stored
// copy be compared with it letter by letter.
std::string SettingsReference() {
    std::string out =
        "# Settings file reference\n"
        "\n"
        "<!-- Printed by `velmor-pack keys`; a test fails when this file differs from what it prints. -->\n"
        "\n"
        "A screensaver's settings file (`saver.ini` when building, `<name>.002` beside a content-less\n"
        "runtime) is an INI file. Section and key names match in any case. A number is decimal, or\n"
        "hexadecimal after `$` or `0x`; a colour is a number `$BBGGRR` (blue, green, red), so white is\n"
        "16777215. A value that is no number, an empty value or a missing key gives the default.\n"
        "`velmor-pack check` reports every section and key listed nowhere here, and every value outside\n"
        "its range.\n"
        "\n"
        "## Sections\n"
        "\n"
        "| Section | What it holds |\n"
        "|---|---|\n";
    // Only the description goes through Cell; the section names are fixed in the table and contain
    // no bar.
    for (const SettingSection& s : SettingSections())
        out += "| `" + std::string(s.name) + "` | " + Cell(s.content) + " |\n";
    // The blank line ends the section table. The heading row, the rule below it and the rows built
    // in the loop must keep the same six columns in the same order.
    out +=
        "\n"
        "## Keys\n"
        "\n"
        "Carried keys are read, kept and written back by the settings dialog, and have no other effect.\n"
        "\n"
        "| Section | Key | Type | Default | Range | Meaning |\n"
        "|---|---|---|---|---|---|\n";
    for (const SettingKey& k : SettingKeys()) {
        // `outside` tells whether a range exists, not min and max, since 0..0 could not be told
        // from no range. ImageSize prints 0..2; BackgroundColor leaves the cell empty.
        const std::string range = k.range.outside ? std::to_string(k.range.min) + ".." + std::to_string(k.range.max)
                                                  : std::string();
        std::string meaning = k.meaning;
        // Tells in the same cell what a value beyond the range does: Position ends in "; outside
        // the range: read as 0: no captions".
        if (k.range.outside) meaning += "; outside the range: " + std::string(k.range.outside);
        std::string def = SettingDefaultText(k);
        // The full list would make the row unreadable, so the cell points to the block printed
        // after the table. The count is written by hand and has to follow changes to
        // kDefaultUseEffects.
        if (k.type == SettingType::StyleList) def = "105 styles (below)";
        out += "| " + std::string(k.section) + " | `" + k.key + "` | " + TypeName(k.type) + " | " + Cell(def) +
               " | " + range + " | " + Cell(meaning) + " |\n";
    }
    // The list is printed unescaped: inside a fenced block Markdown leaves the text as it is.
    out += "\nThe default of `useeffects`:\n\n```\n" + std::string(kDefaultUseEffects) + "\n```\n";
    // No line break goes before the closing fence, because kExampleSettings already ends in one;
    // the list above has none, so its fence brings its own.
    out += "\n## Example\n\n```ini\n" + std::string(kExampleSettings) + "```\n";
    return out;
}

}  // namespace velmor
