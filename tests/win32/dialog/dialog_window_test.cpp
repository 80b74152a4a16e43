// The settings dialog as a real window under Wine: what it shows, where its controls sit, and what
// clicks, keys, OK and Cancel store in the settings file and the user's registry key.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "core/ini_store.h"
#include "core/startup_state.h"
#include "core/text.h"
#include "picture/codecs.h"
#include "platform/win32/registry.h"
#include "platform/win32/unicode.h"
#include "settings/saver_setting.h"
#include "settings/saver_state.h"
#include "settings/settings_load.h"
#include "settings/user_overrides.h"
#include "settings/win32/settings_dialog.h"
#include "tests/support/temp_folder.h"

namespace velmor::win32 {
namespace {

using Form = SettingsDialog;

class NoShell : public SettingsHost {
public:
    std::string ShellDisplayName(const std::string& path) override { return path; }
    bool FolderExists(const std::string&) override { return false; }
};

// Serves the queued messages as the program's loop does: the dialog sees each one first.
void Pump(Form* dialog) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (dialog && dialog->DialogMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool Checked(HWND h) { return SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::string TextOf(HWND h) {
    wchar_t text[512] = {};
    GetWindowTextW(h, text, 511);
    return Utf8(text);
}

// A control's rectangle relative to its parent.
RECT PlaceOf(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Answers every message box this thread shows while it lives, as a user pressing OK would, and
// keeps what each said and which window owned it.
class MessageBoxWatch {
public:
    struct Box {
        std::string text;
        HWND owner;
    };
    MessageBoxWatch() {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 50, &MessageBoxWatch::Tick);
    }
    ~MessageBoxWatch() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    std::vector<Box> boxes;

private:
    static BOOL CALLBACK CollectText(HWND child, LPARAM text) {
        wchar_t cls[32] = {};
        GetClassNameW(child, cls, 31);
        if (lstrcmpiW(cls, L"Static") == 0) *reinterpret_cast<std::string*>(text) += TextOf(child);
        return TRUE;
    }
    static BOOL CALLBACK Answer(HWND window, LPARAM) {
        wchar_t cls[32] = {};
        GetClassNameW(window, cls, 31);
        if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
        Box box{std::string(), GetWindow(window, GW_OWNER)};
        EnumChildWindows(window, &MessageBoxWatch::CollectText, reinterpret_cast<LPARAM>(&box.text));
        current_->boxes.push_back(box);
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (current_) EnumThreadWindows(GetCurrentThreadId(), &MessageBoxWatch::Answer, 0);
    }
    static MessageBoxWatch* current_;
    UINT_PTR timer_ = 0;
};
MessageBoxWatch* MessageBoxWatch::current_ = nullptr;

// A runtime in a folder of its own, under a program name of this run's own so the real registry key
// is ours alone; the settings file beside it, loaded as at start.
class DialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_ = SaverState();
        base_ = "velmor-dialog-" + std::to_string(GetCurrentProcessId());
        name_ = base_ + ".scr";
        key_ = "Software\\Tolvenmark\\" + name_;
    }
    void TearDown() override {
        form_.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide(key_).c_str());
    }
    void Open(const std::string& settings, bool packaged = false) {
        ASSERT_TRUE(WriteWholeFile(dir_.file(base_ + ".002"), settings));
        state_.startup.programPath = dir_.file(name_);
        NoShell shell;
        LoadSettings(state_, registry_, shell);
        state_.startup.builderFolder = dir_.folder();
        if (packaged) {
            state_.startup.packageFound = true;
            state_.startup.settingsPath = dir_.file("unpacked.002");
        }
        form_ = std::make_unique<Form>(state_);
        ASSERT_TRUE(form_->Create(registry_, [this](const std::string& a) { opened_.push_back(a); }));
        Pump();
    }
    void Pump() { velmor::win32::Pump(form_.get()); }
    HWND C(int id) const { return form_->Control(id); }
    void Click(int id) {
        SendMessageW(C(id), BM_CLICK, 0, 0);
        Pump();
    }
    // A click on a label or the banner, as the static control reports it.
    void ClickLabel(int id) {
        SendMessageW(form_->Handle(), WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(C(id)));
    }
    std::string Saved(const std::string& file = std::string()) {
        std::string text;
        ReadWholeFile(dir_.file(file.empty() ? base_ + ".002" : file), text);
        return text;
    }
    bool KeyExists() {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key_).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
        RegCloseKey(k);
        return true;
    }
    DWORD RegValue(const char* name) {
        DWORD value = 0xDEADBEEF, size = sizeof value;
        RegGetValueW(HKEY_CURRENT_USER, Wide(key_).c_str(), Wide(name).c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size);
        return value;
    }

