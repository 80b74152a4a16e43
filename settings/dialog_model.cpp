#include "settings/dialog_model.h"

#include "core/file_io.h"
#include "core/text.h"
#include "package/media_lists.h"
#include "picture/picture_caption.h"
#include "settings/monitor_settings.h"
#include "settings/user_overrides.h"

namespace velmor {

const char* const kMakerWebsite = "http://www.tolvenmark.com";
// Short, to fit beside the caption box: the list, the file name, the date taken, the title, both.
const char* const kCaptionSourceNames[5] = {"List", "File name", "Date", "Title", "Date, title"};
const char* const kMonitorModeNames[3] = {"Same picture on each", "One picture across all", "Each its own show"};

namespace {

const char kHttp[] = "http://";
const char kMailTo[] = "mailto:";

// The standard colours of the colour combo box, as Windows colour references (red in the low byte).
const NamedColor kStandardColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080}, {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080}, {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},    {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00}, {"White", 0xFFFFFF},
};

std::string ReadmeText(const PackageState& package) {
    const StartupState& startup = package.startup;
    std::string text;
    if (startup.packageFound) {
        std::string entry = "readme.txt";
        if (ResolveEntry(package, entry) && !ReadWholeFile(entry, text)) text.clear();
    } else {
        const std::string path = startup.builderFolder + "readme.txt";
        if (FileExists(path) && !ReadWholeFile(path, text)) text.clear();
    }
    return text;
}

void ShowBanner(const PackageState& package, SaverSettings& s, const BannerLoader& loadBanner,
                SettingsDialogView& view) {
    // ResolveEntry rewrites the setting to the usable path; the rewrite is never written back.
    if (!ResolveEntry(package, s.Build_BannerImage)) return;
    if (!s.Build_UseBanner) return;
    if (!loadBanner || !loadBanner(s.Build_BannerImage)) return;
    view.bannerPath = s.Build_BannerImage;
    view.bannerOnTop = s.Build_HideTitle;
    view.bannerHint = s.Build_BannerTips;
    view.bannerVisible = true;
    view.bannerHandCursor = !s.Build_BannerURL.empty();
}

}  // namespace

SettingsDialogView FormShow(SaverState& state, const BannerLoader& loadBanner) {
    SaverSettings& s = state.setting;
    const IniStore& file = state.settingsFile;
    SettingsDialogView view;
    DialogChoices& c = view.choices;

    view.activePage = DialogPage::Options;
    view.author = {s.Author, std::string(), false, kAuthorTop};
    view.website = {s.Website, std::string(), true, kWebsiteTop};
    view.title = s.ScrName;
    // The record holds a stand-in name when the file gives none; only the author's own name titles
    // the window, so that each screensaver's dialog is told apart from another's.
    if (file.KeyExists("Set", "ScrName")) view.windowTitle = s.ScrName;
    view.readme = ReadmeText(state);

    c.optimization = s.ImageSize == 0;
    c.original = s.ImageSize == 1;
    c.stretch = s.ImageSize == 2;
    // Checking a radio button clears the others of its group; another value leaves the design check.
    if (s.ImageSequence <= 2) {
        c.normalize = s.ImageSequence == 0;
        c.randomize = s.ImageSequence == 1;
        c.intelli = s.ImageSequence == 2;
    }

    c.backColor = s.BackgroundColor;
    c.interval = SpinEditValue(std::to_string(s.ImageInterval), kIntervalMin, kIntervalMax);
    c.speed = SpinEditValue(std::to_string(s.EffectSpeed2), kSpeedMin, kSpeedMax);

    c.playMusicEnabled = !s.MusicList.empty();
    // A caption source other than the list captions every picture, as a position does.
    c.captionEnabled = s.Position != 0 || s.CaptionSource != 0;
    if (!c.captionEnabled) {
        view.captionKeys = file.Keys("captions");
        if (!view.captionKeys.empty()) c.captionEnabled = true;
    }
    if (c.captionEnabled) {
        // Captions from section "captions" need a place: the top of the screen.
        if (s.Position == 0) s.Position = 4;
        c.caption = !s.ForceHide;
    }
    c.captionSource = s.CaptionSource <= kCaptionSourceLast ? s.CaptionSource : 0;
    c.autoRotate = s.AutoRotate;
    c.monitorMode = s.MonitorMode <= kMonitorModeEach ? s.MonitorMode : kMonitorModeSame;
    c.monitorShape = s.MonitorShape;
    c.monitorsBlack = s.MonitorsBlack;
    if (c.playMusicEnabled) c.playMusic = s.PlayMusic;

    c.mouseMove = s.MouseMove;
    c.mousePress = s.MousePress;
    c.keyboard = s.KeyboardPress;
    c.showCursor = s.ShowCursor;
    c.escKey = s.OnlyEscKeyExit;
    ShowCursorCheckClick(c);

    view.poweredByVisible = !s.HideSarnixText;

    if (s.NoUserSetting) {
        view.optionsTabVisible = false;
        view.exitTabVisible = false;
        if (view.readme.empty()) view.readmeTabVisible = false;
        view.activePage = DialogPage::Readme;
    }

    // A bare "www.author.com" is meant as a web page: it opens like the banner's link.
    view.website.hint = LinkAddress(view.website.caption);
    if (StartsWithText(view.website.caption, kHttp)) view.website.caption = view.website.caption.substr(7, 100);
    if (!s.ScrEmail.empty() && !s.Website.empty()) {
        view.author.link = true;
        view.author.hint = kMailTo + s.ScrEmail;
    }
    if (!s.ScrEmail.empty() && s.Website.empty()) {
        view.website.hint = kMailTo + s.ScrEmail;
        view.website.caption = s.ScrEmail;
    }
    if (s.ScrEmail.empty() && s.Website.empty()) view.author.top = kWebsiteTop;

    ShowBanner(state, s, loadBanner, view);
    return view;
}

