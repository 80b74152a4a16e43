// The settings dialog's logic without its window: what SettingsDialog shows when it opens
// (FormShow), the exit-condition interlock, the addresses its links hand to the shell, and what OK
// stores. The Win32 window (settings/win32/distribute_config_form) only shows a SettingsDialogView
// and hands the state of its controls back as DialogChoices. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/startup_state.h"
#include "settings/registry_store.h"
#include "settings/saver_setting.h"
#include "settings/saver_state.h"

namespace velmor {

enum class DialogPage : int32_t { Options = 0, ExitConditions = 1, Readme = 2 };

// The caption source list's entries, in CaptionSource order.
extern const char* const kCaptionSourceNames[5];
// The monitor list's entries, in MonitorMode order.
extern const char* const kMonitorModeNames[3];

// Ranges of the two spin edits.
constexpr int32_t kIntervalMin = 1;
constexpr int32_t kIntervalMax = 1000;
constexpr int32_t kSpeedMin = 1;
constexpr int32_t kSpeedMax = 5;

// The right edge the author and link labels are aligned to, and the tops of their two lines.
constexpr int32_t kLinkRight = 476;
constexpr int32_t kAuthorTop = 36;
constexpr int32_t kWebsiteTop = 51;

// The maker's web page behind the powered-by line.
extern const char* const kMakerWebsite;

// The state of the user-changeable controls. FormShow fills it, the user changes it, OK reads it.
// A disabled box keeps its checked state and counts with it.
struct DialogChoices {
    // Image size: design-time check on OptimizationRadio, cleared by FormShow before it checks one.
    bool optimization = true;
    bool original = false;
    bool stretch = false;
    // Image sequence: design-time check on IntelliRadio.
    bool normalize = false;
    bool randomize = false;
    bool intelli = true;
    SettingColor backColor = 0;
    int32_t interval = 3;
    int32_t speed = 4;
    bool playMusicEnabled = true;
    bool playMusic = false;
    bool captionEnabled = true;
    bool caption = false;
    // The caption source list beside the caption box (CaptionSource), enabled with the box.
    uint8_t captionSource = 0;
    // The box below the picture size options: photos stood upright by their recorded orientation.
    bool autoRotate = true;
    // The monitors' group: what they show (MonitorMode), pictures of each monitor's shape
    // (MonitorShape) and the monitors that stay black (MonitorsBlack, as typed).
    uint8_t monitorMode = 0;
    bool monitorShape = false;
    std::string monitorsBlack;
    bool mouseMove = false;
    bool mousePress = false;
    bool keyboard = false;
    bool showCursor = false;
    bool escKey = false;
    // Enabled state of MouseMoveCheck, MousePressCheck and KeyboardCheck (the interlock).
    bool exitBoxesEnabled = true;
};

// A label of the link line: its text, its hint (the address a click hands to the shell) and
// whether it is a link (underlined, hand cursor, click handler).
struct DialogLabel {
    std::string caption;
    std::string hint;
    bool link = false;
    int32_t top = 0;
};

// Everything FormShow decides; the window shows it as it is.
struct SettingsDialogView {
    DialogPage activePage = DialogPage::Options;
    bool optionsTabVisible = true;
    bool exitTabVisible = true;
    bool readmeTabVisible = true;
    std::string title;
    // The window's own title: the show's name when the settings give one (ScrName), else empty, and
    // the window keeps its fixed title.
    std::string windowTitle;
    DialogLabel author;
    DialogLabel website;
    // Both labels end at this x (their lefts are kLinkRight minus their measured widths).
    int32_t linkRight = kLinkRight;
    std::string readme;  // the readme file's bytes, as the file holds them
    bool poweredByVisible = true;
    // The banner: shown only when its picture was loaded.
    bool bannerVisible = false;
    std::string bannerPath;
    std::string bannerHint;
    bool bannerOnTop = false;       // covers the title, author and link labels
    bool bannerHandCursor = false;  // a click opens Build_BannerURL
    int32_t hintPauseMs = 100;
    DialogChoices choices;
    // The key names of section "captions", read when Position is 0.
    std::vector<std::string> captionKeys;
};

// Loads the banner picture at a usable path for the window; false when it cannot be loaded.
using BannerLoader = std::function<bool(const std::string& path)>;

// FormShow: what the dialog shows for the record, in the order the dialog sets it up. Changes the
// record the way the dialog does before OK: Build_BannerImage becomes its resolved path, and
// Position 0 becomes 4 when there are captions to show.
SettingsDialogView FormShow(SaverState& state, const BannerLoader& loadBanner);

// ShowCursorCheckClick: the mouse and keyboard boxes are enabled exactly when neither "show cursor"
// nor "Esc only" is checked; their checks stay as they are.
void ShowCursorCheckClick(DialogChoices& choices);

// Whether the shell may be handed this address: only http://, https:// and mailto: addresses (any
// case), so an author's link can never start a program or open a local file.
bool ShellMayOpen(const std::string& address);
// The address a click on an author's link opens (the website line, the banner's Build_BannerURL):
// empty stays empty; "http://" goes in front when it names no scheme (no "://" and no "mailto:"), so
// "www.author.com" opens as a web page; ShellMayOpen still decides what reaches the shell.
std::string LinkAddress(const std::string& link);

// A spin edit's value from its text: text that is no number gives the minimum, a number outside the
// range is pulled into it.
int32_t SpinEditValue(const std::string& text, int32_t minValue, int32_t maxValue);

// The colour combo box: the named colours, then the record's colour as "Custom" when it is none of
// them, so that OK keeps a colour the list cannot name.
struct NamedColor {
    std::string name;
    SettingColor color;
};
std::vector<NamedColor> DialogColorList(SettingColor current);

// _BtnOKClick steps 1 to 4: the controls into the record.
void ApplyDialogChoices(const DialogChoices& choices, SaverSettings& setting);
// _BtnOKClick steps 1 to 6: the controls into the screensaver's record, WriteBackSettings, then the
// user's registry values when a package is attached (their failures stay silent). False when the
// settings file could not be written, so the dialog can say so instead of losing the choices.
bool StoreDialogChoices(SaverState& state, const DialogChoices& choices, RegistryStore& registry);

}  // namespace velmor