    testing::TempFolder dir_{"velmor-dialog"};
    std::string base_, name_, key_;
    Win32RegistryStore registry_;
    SaverState state_;  // the screensaver the dialog shows; outlives the dialog
    std::unique_ptr<Form> form_;
    std::vector<std::string> opened_;
};

const char kAuthorSettings[] =
    "[Set]\r\nScrName=Autumn Lakes\r\nAuthor=Ann\r\nWebsite=http://www.example.com\r\nImageInterval=7\r\n"
    "EffectSpeed2=2\r\nImageSize=2\r\nImageSequence=0\r\nBackgroundColor=8388608\r\nMouseMove=1\r\n"
    "[Music]\r\nsong.mp3=1\r\n";

// The design's places are pixels of its font (dialog base units 6 x 13); the dialog puts them
// where its own font's base units say, as a dialog template would.
RECT InDialogUnits(const RECT& design, SIZE base) {
    return RECT{MulDiv(design.left, base.cx, 6), MulDiv(design.top, base.cy, 13), MulDiv(design.right, base.cx, 6),
                MulDiv(design.bottom, base.cy, 13)};
}

TEST_F(DialogWindowTest, ShowsTheSettingsWithControlsInPlace) {
    Open(kAuthorSettings);
    HWND h = form_->Handle();
    const SIZE base = form_->BaseUnits();
    RECT client{};
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, MulDiv(503, base.cx, 6));
    EXPECT_EQ(client.bottom, MulDiv(350, base.cy, 13));
    EXPECT_EQ(GetWindowLongPtrW(h, GWL_STYLE) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    EXPECT_EQ(GetFocus(), C(Form::kCancelButton)) << "Cancel is active at open";

    struct Place {
        int id;
        RECT rect;  // relative to the parent: the form, or the page's panel
    };
    const Place places[] = {
        {Form::kOkButton, {319, 315, 392, 340}},
        {Form::kCancelButton, {401, 315, 474, 340}},
        {Form::kPageTabs, {17, 85, 485, 305}},
        {Form::kTitleLabel, {28, 24, 256, 50}},
        {Form::kOptimizationRadio, {28, 31, 168, 48}},     // group box 20,11 + 8,20
        {Form::kIntelliRadio, {28, 155, 168, 172}},        // group box 20,102 + 8,53
        {Form::kShowCursorCheck, {32, 123, 289, 140}},
    };
    for (const Place& p : places) {
        RECT r = PlaceOf(C(p.id));
        const RECT expected = InDialogUnits(p.rect, base);
        EXPECT_TRUE(EqualRect(&r, &expected)) << p.id << ": " << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    }
    // The spin edit: edit and arrows together fill 65 x 20 at 140,47 of its group box.
    RECT edit = PlaceOf(C(Form::kIntervalEdit)), spin = PlaceOf(C(Form::kIntervalSpin));
    EXPECT_EQ(edit.left, MulDiv(344, base.cx, 6));
    EXPECT_EQ(edit.top, MulDiv(58, base.cy, 13));
    EXPECT_EQ(spin.right, MulDiv(344 + 65, base.cx, 6));
    // The links end at 476.
    EXPECT_EQ(PlaceOf(C(Form::kWebsiteLabel)).right, MulDiv(476, base.cx, 6));
    EXPECT_EQ(PlaceOf(C(Form::kAuthorLabel)).right, MulDiv(476, base.cx, 6));

    EXPECT_EQ(TextOf(C(Form::kTitleLabel)), "Autumn Lakes");
    EXPECT_EQ(TextOf(C(Form::kWebsiteLabel)), "www.example.com");
    EXPECT_TRUE(Checked(C(Form::kStretchRadio)));
    EXPECT_TRUE(Checked(C(Form::kNormalizeRadio)));
    EXPECT_FALSE(Checked(C(Form::kIntelliRadio)));
    EXPECT_EQ(TextOf(C(Form::kIntervalEdit)), "7");
    EXPECT_EQ(TextOf(C(Form::kSpeedEdit)), "2");
    int lo = 0, hi = 0;
    SendMessageW(C(Form::kIntervalSpin), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 1000);
    SendMessageW(C(Form::kSpeedSpin), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(hi, 5);
    const LRESULT sel = SendMessageW(C(Form::kBackcolorCb), CB_GETCURSEL, 0, 0);
    wchar_t name[64] = {};
    SendMessageW(C(Form::kBackcolorCb), CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(name));
    EXPECT_EQ(Utf8(name), "Navy");
    EXPECT_TRUE(IsWindowEnabled(C(Form::kPlayMusicCheck)));
    EXPECT_FALSE(IsWindowEnabled(C(Form::kCaptionCheck)));
    EXPECT_TRUE(Checked(C(Form::kMouseMoveCheck)));
    EXPECT_TRUE(IsWindowVisible(C(Form::kOptionsPanel)));
    EXPECT_FALSE(IsWindowVisible(C(Form::kReadmePanel)));
    EXPECT_EQ(SendMessageW(C(Form::kPageTabs), TCM_GETITEMCOUNT, 0, 0), 3);
}

TEST_F(DialogWindowTest, TitledWithTheShowsNameWhenTheSettingsGiveOne) {
    struct Case {
        const char* settings;
        const char* title;
    };
    const Case cases[] = {
        {kAuthorSettings, "Autumn Lakes"},
        {"[Set]\r\nScrName=Caf\xC3\xA9 du Lac\r\n", "Caf\xC3\xA9 du Lac"},  // UTF-8 settings, a wide title
        {"[Set]\r\nAuthor=Ann\r\n", "Razud Adeda Setting"},                     // no name: the fixed title
    };
    for (const Case& c : cases) {
        SetUp();
        Open(c.settings);
        EXPECT_EQ(TextOf(form_->Handle()), c.title) << c.settings;
        form_.reset();
    }
}

// What a person sees of one control: its text, and whether all of it fits.
struct TextFit {
    std::string text;
    LONG needed;  // pixels the text takes, with a box's check mark
    LONG width;
};

// Static texts, buttons, check boxes, radio buttons and group box captions, measured in the font
// the control shows them in.
TextFit FitOf(HWND control) {
    wchar_t cls[32] = {};
    GetClassNameW(control, cls, 31);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const std::wstring text = Wide(TextOf(control));
    RECT r = PlaceOf(control);
    TextFit fit{TextOf(control), 0, r.right - r.left};
    if (text.empty()) return fit;
    const bool isButton = lstrcmpiW(cls, WC_BUTTONW) == 0;
    if (!isButton && lstrcmpiW(cls, WC_STATICW) != 0) return fit;
    if (!isButton && (style & SS_TYPEMASK) == SS_OWNERDRAW) return fit;  // the links, fitted to their text
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT box{0, 0, 0, 0};
    const UINT prefix = !isButton && (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_SINGLELINE | prefix);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    fit.needed = box.right;
    const LONG kind = style & BS_TYPEMASK;
    if (isButton && (kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON || kind == BS_CHECKBOX))
        fit.needed += metrics.tmHeight + 4;  // the mark is as tall as the text, and a gap
    if (isButton && kind == BS_GROUPBOX) fit.needed += 2 * metrics.tmAveCharWidth;  // the frame's ends
    return fit;
}

bool Visible(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0; }
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// Every text whole, every control inside its parent's client area (each page's, shown or not), and
// no two siblings over each other, except a group box around its controls and what the design lays on purpose: the title and
// links over the banner, the pages' panels over the page control.
std::vector<std::string> LayoutFaults(const Form& form) {
    std::vector<std::string> faults;
    std::vector<HWND> parents{form.Handle()};
    for (int panel : {Form::kOptionsPanel, Form::kExitConditionsPanel, Form::kReadmePanel}) parents.push_back(form.Control(panel));
    const auto name = [](HWND h) { return std::to_string(GetDlgCtrlID(h)) + " \"" + TextOf(h) + "\""; };
    const auto onPurpose = [](int a, int b) {
        const auto either = [&](int x, std::initializer_list<int> ys) {
            for (int y : ys)
                if ((a == x && b == y) || (b == x && a == y)) return true;
            return false;
        };
        return either(Form::kBannerImage, {Form::kTitleLabel, Form::kAuthorLabel, Form::kWebsiteLabel}) ||
               either(Form::kPageTabs, {Form::kOptionsPanel, Form::kExitConditionsPanel, Form::kReadmePanel});
    };
    for (HWND parent : parents) {
        RECT client{};
        GetClientRect(parent, &client);
        std::vector<HWND> children;
        for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (Visible(c)) children.push_back(c);
        for (size_t i = 0; i < children.size(); ++i) {
            const RECT a = PlaceOf(children[i]);
            if (!Inside(a, client)) faults.push_back(name(children[i]) + " reaches out of its parent");
            const TextFit fit = FitOf(children[i]);
            if (fit.needed > fit.width)
                faults.push_back(name(children[i]) + " is cut: " + std::to_string(fit.needed) + " pixels in " +
                                 std::to_string(fit.width));
            for (size_t j = i + 1; j < children.size(); ++j) {
                const RECT b = PlaceOf(children[j]);
                RECT both{};
                if (!IntersectRect(&both, &a, &b) || Inside(a, b) || Inside(b, a)) continue;
                if (onPurpose(GetDlgCtrlID(children[i]), GetDlgCtrlID(children[j]))) continue;
                faults.push_back(name(children[i]) + " overlaps " + name(children[j]));
            }
        }
    }
    return faults;
}

// Under Wine the design's "MS Sans Serif" is another, wider font, and the interval's label lost
// its end ("Redraw interval (se"). The dialog is laid out in dialog units of the font it gets, at
// the monitor's resolution: at 100 % to 200 %, as on a move to a monitor of another scaling, every
// text is whole, nothing lies over another control and the window grows with its font.
TEST_F(DialogWindowTest, EveryTextFitsAndNothingOverlapsAtEachScaling) {
    Open(kAuthorSettings);
    for (int dpi : {96, 120, 144, 192}) {
        RECT window{};
        GetWindowRect(form_->Handle(), &window);
        SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&window));
        Pump();
        EXPECT_EQ(form_->Dpi(), dpi);
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(C(Form::kOkButton), WM_GETFONT, 0, 0));
        LOGFONTW logFont{};
        ASSERT_TRUE(GetObjectW(font, sizeof logFont, &logFont));
        EXPECT_EQ(-logFont.lfHeight, MulDiv(11, dpi, 96)) << "the dialog font: 11 pixels at 96 dots per inch";
        RECT client{};
        GetClientRect(form_->Handle(), &client);
        EXPECT_EQ(client.right, MulDiv(503, form_->BaseUnits().cx, 6)) << dpi;
        EXPECT_EQ(client.bottom, MulDiv(350, form_->BaseUnits().cy, 13)) << dpi;
        for (const std::string& fault : LayoutFaults(*form_)) ADD_FAILURE() << dpi << " dpi: " << fault;
    }
}