void ShowCursorCheckClick(DialogChoices& c) { c.exitBoxesEnabled = !c.showCursor && !c.escKey; }

bool ShellMayOpen(const std::string& address) {
    return StartsWithText(address, "http://") || StartsWithText(address, "https://") ||
           StartsWithText(address, kMailTo);
}

std::string LinkAddress(const std::string& link) {
    if (link.empty() || link.find("://") != std::string::npos || StartsWithText(link, kMailTo)) return link;
    return kHttp + link;
}

int32_t SpinEditValue(const std::string& text, int32_t minValue, int32_t maxValue) {
    int32_t value = 0;
    if (!ParseIniInteger(text, value)) value = minValue;
    if (value < minValue) return minValue;
    if (value > maxValue) return maxValue;
    return value;
}

std::vector<NamedColor> DialogColorList(SettingColor current) {
    std::vector<NamedColor> list(std::begin(kStandardColors), std::end(kStandardColors));
    bool named = false;
    for (const NamedColor& c : list) named = named || c.color == current;
    if (!named) list.push_back({"Custom", current});
    return list;
}

void ApplyDialogChoices(const DialogChoices& c, SaverSettings& s) {
    s.MouseMove = c.mouseMove;
    s.MousePress = c.mousePress;
    s.KeyboardPress = c.keyboard;
    s.ShowCursor = c.showCursor;
    s.OnlyEscKeyExit = c.escKey;
    s.BackgroundColor = c.backColor;
    s.ImageInterval = c.interval;
    if (c.optimization)
        s.ImageSize = 0;
    else if (c.original)
        s.ImageSize = 1;
    else if (c.stretch)
        s.ImageSize = 2;
    s.ImageSequence = c.normalize ? 0 : c.randomize ? 1 : 2;
    s.EffectSpeed2 = c.speed;
    s.PlayMusic = c.playMusic;
    s.ForceHide = !c.caption;
    s.CaptionSource = c.captionSource <= kCaptionSourceLast ? c.captionSource : 0;
    s.AutoRotate = c.autoRotate;
    s.MonitorMode = c.monitorMode <= kMonitorModeEach ? c.monitorMode : kMonitorModeSame;
    // A runtime that knows only ImageSameMonitor shows the nearest it can: one picture across all
    // for that mode, the same picture on each for the others.
    s.ImageSameMonitor = s.MonitorMode != kMonitorModeAcross;
    s.MonitorShape = c.monitorShape;
    s.MonitorsBlack = c.monitorsBlack;
}

bool StoreDialogChoices(SaverState& state, const DialogChoices& choices, RegistryStore& registry) {
    ApplyDialogChoices(choices, state.setting);
    const bool fileWritten = WriteBackSettings(state.settingsFile, state.setting, state.startup.settingsPath);
    // Does nothing without a package: then the settings file beside the program holds the choices.
    // With a package the registry is what outlasts the run, so it is written whatever the file did.
    SaveUserOverrides(registry, state.startup, state.setting);
    return fileWritten;
}

}  // namespace velmor