TEST_F(DialogWindowTest, ShowCursorAndEscBoxesDisableTheOtherExitBoxes) {
    Open(kAuthorSettings);
    const int boxes[] = {Form::kMouseMoveCheck, Form::kMousePressCheck, Form::kKeyboardCheck};
    Click(Form::kShowCursorCheck);
    for (int id : boxes) EXPECT_FALSE(IsWindowEnabled(C(id)));
    EXPECT_TRUE(Checked(C(Form::kMouseMoveCheck))) << "checks stay as they are";
    Click(Form::kEscKeyCheck);
    Click(Form::kShowCursorCheck);
    for (int id : boxes) EXPECT_FALSE(IsWindowEnabled(C(id))) << "Esc only still checked";
    Click(Form::kEscKeyCheck);
    for (int id : boxes) EXPECT_TRUE(IsWindowEnabled(C(id)));
}

TEST_F(DialogWindowTest, OkStoresTheChangedControlsInTheSettingsFile) {
    Open(kAuthorSettings);
    Click(Form::kOriginalRadio);
    Click(Form::kRandomizeRadio);
    Click(Form::kPlayMusicCheck);  // off
    Click(Form::kShowCursorCheck);  // disables the mouse-move box, which stays checked
    SetWindowTextW(C(Form::kIntervalEdit), L"25");
    SendMessageW(C(Form::kSpeedSpin), UDM_SETPOS32, 0, 5);
    SendMessageW(C(Form::kBackcolorCb), CB_SETCURSEL, 15, 0);  // White
    EXPECT_TRUE(SendMessageW(C(Form::kAutoRotateCheck), BM_GETCHECK, 0, 0) == BST_CHECKED) << "upright by default";
    Click(Form::kAutoRotateCheck);  // off: shown as stored
    SendMessageW(C(Form::kCaptionSourceCb), CB_SETCURSEL, 3, 0);  // Title
    Click(Form::kOkButton);
    Pump();
    EXPECT_EQ(form_->Handle(), nullptr) << "OK closes the window";

    IniStore saved;
    saved.LoadFromText(Saved());
    EXPECT_EQ(saved.ReadString("Set", "ImageSize", "?"), "1");
    EXPECT_EQ(saved.ReadString("Set", "ImageSequence", "?"), "1");
    EXPECT_EQ(saved.ReadString("Set", "PlayMusic", "?"), "0");
    EXPECT_EQ(saved.ReadString("Set", "ShowCursor", "?"), "1");
    EXPECT_EQ(saved.ReadString("Set", "MouseMove", "?"), "1");
    EXPECT_EQ(saved.ReadString("Set", "ImageInterval", "?"), "25");
    EXPECT_EQ(saved.ReadString("Set", "EffectSpeed2", "?"), "5");
    EXPECT_EQ(saved.ReadString("Set", "BackgroundColor", "?"), "16777215");
    EXPECT_EQ(saved.ReadString("Caption", "ForceHide", "?"), "1") << "no captions: the disabled box is unchecked";
    EXPECT_EQ(saved.ReadString("Set", "AutoRotate", "?"), "0");
    EXPECT_EQ(saved.ReadString("Caption", "CaptionSource", "?"), "3");
    EXPECT_FALSE(KeyExists()) << "no package: the registry is left alone";
}

TEST_F(DialogWindowTest, OkOfAPackagedScreensaverWritesTheUsersKey) {
    Open(kAuthorSettings, true);
    Click(Form::kEscKeyCheck);
    SetWindowTextW(C(Form::kIntervalEdit), L"12");
    Click(Form::kOkButton);
    Pump();
    ASSERT_TRUE(KeyExists());
    EXPECT_EQ(RegValue("OnlyEscKeyExit"), 1u);
    EXPECT_EQ(RegValue("ImageInterval"), 12u);
    EXPECT_EQ(RegValue("ImageSize"), 2u);
    EXPECT_EQ(RegValue("BackgroundColor"), 8388608u);
    EXPECT_EQ(RegValue("PlayMusic"), 1u) << "music present and PlayMusic true by default: the box was checked";
    EXPECT_EQ(RegValue("CaptionForceHide"), 0u) << "no captions: the disabled box stores ForceHide true";
}

// OK used to close the dialog having stored nothing when the settings file could not be written (a
// saver in a folder the user may not write to), and the user never knew. Now a message box names
// the file and the dialog stays open with the user's choices; the registry keeps its silent rule.
TEST_F(DialogWindowTest, OkThatCannotWriteTheSettingsFileSaysWhichAndStaysOpen) {
    Open(kAuthorSettings);
    const std::string path = state_.startup.settingsPath;
    ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = Saved();
    SetWindowTextW(C(Form::kIntervalEdit), L"25");
    {
        MessageBoxWatch watch;
        Click(Form::kOkButton);
        Pump();
        ASSERT_EQ(watch.boxes.size(), 1u);
        EXPECT_NE(watch.boxes[0].text.find(path), std::string::npos) << watch.boxes[0].text;
        EXPECT_EQ(watch.boxes[0].owner, form_->Handle());
    }
    ASSERT_NE(form_->Handle(), nullptr) << "the dialog stays open";
    EXPECT_TRUE(IsWindowVisible(form_->Handle()));
    EXPECT_EQ(TextOf(C(Form::kIntervalEdit)), "25") << "with the user's choices";
    EXPECT_EQ(Saved(), before);

    // Once the file may be written, OK stores and closes as always.
    ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL));
    {
        MessageBoxWatch watch;
        Click(Form::kOkButton);
        Pump();
        EXPECT_TRUE(watch.boxes.empty());
    }
    EXPECT_EQ(form_->Handle(), nullptr);
    EXPECT_NE(Saved().find("ImageInterval=25"), std::string::npos);

    // A packaged saver whose working folder has gone: the same message, and the user's key is written.
    form_.reset();
    SetUp();
    Open(kAuthorSettings, true);
    state_.startup.settingsPath = dir_.file("gone") + "\\unpacked.002";
    {
        MessageBoxWatch watch;
        Click(Form::kOkButton);
        Pump();
        ASSERT_EQ(watch.boxes.size(), 1u);
        EXPECT_NE(watch.boxes[0].text.find(state_.startup.settingsPath), std::string::npos) << watch.boxes[0].text;
    }
    EXPECT_NE(form_->Handle(), nullptr);
    EXPECT_TRUE(KeyExists());
}

TEST_F(DialogWindowTest, CancelCloseAndEscStoreNothing) {
    enum How { CancelButton, SystemMenuClose, EscKey };
    for (How how : {CancelButton, SystemMenuClose, EscKey}) {
        SetUp();
        Open(kAuthorSettings, true);
        const std::string before = Saved();
        Click(Form::kOriginalRadio);
        Click(Form::kEscKeyCheck);
        if (how == CancelButton) Click(Form::kCancelButton);
        if (how == SystemMenuClose) SendMessageW(form_->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        if (how == EscKey) {
            SetFocus(C(Form::kCancelButton));
            PostMessageW(C(Form::kCancelButton), WM_KEYDOWN, VK_ESCAPE, 0);
        }
        Pump();
        Pump();
        EXPECT_EQ(form_->Handle(), nullptr) << how;
        EXPECT_EQ(Saved(), before) << how;
        EXPECT_FALSE(KeyExists()) << how;
        EXPECT_EQ(Saved("unpacked.002"), "") << how;
        form_.reset();
    }
}

TEST_F(DialogWindowTest, EnterAndAltOPressOk) {
    for (int way = 0; way < 2; ++way) {
        SetUp();
        Open(kAuthorSettings);
        Click(Form::kOriginalRadio);
        if (way == 0) {
            SetFocus(C(Form::kIntervalEdit));  // Enter in an edit presses the default button
            PostMessageW(C(Form::kIntervalEdit), WM_KEYDOWN, VK_RETURN, 0);
        } else {
            PostMessageW(C(Form::kCancelButton), WM_SYSCHAR, 'o', 1 << 29);
        }
        Pump();
        Pump();
        EXPECT_EQ(form_->Handle(), nullptr) << way;
        EXPECT_NE(Saved().find("ImageSize=1"), std::string::npos) << way;
        form_.reset();
    }
}

TEST_F(DialogWindowTest, LinksOpenOnlyWebAndMailAddresses) {
    Bitmap24 banner(40, 10);
    banner.Fill(RGB(200, 30, 30));
    Result<std::string> png = EncodePng(banner);
    ASSERT_TRUE(png.ok());
    ASSERT_TRUE(WriteWholeFile(dir_.file("banner.png"), png.value()));
    Open("[Set]\r\nAuthor=Ann\r\nWebsite=http://ann.example\r\nScrEmail=ann@example.com\r\n"
         "Build_UseBanner=1\r\nBuild_BannerImage=banner.png\r\nBuild_BannerURL=shop.example\r\n");
    EXPECT_TRUE(IsWindowVisible(C(Form::kBannerImage)));
    ClickLabel(Form::kWebsiteLabel);
    ClickLabel(Form::kAuthorLabel);
    ClickLabel(Form::kBannerImage);
    ClickLabel(Form::kMakerWebsiteLabel);
    ASSERT_EQ(opened_.size(), 4u);
    EXPECT_EQ(opened_[0], "http://ann.example");
    EXPECT_EQ(opened_[1], "mailto:ann@example.com");
    EXPECT_EQ(opened_[2], "http://shop.example");
    EXPECT_EQ(opened_[3].rfind("http://", 0), 0u);

    form_.reset();
    SetUp();
    opened_.clear();
    Open("[Set]\r\nWebsite=file:///C:/windows/notepad.exe\r\n");
    ClickLabel(Form::kWebsiteLabel);
    EXPECT_TRUE(opened_.empty()) << "a link that is no web or mail address is not handed to the shell";
}

// The readme control's library is the system's own, although the search for a bare name meets
// another library of that name first (DecoyRichEdit, set up before any dialog of this program).
TEST_F(DialogWindowTest, ReadmeControlsLibraryComesFromTheSystemFolder) {
    Open("[Set]\r\n");
    HMODULE richEdit = GetModuleHandleW(L"msftedit.dll");
    ASSERT_NE(richEdit, nullptr);
    wchar_t path[MAX_PATH + 1] = {}, system[MAX_PATH + 1] = {};
    GetModuleFileNameW(richEdit, path, MAX_PATH);
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_TRUE(SameText(Utf8(path), Utf8(system) + "\\msftedit.dll")) << Utf8(path);
    wchar_t cls[64] = {};
    GetClassNameW(C(Form::kReadmeText), cls, 63);
    EXPECT_TRUE(SameText(Utf8(cls), Utf8(MSFTEDIT_CLASS))) << Utf8(cls);  // class names ignore case
}

// Another library under the rich edit's names, in a folder that the search for a bare library name
// visits before the system folder.
class DecoyRichEdit : public ::testing::Environment {
public:
    void SetUp() override {
        wchar_t program[MAX_PATH + 1] = {};
        GetModuleFileNameW(nullptr, program, MAX_PATH);
        std::wstring stand = program;
        stand = stand.substr(0, stand.find_last_of(L"\\/") + 1) + L"velmor_test_password.cpl";
        for (const char* name : {"msftedit.dll", "riched20.dll"})
            ASSERT_TRUE(CopyFileW(stand.c_str(), Wide(folder_.file(name)).c_str(), FALSE)) << name;
        ASSERT_TRUE(SetDllDirectoryW(Wide(folder_.folder()).c_str()));
    }
    void TearDown() override { SetDllDirectoryW(nullptr); }

private:
    testing::TempFolder folder_{"velmor-decoy"};
};

}  // namespace
}  // namespace velmor::win32

// ---- driver mode for tests/e2e/dialog.sh ----------------------------------------------------------
// "wintest_dialog drive <action>..." works the settings dialog of another process, found by its class
// name. Actions, done in order:
//   state            prints one line per control: Name checked|unchecked enabled|disabled, edits as
//                    Name=text, the colour box as BackcolorCb=<index>, the visible page's panel
//   click NAME       BM_CLICK on a button (OK and Cancel too)
//   interval N       types N into the interval edit; speed N likewise; black LIST the black monitors
//   color INDEX      selects a colour of the colour box
//   client           prints the dialog's client area as Client=WIDTHxHEIGHT
namespace velmor::win32 {
namespace {

struct NamedControl {
    const char* name;
    int id;
};
const NamedControl kControls[] = {
    {"OptimizationRadio", Form::kOptimizationRadio}, {"OriginalRadio", Form::kOriginalRadio},
    {"StretchRadio", Form::kStretchRadio},           {"NormalizeRadio", Form::kNormalizeRadio},
    {"RandomizeRadio", Form::kRandomizeRadio},       {"IntelliRadio", Form::kIntelliRadio},
    {"PlayMusicCheck", Form::kPlayMusicCheck},       {"CaptionCheck", Form::kCaptionCheck},
    {"MouseMoveCheck", Form::kMouseMoveCheck},       {"MousePressCheck", Form::kMousePressCheck},
    {"KeyboardCheck", Form::kKeyboardCheck},         {"ShowCursorCheck", Form::kShowCursorCheck},
    {"EscKeyCheck", Form::kEscKeyCheck},             {"BtnOK", Form::kOkButton},
    {"Button1", Form::kCancelButton},
};

// GetWindowText does not ask another process's controls; WM_GETTEXT does.
std::string ForeignText(HWND h) {
    wchar_t text[512] = {};
    SendMessageW(h, WM_GETTEXT, 511, reinterpret_cast<LPARAM>(text));
    return Utf8(text);
}

HWND FindControl(HWND dialog, int id) {
    if (HWND h = GetDlgItem(dialog, id)) return h;
    for (int panel : {Form::kOptionsPanel, Form::kExitConditionsPanel, Form::kReadmePanel})
        if (HWND p = GetDlgItem(dialog, panel))
            if (HWND h = GetDlgItem(p, id)) return h;
    return nullptr;
}

HWND ControlNamed(HWND dialog, const std::string& name) {
    for (const NamedControl& c : kControls)
        if (name == c.name) return FindControl(dialog, c.id);
    return nullptr;
}

int Drive(int argc, char** argv) {
    // The dialog is shown once FormShow has filled its controls.
    HWND dialog = nullptr;
    for (int i = 0; i < 200; ++i) {
        dialog = FindWindowW(Wide(Form::kClassName).c_str(), nullptr);
        if (dialog && IsWindowVisible(dialog)) break;
        dialog = nullptr;
        Sleep(100);
    }
    if (!dialog) return 3;
    for (int i = 2; i < argc; ++i) {
        const std::string action = argv[i];
        if (action == "state") {
            std::printf("Title=%s\n", TextOf(dialog).c_str());
            for (const NamedControl& c : kControls) {
                HWND h = FindControl(dialog, c.id);
                std::printf("%s %s %s\n", c.name, Checked(h) ? "checked" : "unchecked",
                            IsWindowEnabled(h) ? "enabled" : "disabled");
            }
            std::printf("IntervalEdit=%s\n", ForeignText(FindControl(dialog, Form::kIntervalEdit)).c_str());
            std::printf("SpeedEdit=%s\n", ForeignText(FindControl(dialog, Form::kSpeedEdit)).c_str());
            std::printf("MonitorsBlackEdit=%s\n", ForeignText(FindControl(dialog, Form::kMonitorsBlackEdit)).c_str());
            std::printf("BackcolorCb=%d\n",
                        static_cast<int>(SendMessageW(FindControl(dialog, Form::kBackcolorCb), CB_GETCURSEL, 0, 0)));
            for (int panel : {Form::kOptionsPanel, Form::kExitConditionsPanel, Form::kReadmePanel})
                if (IsWindowVisible(GetDlgItem(dialog, panel))) std::printf("Page=%d\n", panel - Form::kOptionsPanel);
        } else if (action == "click" && i + 1 < argc) {
            HWND h = ControlNamed(dialog, argv[++i]);
            if (!h) return 4;
            // OK and Cancel close the dialog: post, so the driver does not wait on a closing window.
            if (GetDlgCtrlID(h) == IDOK || GetDlgCtrlID(h) == IDCANCEL)
                PostMessageW(h, BM_CLICK, 0, 0);
            else
                SendMessageW(h, BM_CLICK, 0, 0);
        } else if ((action == "interval" || action == "speed" || action == "black") && i + 1 < argc) {
            HWND h = FindControl(dialog, action == "interval" ? Form::kIntervalEdit
                                         : action == "speed"  ? Form::kSpeedEdit
                                                              : Form::kMonitorsBlackEdit);
            SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(argv[++i]).c_str()));
        } else if (action == "client") {
            RECT client{};
            GetClientRect(dialog, &client);
            std::printf("Client=%ldx%ld\n", client.right, client.bottom);
        } else if (action == "color" && i + 1 < argc) {
            SendMessageW(FindControl(dialog, Form::kBackcolorCb), CB_SETCURSEL, std::atoi(argv[++i]), 0);
        } else {
            return 2;
        }
    }
    return 0;
}

}  // namespace
}  // namespace velmor::win32

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "drive") {
        int rc = velmor::win32::Drive(argc, argv);
        std::fflush(stdout);
        return rc;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new velmor::win32::DecoyRichEdit);
    return RUN_ALL_TESTS();
}
