/*
 * Runs the settings dialog as a top-level window built from Win32 controls. Create registers the
 * window classes, builds the controls at design coordinates, scales them to the monitor and fills
 * them from the view that FormShow computes. From then on messages drive it: the page panels pass
 * their controls' commands, notifications and drawing requests to the form's HandleMessage, which
 * hands them to the matching method. ReadChoices turns the controls back into a DialogChoices,
 * which OkClicked stores. The layout rests on placed_, whose design rectangles and font roles let
 * ApplyScale redo it at another resolution.
 */
#include "settings/win32/settings_dialog.h"

#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "core/ini_store.h"
#include "core/startup_state.h"
#include "picture/codecs.h"
#include "picture/picture_caption.h"
#include "platform/win32/ansi_code_page.h"
#include "platform/win32/registry.h"
#include "platform/win32/unicode.h"
#include "platform/win32/window_proc.h"
#include "settings/monitor_settings.h"
#include "settings/saver_setting.h"

namespace velmor::win32 {

// The registered window class keeps its own name, independent of the C++ class; whatever looks the
// window up by class must use this string.
const char* const SettingsDialog::kClassName = "TDistributeConfigForm";
// Stands in as the window title when the view brings none, and heads the message box that
// OkClicked shows when saving fails.
const char* const SettingsDialog::kCaption = "Razud Adeda Setting";

namespace {

// Class of the three page panels. Its procedure leads to PanelMessage, so a panel must be created
// with the dialog's pointer, as CreatePanel does.
const wchar_t kPanelClass[] = L"VelmorDialogPanel";
// The design: places in the pixels of the dialog font at 96 dots per inch, whose dialog base units
// are these.
const int kDesignDpi = 96;
const int kDesignBaseX = 6;
const int kDesignBaseY = 13;
// Client size in design units. ApplyScale turns it into pixels and adds the frame, so a control
// placed beyond 503 x 350 would be cut off at every resolution.
const int kClientWidth = 503;
const int kClientHeight = 350;
// Shape1, the banner's frame and place.
const RECT kBannerRect{18, 14, 18 + 468, 14 + 60};
// A COLORREF keeps red in its lowest byte: 8421440 is hex 808040, so red 64, green 128, blue 128.
const COLORREF kBannerFrameColor = 8421440;
const COLORREF kLinkColor = 16725815;
const COLORREF kGrey = RGB(128, 128, 128);
// The flat controls' border colour.
const COLORREF kFlatBorderColor = 9408399;

// A font of the design's pixel height at 96 dots per inch, at the given resolution.
UniqueFont MakeFont(const wchar_t* face, int designPixels, bool underline, int dpi) {
    // The negative height asks for the height of the characters without the internal leading; a
    // positive one would mean the whole cell and give smaller letters. MulDiv rounds to the
    // nearest pixel: 11 design pixels at 120 dots per inch are 13.75, so the font is asked for at
    // -14.
    return UniqueFont(CreateFontW(-MulDiv(designPixels, dpi, kDesignDpi), 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, face));
}

// Dialog base units of a font, as the system's dialog manager takes them: the average width of the
// 52 Latin letters, rounded, and the character cell's height.
SIZE DialogBaseUnits(HFONT font) {
    const WindowDc screen(nullptr);
    const ScopedSelect select(screen.get(), font);
    TEXTMETRICW metrics{};
    SIZE letters{};
    static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Any failed or empty measurement yields the design's own units, which makes ScaleX and ScaleY
    // the identity. A zero passed on from here would collapse every control to nothing.
    if (!select.ok() || !GetTextMetricsW(screen.get(), &metrics) ||
        !GetTextExtentPoint32W(screen.get(), kLetters, 52, &letters) || letters.cx <= 0 || metrics.tmHeight <= 0)
        return SIZE{kDesignBaseX, kDesignBaseY};
    // Halving after adding one rounds the average over 52 letters to the nearest whole pixel. A
    // total of 312 gives 12, then 13 / 2 = 6; a total of 338, an average of 6.5, gives 13, then 14
    // / 2 = 7.
    return SIZE{(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

// The resolution of the monitor the window is on (per-monitor aware); the system's where the
// system cannot tell per window.
int WindowDpi(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up by name because a system without this function would refuse to start a program
    // that imports it directly. The static keeps the answer, null included, so the lookup happens
    // once.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    // Zero is the function's answer for a window it does not accept, so it counts as no answer and
    // the screen's resolution is taken instead.
    if (getDpiForWindow != nullptr)
        if (const UINT dpi = getDpiForWindow(hwnd); dpi > 0) return static_cast<int>(dpi);
    // The last resort after the screen's own value is 96, at which the fonts come out at their
    // design size.
    const WindowDc screen(nullptr);
    const int dpi = screen.ok() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : kDesignDpi;
}

std::string WindowText(HWND hwnd) {
    // The length leaves out the terminator, hence the buffer of n + 1 and the cut back to n before
    // conversion. An empty control gives a buffer of one character and an empty result.
    const int n = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    return Utf8(text);
}

// Both helpers go through messages, so they work alike for check boxes and radio buttons. A null
// handle reads as unchecked, because SendMessageW then returns 0.
bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void SetChecked(HWND button, bool checked) {
    SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The readme as the edit shows it: read like the settings file, UTF-8 when the bytes are valid UTF-8
// (a byte-order mark is dropped), else the system's ANSI code page, as the builder wrote it.
std::wstring ReadmeToWide(const std::string& bytes) { return Wide(DecodeTextFile(bytes, SystemAnsiCodePage()).text); }

// A library of the system, loaded from the system folder by its full path: a file of the same name
// beside the program or in the current folder is never taken for it.
bool LoadSystemLibrary(const wchar_t* name) {
    wchar_t folder[MAX_PATH + 1] = {};
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    // On success the length excludes the terminator; when the buffer is too short the call returns
    // the size it needs, which is larger than the buffer. Both that and zero must stop here, or
    // the path would be built from an unfilled buffer.
    if (n == 0 || n > MAX_PATH) return false;
    const std::wstring path = std::wstring(folder, n) + L"\\" + name;
    // The module handle is dropped on purpose of use: the library has to stay loaded as long as
    // windows of the edit class it registers can exist. The flag makes the library's own
    // dependencies resolve from its folder rather than from the program's.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) != nullptr;
}

// A rich edit in plain-text mode where the system has one; a multi-line edit otherwise.
const wchar_t* ReadmeEditClass() {
    // Decided on the first call and kept, so CreateControls gets the same class when it creates
    // the control and when it then asks whether that is a rich edit. The newer library is tried
    // first; a machine with neither still shows the readme in a plain edit.
    static const wchar_t* cls = [] {
        if (LoadSystemLibrary(L"msftedit.dll")) return MSFTEDIT_CLASS;
        if (LoadSystemLibrary(L"riched20.dll")) return RICHEDIT_CLASSW;
        return WC_EDITW;
    }();
    return cls;
}

}  // namespace

// Binds the state only. No window exists until Create succeeds.
SettingsDialog::SettingsDialog(SaverState& state) : state_(state) {}

// The window has to go here, while the derived object is still whole: destroying it sends
// messages, and once the base destructor runs, the HandleMessage override and the members it uses
// are gone. The test covers a dialog that was never created or is already closed.
SettingsDialog::~SettingsDialog() {
    if (Handle()) DestroyWindow(Handle());
}

bool SettingsDialog::Create() {
    // Static because registry_ keeps a pointer to it long after this call has returned; OkClicked
    // uses it when the user finally presses OK.
    static Win32RegistryStore registry;
    return Create(registry, [](const std::string& address) {
        // The null verb asks the shell for the default action of the address. OpenAddress has
        // already filtered what arrives here.
        ShellExecuteW(nullptr, nullptr, Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    });
}

// The order matters: the classes before the windows, the controls before ApplyScale gives them
// fonts and places, the scaling before the window is centred, and all of that before ShowView
// writes into the controls. The window is shown last, so the user sees it finished. False means
// that a class could not be registered or the form could not be created.
bool SettingsDialog::Create(RegistryStore& registry, ShellOpener shellOpen) {
    registry_ = &registry;
    shellOpen_ = std::move(shellOpen);
    // Makes the tab, up-down and tooltip classes available; the bar classes are the ones that
    // include tooltips. CreateControls needs them, so this comes first.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);

    WindowClassOptions options;
    options.background = GetSysColorBrush(COLOR_BTNFACE);
    if (!RegisterFormClass(kClassName, options)) return false;
    WNDCLASSEXW panel{};
    panel.cbSize = sizeof panel;
    panel.lpfnWndProc = &BoundWindowProc<SettingsDialog, &SettingsDialog::PanelMessage>;
    panel.hInstance = GetModuleHandleW(nullptr);
    panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panel.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    panel.lpszClassName = kPanelClass;
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // Registering a class name twice in one process fails, so an existing registration is
    // accepted. Without this test, a second dialog in the same process could not be created.
    if (!GetClassInfoExW(panel.hInstance, kPanelClass, &existing) && !RegisterClassExW(&panel)) return false;

    // WS_CLIPCHILDREN keeps the form's background from being painted over its controls.
    // WS_EX_CONTROLPARENT, set here and on the panels, lets Tab reach controls nested in a page.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    if (!CreateFormWindow(kClassName, kCaption, style, exStyle, 0, 0, kClientWidth, kClientHeight, nullptr)) return false;
    CreateControls();
    // Laid out for the monitor the window is on; then centred on the screen at its final size.
    ApplyScale(WindowDpi(Handle()));
    // Measured again because ApplyScale has just changed the size. On a screen 1920 wide, a window
    // 509 wide goes to (1920 - 509) / 2 = 705.
    RECT r{};
    GetWindowRect(Handle(), &r);
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // FormShow gets LoadBanner as a callback, so the model can learn whether a picture loads
    // without knowing how it is decoded or kept. The picture lands in banner_, and the view must
    // be complete before ShowView reads it.
    view_ = FormShow(state_, [this](const std::string& path) { return LoadBanner(path); });
    ShowView();

    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    SetFocus(Control(kCancelButton));  // Cancel is the active control at open
    return true;
}

// GetDlgItem looks at direct children only, and the controls live either on the form or on one of
// the panels, so both levels are searched. Identifiers must therefore be unique across the pages,
// not just within one. Panels not created yet are passed over, and an unknown identifier gives
// null.
HWND SettingsDialog::Control(int id) const {
    HWND direct = GetDlgItem(Handle(), id);
    if (direct) return direct;
    for (HWND panel : panels_)
        if (HWND h = panel ? GetDlgItem(panel, id) : nullptr) return h;
    return nullptr;
}

HWND SettingsDialog::AddControl(HWND parent, const wchar_t* cls, const std::string& text, DWORD style,
                                       DWORD exStyle, int x, int y, int w, int h, int id, FontRole font) {
    // The design coordinates go in unscaled; ApplyScale moves the control to its real place
    // afterwards. For a child window the menu argument carries the control identifier.
    HWND hwnd = CreateWindowExW(exStyle, cls, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // Being in placed_ is what makes a control follow the font and the resolution. The size is
    // stored as edges, so 28, 24, 228, 26 becomes 28, 24, 256, 50, and controls that share an edge
    // in the design still share it after rounding.
    if (hwnd) placed_.push_back(Placed{hwnd, RECT{x, y, x + w, y + h}, font});
    return hwnd;
}

HWND SettingsDialog::CreatePanel(int id) {
    // The page area of the page control (468 x 220 at 17,85, tabs on top): each page's lowered
    // panel of 460 x 192 fills it.
    const RECT page{17 + 4, 85 + 24, 17 + 4 + 460, 85 + 24 + 192};
    // Created without WS_VISIBLE, since SelectPage decides which panel shows. The last argument
    // hands the dialog to the panel's window procedure.
    HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_CLIPSIBLINGS, page.left,
                                 page.top, page.right - page.left, page.bottom - page.top, Handle(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), this);
    if (panel) placed_.push_back(Placed{panel, page, FontRole::Dialog});
    return panel;
}

// Both axes scale by the measured font, not by the raw resolution, so texts keep fitting their
// controls. With base units of 8 x 16, the client width 503 becomes 503 * 8 / 6 = 671 and the
// height 350 becomes 350 * 16 / 13 = 431, each rounded to the nearest pixel.
int SettingsDialog::ScaleX(int designX) const { return MulDiv(designX, base_.cx, kDesignBaseX); }
int SettingsDialog::ScaleY(int designY) const { return MulDiv(designY, base_.cy, kDesignBaseY); }
RECT SettingsDialog::Scaled(const RECT& d) const {
    return RECT{ScaleX(d.left), ScaleY(d.top), ScaleX(d.right), ScaleY(d.bottom)};
}

// The handles change with every ApplyScale, so callers should keep the role and ask again rather
// than hold on to a handle. Before the first ApplyScale there are no fonts to return.
HFONT SettingsDialog::FontFor(FontRole font) const {
    switch (font) {
        case FontRole::Title: return titleFont_.get();
        case FontRole::Link: return linkFont_.get();
        case FontRole::GreyLink: return greyLinkFont_.get();
        case FontRole::Dialog: break;
    }
    return font_.get();
}

// Recording the role is what makes the change last: sending the font alone would hold only until
// the next ApplyScale, which sets every font from placed_.
void SettingsDialog::SetFontRole(HWND control, FontRole font) {
    for (Placed& p : placed_)
        if (p.hwnd == control) p.font = font;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(font)), TRUE);
}

void SettingsDialog::ApplyScale(int dpi) {
    // The old fonts end up in these locals and die at the end, once every control shows a new one.
    UniqueFont font = MakeFont(L"MS Sans Serif", 11, false, dpi);
    UniqueFont title = MakeFont(L"Comic Sans MS", 19, false, dpi);
    UniqueFont link = MakeFont(L"MS Sans Serif", 12, true, dpi);
    UniqueFont greyLink = MakeFont(L"MS Sans Serif", 11, true, dpi);
    std::swap(font_, font);
    std::swap(titleFont_, title);
    std::swap(linkFont_, link);
    std::swap(greyLinkFont_, greyLink);
    dpi_ = dpi;
    // Must come after the swap, to measure the new dialog font, and before the loop, because
    // Scaled and every later ScaleX or ScaleY depend on it.
    base_ = DialogBaseUnits(font_.get());
    // Each place is computed from the design rectangle, not from the control's present one, so
    // rounding errors do not add up when the window moves between monitors. It also undoes what
    // PlaceLinks did to the labels, which is why that has to run again afterwards.
    for (const Placed& p : placed_) {
        SendMessageW(p.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(p.font)), FALSE);
        const RECT r = Scaled(p.design);
        SetWindowPos(p.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A fixed owner-drawn list asks for its item height only when it is created, so a new scale
    // has to be pushed. Index -1 sets the closed field, index 0 the height shared by all items.
    for (int id : {kBackcolorCb}) {
        SendMessageW(Control(id), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), ScaleY(16));
        SendMessageW(Control(id), CB_SETITEMHEIGHT, 0, ScaleY(16));
    }
    // The window keeps its frame and takes the client area of the design at these units.
    RECT window{}, client{};
    // Window size minus client size is the frame, whatever the system makes it. A window 509 wide
    // with a client area of 503 has 6 pixels of frame, and these are added to the scaled client
    // width.
    GetWindowRect(Handle(), &window);
    GetClientRect(Handle(), &client);
    SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left - client.right + ScaleX(kClientWidth),
                 window.bottom - window.top - client.bottom + ScaleY(kClientHeight),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(Handle(), nullptr, TRUE);
}

// Takes only the position from the system's suggestion. The size comes from ApplyScale, because
// font units are whole pixels and need not grow in exact proportion to the resolution.
LRESULT SettingsDialog::OnDpiChanged(int dpi, const RECT& suggested) {
    ApplyScale(dpi);
    // ApplyScale has put the links back at their design places and given them new fonts, so they
    // must be measured and aligned afresh.
    PlaceLinks();
    SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

void SettingsDialog::CreateSpinEdit(HWND panel, int editId, int spinId, int x, int y, int minValue,
                                           int maxValue) {
    // Edit and arrows share the spin edit's 65 x 20.
    const int arrows = 16;
    // ES_NUMBER stops letters from being typed, but not text from being pasted, nor a number
    // outside the range. That is why ReadChoices passes the text through SpinEditValue together
    // with the limits.
    HWND edit = AddControl(panel, WC_EDITW, "", WS_TABSTOP | WS_GROUP | ES_NUMBER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                           x, y, 65 - arrows, 20, editId);
    // UDS_SETBUDDYINT makes the arrows write their position into the edit, so ShowView sets only
    // the position. UDS_NOTHOUSANDS keeps that text plain digits, which ReadChoices reads back. No
    // alignment style is given, so the edit keeps its width: at x = 344 the edit spans 344 to 393
    // and the arrows 393 to 409.
    HWND spin = AddControl(panel, UPDOWN_CLASSW, "", UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0,
                           x + 65 - arrows, y, arrows, 20, spinId);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(minValue), static_cast<LPARAM>(maxValue));
}

void SettingsDialog::AddHint(HWND control, const std::string& text) {
    // Hints need the tooltip window, so calls made before CreateControls has created it do
    // nothing.
    if (!tooltip_ || !control) return;
    std::wstring wide = Wide(text);
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    // The tool is identified by the control's own handle, and the tooltip watches that control's
    // mouse messages itself, so the form has none to relay.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = Handle();
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = wide.data();
    // Removing the old tool first lets the method be called again for the same control without
    // leaving two hints. An empty text thus just removes the hint.
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    if (!text.empty()) SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

// Creates every control with its fixed text and leaves the rest to ShowView. The order of creation
// is also the order in which Tab and the arrow keys walk through the controls, so moving a line
// here changes the keyboard navigation.
void SettingsDialog::CreateControls() {
    HWND form = Handle();
    // SS_NOTIFY is needed for clicks, hints and the hand cursor, since a static control without it
    // lets the mouse through. SS_OWNERDRAW sends the drawing to DrawLabel.
    const DWORD label = SS_OWNERDRAW | SS_NOTIFY | SS_NOPREFIX;
    // The banner first, so the labels lie above it unless it is brought to the front.
    AddControl(form, WC_STATICW, "", SS_OWNERDRAW | SS_NOTIFY, 0, 18, 14, 468, 60, kBannerImage);
    // Stays hidden until ShowView finds that the view has a banner to show.
    ShowWindow(Control(kBannerImage), SW_HIDE);
    AddControl(form, WC_STATICW, "", label, 0, 28, 24, 228, 26, kTitleLabel, FontRole::Title);
    AddControl(form, WC_STATICW, "", label, 0, 419, 36, 57, 13, kAuthorLabel);
    AddControl(form, WC_STATICW, "", label, 0, 370, 51, 106, 13, kWebsiteLabel, FontRole::Link);
    AddControl(form, WC_STATICW, "- Powered by", label, 0, 30, 322, 62, 13, kPoweredByLabel);
    AddControl(form, WC_STATICW, kMakerWebsite, label, 0, 95, 322, 75, 13, kMakerWebsiteLabel, FontRole::GreyLink);

    // The pages' panels lie above the tab control (siblings made earlier are higher in the z-order),
    // which clips itself against them.
    panels_[0] = CreatePanel(kOptionsPanel);
    panels_[1] = CreatePanel(kExitConditionsPanel);
    panels_[2] = CreatePanel(kReadmePanel);
    AddControl(form, WC_TABCONTROLW, "", WS_TABSTOP | WS_GROUP | WS_CLIPSIBLINGS, 0, 17, 85, 468, 220, kPageTabs);

    // "Options": image size, image order, then the transition settings and the two boxes.
    HWND p = panels_[0];
    const DWORD group = BS_GROUPBOX | WS_GROUP;
    // WS_GROUP on the first button starts a set, and the next control with WS_GROUP ends it.
    // Within the set, checking one radio button clears the others and the arrow keys move between
    // them; without the mark, the size and the sequence buttons would clear each other.
    const DWORD firstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
    AddControl(p, WC_BUTTONW, "Image Size", group, 0, 20, 11, 161, 83, kImageSizeGroup);
    AddControl(p, WC_BUTTONW, "Optimization", firstRadio, 0, 28, 31, 140, 17, kOptimizationRadio);
    AddControl(p, WC_BUTTONW, "Original Size", BS_AUTORADIOBUTTON, 0, 28, 50, 140, 17, kOriginalRadio);
    AddControl(p, WC_BUTTONW, "Stretch to Screen", BS_AUTORADIOBUTTON, 0, 28, 69, 140, 17, kStretchRadio);
    AddControl(p, WC_BUTTONW, "Image Sequence", group, 0, 20, 102, 161, 78, kImageSequenceGroup);
    AddControl(p, WC_BUTTONW, "In Order", firstRadio, 0, 28, 121, 140, 17, kNormalizeRadio);
    AddControl(p, WC_BUTTONW, "Shuffle", BS_AUTORADIOBUTTON, 0, 28, 138, 140, 17, kRandomizeRadio);
    AddControl(p, WC_BUTTONW, "Intelligent Random", BS_AUTORADIOBUTTON, 0, 28, 155, 140, 17, kIntelliRadio);
    AddControl(p, WC_BUTTONW, "Transition Setting", group, 0, 204, 11, 237, 103, kTransitionGroup);
    AddControl(p, WC_STATICW, "Background Color: ", SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, 226, 34, 105, 13, kBackgroundColorLabel);
    AddControl(p, WC_STATICW, "Redraw interval (sec):", SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, 226, 62, 112, 13, kIntervalLabel);
    AddControl(p, WC_STATICW, "Transition Speed:", SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, 226, 87, 100, 13, kSpeedLabel);
    // A drop-down list's height includes its open list: 22 for the closed field and 200 for the
    // list. The strings are kept by the control, but DrawColorItem takes names and colours from
    // colors_, so the list must stay unsorted.
    HWND colors = AddControl(p, WC_COMBOBOXW, "",
                             WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             0, 332, 30, 77, 22 + 200, kBackcolorCb);
    SendMessageW(colors, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 16);
    SendMessageW(colors, CB_SETITEMHEIGHT, 0, 16);
    CreateSpinEdit(p, kIntervalEdit, kIntervalSpin, 344, 58, kIntervalMin, kIntervalMax);
    CreateSpinEdit(p, kSpeedEdit, kSpeedSpin, 344, 84, kSpeedMin, kSpeedMax);
    AddControl(p, WC_BUTTONW, "Play background music", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0, 216, 126, 200, 17,
               kPlayMusicCheck);
    // The caption box leaves room for its source list on the same line, which ends at the right
    // edge of the transition group; the upright box takes the next line of the column.
    AddControl(p, WC_BUTTONW, "Show Image Caption", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 216, 146, 136, 17, kCaptionCheck);
    HWND sources = AddControl(p, WC_COMBOBOXW, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 354, 144, 87,
                              21 + 100, kCaptionSourceCb);
    // The position in the list is the stored value: ReadChoices casts the selected index straight
    // to captionSource. The names must keep the order of those values, and the list must not be
    // sorted.
    for (const char* name : kCaptionSourceNames)
        SendMessageW(sources, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    AddControl(p, WC_BUTTONW, "Turn photos upright", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 216, 166, 200, 17,
               kAutoRotateCheck);

    // "Exit Conditions".
    p = panels_[1];
    const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    AddControl(p, WC_BUTTONW, "Saver Exit Conditions", group, 0, 20, 11, 255, 96, kExitConditionsGroup);
    AddControl(p, WC_BUTTONW, "Mouse Move Event", check | WS_GROUP, 0, 40, 32, 220, 17, kMouseMoveCheck);
    AddControl(p, WC_BUTTONW, "Mouse Button Press", check, 0, 40, 56, 220, 17, kMousePressCheck);
    AddControl(p, WC_BUTTONW, "Keyboard Button Press", check, 0, 40, 80, 220, 17, kKeyboardCheck);
    // A button's text treats a single ampersand as a shortcut mark; the doubled one shows as one
    // character.
    AddControl(p, WC_BUTTONW, "Show mouse cursor && Ignore mouse events", check, 0, 32, 123, 257, 17, kShowCursorCheck);
    AddControl(p, WC_BUTTONW, "Exit only when press ESC key ", check, 0, 32, 148, 257, 17, kEscKeyCheck);
    // The monitors beside the exit conditions: what they show, pictures by shape, the black ones.
    AddControl(p, WC_BUTTONW, "Monitors", group, 0, 296, 11, 145, 120, kMonitorsGroupBox);
    HWND modes = AddControl(p, WC_COMBOBOXW, "", WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 304, 30,
                            129, 21 + 80, kMonitorModeCb);
    // As with the caption sources, the index chosen here becomes monitorMode unchanged, so the
    // order of the names is part of the stored format.
    for (const char* name : kMonitorModeNames)
        SendMessageW(modes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    AddControl(p, WC_BUTTONW, "Pictures fit their shape", check, 0, 304, 58, 129, 17, kMonitorShapeCheck);
    AddControl(p, WC_STATICW, "Black monitors (2,3):", SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, 304, 84, 129, 13,
               kMonitorsBlackLabel);
    AddControl(p, WC_EDITW, "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 304, 100, 129, 21, kMonitorsBlackEdit);

    // "Readme": the author's text, inside the panel's bevel and border.
    p = panels_[2];
    // The text can be typed over, but ReadChoices does not read this control, so such changes are
    // never stored.
    HWND memo = AddControl(p, ReadmeEditClass(), "",
                           WS_TABSTOP | WS_GROUP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                           0, 3, 3, 460 - 6, 192 - 6, kReadmeText);
    // A rich edit accepts a change of text mode only while it is empty, so this has to happen
    // before ShowView fills in the readme. A plain edit does not know the message.
    if (std::wstring(ReadmeEditClass()) != WC_EDITW) SendMessageW(memo, EM_SETTEXTMODE, TM_PLAINTEXT, 0);

    AddControl(form, WC_BUTTONW, "&OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 319, 315, 73, 25, kOkButton);
    AddControl(form, WC_BUTTONW, "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, 401, 315, 73, 25, kCancelButton);

    // Owned by the form and so destroyed with it. It is not in placed_, as it sizes itself to its
    // text. TTS_NOPREFIX keeps ampersands in addresses visible.
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    AddHint(Control(kIntelliRadio), "Show all images in random order");
    AddHint(Control(kMakerWebsiteLabel), kMakerWebsite);
}

bool SettingsDialog::LoadBanner(const std::string& path) {
    Result<Bitmap24> picture = DecodePictureFile(path);
    // An unreadable or empty picture leaves banner_ as it was, and false tells the model that
    // there is nothing to show.
    if (!picture || picture->Empty()) return false;
    banner_ = std::move(picture.value());
    return true;
}

// Copies the view into the controls. Texts, fonts and check marks are set first, because the
// closing steps depend on them: ShowCursorCheckClick reads the boxes back, and PlaceLinks measures
// the labels as they will be drawn.
void SettingsDialog::ShowView() {
    const SettingsDialogView& v = view_;
    const DialogChoices& c = v.choices;

    // Tabs only for the visible pages; a hidden tab's page can still be the one shown.
    HWND tabs = Control(kPageTabs);
    const std::pair<bool, DialogPage> pages[] = {{v.optionsTabVisible, DialogPage::Options},
                                                 {v.exitTabVisible, DialogPage::ExitConditions},
                                                 {v.readmeTabVisible, DialogPage::Readme}};
    const char* const names[] = {"Options", "Exit Conditions", "Readme"};
    for (const auto& [visible, page] : pages) {
        if (!visible) continue;
        // The page's number picks its name here and its panel in SelectPage, so the names, panels_
        // and the DialogPage values must stay in the same order.
        std::wstring name = Wide(names[static_cast<int>(page)]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = name.data();
        // Tab and tabPages_ entry are added together, so the tab's index finds its page. With the
        // options tab hidden, tab 0 is the exit conditions and tab 1 the readme, although their
        // page numbers are different.
        SendMessageW(tabs, TCM_INSERTITEMW, tabPages_.size(), reinterpret_cast<LPARAM>(&item));
        tabPages_.push_back(page);
    }

    SetWindowTextW(Handle(), Wide(v.windowTitle.empty() ? kCaption : v.windowTitle).c_str());
    SetWindowTextW(Control(kTitleLabel), Wide(v.title).c_str());
    SetWindowTextW(Control(kAuthorLabel), Wide(v.author.caption).c_str());
    SetWindowTextW(Control(kWebsiteLabel), Wide(v.website.caption).c_str());
    SetWindowTextW(Control(kReadmeText), ReadmeToWide(v.readme).c_str());

    SetChecked(Control(kOptimizationRadio), c.optimization);
    SetChecked(Control(kOriginalRadio), c.original);
    SetChecked(Control(kStretchRadio), c.stretch);
    SetChecked(Control(kNormalizeRadio), c.normalize);
    SetChecked(Control(kRandomizeRadio), c.randomize);
    SetChecked(Control(kIntelliRadio), c.intelli);

    // The list items are added in the order of colors_, and both DrawColorItem and ReadChoices use
    // the item number as an index into it. If the stored colour occurs twice, the later entry ends
    // up selected; if it does not occur, nothing is selected and ReadChoices falls back to the
    // view's colour.
    colors_ = DialogColorList(c.backColor);
    HWND combo = Control(kBackcolorCb);
    for (size_t i = 0; i < colors_.size(); ++i) {
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(colors_[i].name).c_str()));
        if (colors_[i].color == c.backColor) SendMessageW(combo, CB_SETCURSEL, i, 0);
    }
    // Setting the position also writes the number into the edit. A value outside the range given
    // to CreateSpinEdit is drawn to the nearest limit.
    SendMessageW(Control(kIntervalSpin), UDM_SETPOS32, 0, c.interval);
    SendMessageW(Control(kSpeedSpin), UDM_SETPOS32, 0, c.speed);

    EnableWindow(Control(kPlayMusicCheck), c.playMusicEnabled);
    SetChecked(Control(kPlayMusicCheck), c.playMusic);
    EnableWindow(Control(kCaptionCheck), c.captionEnabled);
    SetChecked(Control(kCaptionCheck), c.caption);
    // The source list has no enabled state of its own in the choices; it follows the caption box.
    EnableWindow(Control(kCaptionSourceCb), c.captionEnabled);
    SendMessageW(Control(kCaptionSourceCb), CB_SETCURSEL, c.captionSource, 0);
    SetChecked(Control(kAutoRotateCheck), c.autoRotate);
    SendMessageW(Control(kMonitorModeCb), CB_SETCURSEL, c.monitorMode, 0);
    SetChecked(Control(kMonitorShapeCheck), c.monitorShape);
    SetWindowTextW(Control(kMonitorsBlackEdit), Wide(c.monitorsBlack).c_str());
    SetChecked(Control(kMouseMoveCheck), c.mouseMove);
    SetChecked(Control(kMousePressCheck), c.mousePress);
    SetChecked(Control(kKeyboardCheck), c.keyboard);
    SetChecked(Control(kShowCursorCheck), c.showCursor);
    SetChecked(Control(kEscKeyCheck), c.escKey);
    // Runs once without a click so that the exit boxes start out enabled or disabled to match the
    // marks just set.
    ShowCursorCheckClick();

    ShowWindow(Control(kMakerWebsiteLabel), v.poweredByVisible ? SW_SHOW : SW_HIDE);
    ShowWindow(Control(kPoweredByLabel), v.poweredByVisible ? SW_SHOW : SW_HIDE);

    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, v.hintPauseMs);
    AddHint(Control(kWebsiteLabel), v.website.hint);
    if (v.author.link) {
        // Has to precede PlaceLinks, since the link font is wider or narrower than the dialog font
        // and the label is fitted to its text.
        SetFontRole(Control(kAuthorLabel), FontRole::Link);
        AddHint(Control(kAuthorLabel), v.author.hint);
    }

    HWND banner = Control(kBannerImage);
    if (v.bannerVisible) {
        // Raised to the top, the banner covers the labels within its area. Otherwise the labels
        // stay readable and paint the part of the picture beneath them themselves.
        if (v.bannerOnTop) SetWindowPos(banner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        AddHint(banner, v.bannerHint);
        ShowWindow(banner, SW_SHOW);
    }
    // From here on the texts and fonts are final, so the labels can be measured.
    PlaceLinks();
    SelectPage(v.activePage);
}

// Sizes a label to its text in its own font and leaves its top left corner where it is. Without a
// device context the label keeps its size.
void SettingsDialog::FitLabel(HWND label) {
    SIZE size{};
    {
        const WindowDc dc(label);
        if (!dc.ok()) return;
        const ScopedSelect select(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
        const std::wstring text = Wide(WindowText(label));
        GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    }
    RECT r{};
    GetWindowRect(label, &r);
    // The rectangle comes in screen coordinates, while a child window is placed in those of its
    // parent. Mapping two points converts both corners in one call.
    MapWindowPoints(nullptr, GetParent(label), reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(label, nullptr, r.left, r.top, size.cx, std::max<LONG>(ScaleY(13), size.cy),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void SettingsDialog::PlaceLinks() {
    HWND author = Control(kAuthorLabel);
    HWND website = Control(kWebsiteLabel);
    FitLabel(author);
    FitLabel(website);
    // The powered-by line: the maker's address follows its lead-in, however wide the font draws it.
    HWND lead = Control(kPoweredByLabel);
    HWND maker = Control(kMakerWebsiteLabel);
    FitLabel(lead);
    FitLabel(maker);
    RECT leadRect{};
    GetWindowRect(lead, &leadRect);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&leadRect), 2);
    // The address starts 3 units after the lead-in, but never left of its design place at 95. At
    // the design scale, a lead-in from 30 with a width of 60 ends at 90 and gives 95; a width of
    // 70 ends at 100 and gives 103.
    SetWindowPos(maker, nullptr, std::max<LONG>(ScaleX(95), leadRect.right + ScaleX(3)), ScaleY(322), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Both links are aligned at their right edge, which the view supplies along with each top. At
    // the design scale, with linkRight 476 and a width of 106, the label starts at 370. The width
    // must already be the fitted one, hence FitLabel above.
    for (auto [label, top] : {std::pair{website, view_.website.top}, std::pair{author, view_.author.top}}) {
        RECT r{};
        GetWindowRect(label, &r);
        const int width = r.right - r.left;
        SetWindowPos(label, nullptr, ScaleX(view_.linkRight) - width, ScaleY(top), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void SettingsDialog::SelectPage(DialogPage page) {
    activePage_ = page;
    // The panels are switched here because a tab control only draws the tabs. Hiding the other two
    // also takes their controls out of the keyboard navigation.
    for (int i = 0; i < 3; ++i) ShowWindow(panels_[i], i == static_cast<int>(page) ? SW_SHOW : SW_HIDE);
    // A page without a tab leaves the selected tab alone. Selecting a tab by message sends no
    // TCN_SELCHANGE, so this does not come back through OnNotify.
    for (size_t i = 0; i < tabPages_.size(); ++i)
        if (tabPages_[i] == page) SendMessageW(Control(kPageTabs), TCM_SETCURSEL, i, 0);
}

// Builds the choices from the controls alone and changes nothing, so it can be called at any time
// after ShowView; both OkClicked and ShowCursorCheckClick rely on that. Where a list has no usable
// selection, the value the dialog was opened with is kept.
DialogChoices SettingsDialog::ReadChoices() const {
    DialogChoices c;
    c.optimization = Checked(Control(kOptimizationRadio));
    c.original = Checked(Control(kOriginalRadio));
    c.stretch = Checked(Control(kStretchRadio));
    c.normalize = Checked(Control(kNormalizeRadio));
    c.randomize = Checked(Control(kRandomizeRadio));
    c.intelli = Checked(Control(kIntelliRadio));
    const LRESULT sel = SendMessageW(Control(kBackcolorCb), CB_GETCURSEL, 0, 0);
    // No selection is reported as -1, so the sign is tested before the cast to an unsigned index.
    c.backColor = sel >= 0 && static_cast<size_t>(sel) < colors_.size() ? colors_[static_cast<size_t>(sel)].color
                                                                         : view_.choices.backColor;
    // Read from the edit's text rather than from the arrows' position, since the user may have
    // typed or pasted something the arrows do not accept.
    c.interval = SpinEditValue(WindowText(Control(kIntervalEdit)), kIntervalMin, kIntervalMax);
    c.speed = SpinEditValue(WindowText(Control(kSpeedEdit)), kSpeedMin, kSpeedMax);
    c.playMusicEnabled = IsWindowEnabled(Control(kPlayMusicCheck)) != FALSE;
    c.playMusic = Checked(Control(kPlayMusicCheck));
    c.captionEnabled = IsWindowEnabled(Control(kCaptionCheck)) != FALSE;
    c.caption = Checked(Control(kCaptionCheck));
    const LRESULT source = SendMessageW(Control(kCaptionSourceCb), CB_GETCURSEL, 0, 0);
    // The range is checked before narrowing: -1 cast to uint8_t would turn into 255.
    c.captionSource = source >= 0 && source <= kCaptionSourceLast ? static_cast<uint8_t>(source) : view_.choices.captionSource;
    c.autoRotate = Checked(Control(kAutoRotateCheck));
    const LRESULT mode = SendMessageW(Control(kMonitorModeCb), CB_GETCURSEL, 0, 0);
    c.monitorMode = mode >= 0 && mode <= kMonitorModeEach ? static_cast<uint8_t>(mode) : view_.choices.monitorMode;
    c.monitorShape = Checked(Control(kMonitorShapeCheck));
    c.monitorsBlack = WindowText(Control(kMonitorsBlackEdit));
    c.mouseMove = Checked(Control(kMouseMoveCheck));
    c.mousePress = Checked(Control(kMousePressCheck));
    c.keyboard = Checked(Control(kKeyboardCheck));
    c.showCursor = Checked(Control(kShowCursorCheck));
    c.escKey = Checked(Control(kEscKeyCheck));
    // One box speaks for three, because ShowCursorCheckClick enables and disables them together.
    // The call reports the control's own state, so it also holds while the page is hidden.
    c.exitBoxesEnabled = IsWindowEnabled(Control(kMouseMoveCheck)) != FALSE;
    return c;
}

void SettingsDialog::ShowCursorCheckClick() {
    DialogChoices c = ReadChoices();
    // The qualifier is required: inside the class the bare name finds this method, which takes no
    // arguments. The model decides on the copy, and only exitBoxesEnabled is carried back to the
    // controls, so the check marks stay as the user left them.
    velmor::ShowCursorCheckClick(c);
    for (int id : {kMouseMoveCheck, kMousePressCheck, kKeyboardCheck}) EnableWindow(Control(id), c.exitBoxesEnabled);
}

void SettingsDialog::OpenAddress(const std::string& address) {
    // Every link and the banner come through this test before the shell sees an address; a refused
    // one is dropped without a message. The second condition avoids the exception that calling an
    // empty std::function throws.
    if (!ShellMayOpen(address) || !shellOpen_) return;
    shellOpen_(address);
}

void SettingsDialog::LabelClicked(int id) {
    switch (id) {
        case kWebsiteLabel:
            // The address to open is the hint, not the label's caption, which is only the text on
            // display.
            OpenAddress(view_.website.hint);
            break;
        case kAuthorLabel:
            // The author label reports clicks even when it is plain text, so the view has to say
            // whether there is something to open.
            if (view_.author.link) OpenAddress(view_.author.hint);
            break;
        case kMakerWebsiteLabel:
            OpenAddress(kMakerWebsite);
            break;
        case kBannerImage:  // BannerImageClick
            OpenAddress(LinkAddress(state_.setting.Build_BannerURL));
            break;
        default:
            break;
    }
}

void SettingsDialog::OkClicked() {
    // The choices are read at the moment of the click, and the window closes only if they were
    // stored. After a failure the controls are untouched, so another press of OK starts over with
    // the same choices.
    if (StoreDialogChoices(state_, ReadChoices(), *registry_)) {
        Close();
        return;
    }
    // A saver installed where the user may not write: say which file, and keep the choices on screen
    // so the user can try again (after freeing the file) or leave with Cancel, knowing the file kept
    // nothing of them.
    const std::string message = "The settings could not be saved, because this file could not be written:\n\n" +
                                state_.startup.settingsPath +
                                "\n\nThe file or its folder may be read-only. Your choices stay in this window: "
                                "press OK to try again, or Cancel to leave.";
    MessageBoxW(Handle(), Wide(message).c_str(), Wide(kCaption).c_str(), MB_OK | MB_ICONWARNING);
}

// Gets the commands of the form's own controls and, through PanelMessage, those of the pages. The
// code is tested each time because one identifier can report several events; a double click on a
// link, for instance, is not a second STN_CLICKED.
void SettingsDialog::OnCommand(int id, int code, HWND control) {
    switch (id) {
        case kOkButton:
            if (code == BN_CLICKED) OkClicked();
            return;
        case kCancelButton:
            if (code == BN_CLICKED) Close();  // Cancel: nothing is stored
            return;
        case kMouseMoveCheck:
        case kMousePressCheck:
        case kKeyboardCheck:
        case kShowCursorCheck:
        case kEscKeyCheck:
            // All five boxes lead here, and the whole state is evaluated again instead of tracking
            // which box has changed.
            if (code == BN_CLICKED) ShowCursorCheckClick();
            return;
        case kWebsiteLabel:
        case kAuthorLabel:
        case kMakerWebsiteLabel:
        case kBannerImage:
            if (code == STN_CLICKED) LabelClicked(id);
            return;
        default:
            (void)control;
            return;
    }
}

void SettingsDialog::OnNotify(const NMHDR& header) {
    if (header.idFrom == kPageTabs && header.code == TCN_SELCHANGE) {
        // The notification arrives after the change, so the control already reports the new tab.
        // Its index counts visible tabs only and is translated through tabPages_.
        const LRESULT sel = SendMessageW(header.hwndFrom, TCM_GETCURSEL, 0, 0);
        if (sel >= 0 && static_cast<size_t>(sel) < tabPages_.size()) SelectPage(tabPages_[static_cast<size_t>(sel)]);
    }
}

// Labels are transparent: what lies below them (the form, or the banner) shows through.
void SettingsDialog::PaintLabelBackground(HDC dc, HWND label, const RECT& rc) {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    // Only labels that lie directly on the form can have the banner behind them; for others, or
    // without a visible picture, the plain background is enough.
    if (GetParent(label) != Handle() || !IsWindowVisible(Control(kBannerImage)) || banner_.Empty()) return;
    POINT origin{0, 0};
    // Finds where the label lies on the form, so that the whole banner can be drawn shifted by
    // that amount and its picture lines up across controls. At the design scale a label at 28, 24
    // draws the banner at -10, -10, while the banner control itself, at 18, 14, draws it at 0, 0.
    MapWindowPoints(label, Handle(), &origin, 1);
    const BITMAPINFO info = Bitmap24Info(banner_);
    const RECT banner = Scaled(kBannerRect);
    // The picture is stretched to the frame whatever its own size; this mode drops surplus lines
    // instead of blending them by bit operations, which would spoil the colours.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, banner.left - origin.x, banner.top - origin.y, banner.right - banner.left,
                  banner.bottom - banner.top, 0, 0, banner_.Width(), banner_.Height(), banner_.Data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

void SettingsDialog::DrawLabel(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    const RECT& rc = item.rcItem;
    PaintLabelBackground(dc, item.hwndItem, rc);
    if (item.CtlID == kBannerImage) {
        // The banner itself: PaintLabelBackground drew it; its frame is Shape1 below.
        return;
    }
    COLORREF color = GetSysColor(COLOR_WINDOWTEXT);
    UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_TOP;
    if (item.CtlID == kWebsiteLabel || (item.CtlID == kAuthorLabel && view_.author.link)) color = kLinkColor;
    if (item.CtlID == kPoweredByLabel || item.CtlID == kMakerWebsiteLabel) color = kGrey;
    // Matches PlaceLinks, which lines these two labels up at their right edge.
    if (item.CtlID == kAuthorLabel || item.CtlID == kWebsiteLabel) format |= DT_RIGHT;
    std::wstring text = Wide(WindowText(item.hwndItem));
    const ScopedSelect select(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    RECT r = rc;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

void SettingsDialog::DrawColorItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT rc = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &rc, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // An item number of -1 means the closed field with nothing selected. The background is already
    // painted by then, so the field is left blank rather than showing stale pixels.
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= colors_.size()) return;
    const NamedColor& color = colors_[item.itemID];
    // The swatch leaves a margin of 2 units and is 12 wide. For an item 16 high at the design
    // scale, it covers 2 to 14 in both directions and the name starts at 18.
    RECT swatch{rc.left + ScaleX(2), rc.top + ScaleY(2), rc.left + ScaleX(2 + 12), rc.bottom - ScaleY(2)};
    // The mask keeps the three colour bytes and clears the top one, which CreateSolidBrush would
    // not take as part of a plain RGB value.
    if (const UniqueBrush brush(CreateSolidBrush(static_cast<COLORREF>(color.color) & 0xFFFFFF)); brush)
        FillRect(dc, &swatch, brush.get());
    FrameRect(dc, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT text = rc;
    text.left = swatch.right + ScaleX(4);
    std::wstring name = Wide(color.name);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &rc);
}

void SettingsDialog::PaintForm() {
    const PaintDc paint(Handle());
    if (!paint.ok()) return;
    // Shape1: the banner's frame, a clear rectangle.
    const UniquePen pen(CreatePen(PS_SOLID, 1, kBannerFrameColor));
    if (!pen) return;
    const ScopedSelect selectPen(paint.get(), pen.get());
    // The hollow brush leaves the inside of the rectangle unpainted, so only the outline is drawn.
    const ScopedSelect selectBrush(paint.get(), GetStockObject(NULL_BRUSH));
    const RECT banner = Scaled(kBannerRect);
    Rectangle(paint.get(), banner.left, banner.top, banner.right, banner.bottom);
}

// The single entry for the form's messages and for those the panels pass on. What is not finished
// here, including the messages that only need a side effect, continues to Form::HandleMessage.
LRESULT SettingsDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_NOTIFY:
            OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
            return 0;
        // IsDialogMessageW asks for the default button this way when Enter is pressed. The form is
        // not of the system's dialog class, so it must answer for itself.
        case DM_GETDEFID:
            return MAKELRESULT(kOkButton, DC_HASDEFID);
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlType == ODT_COMBOBOX)
                DrawColorItem(item);
            else
                DrawLabel(item);
            return TRUE;
        }
        case WM_MEASUREITEM:
            // Asked while the colour list is being created, before ApplyScale has run; the heights
            // that last are the ones ApplyScale sets.
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(ScaleY(16));
            return TRUE;
        case WM_DPICHANGED:
            // The low word is the horizontal resolution; the vertical one in the high word is the
            // same.
            return OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        case WM_SETCURSOR: {
            // The links and a linked banner show the hand.
            HWND over = reinterpret_cast<HWND>(wParam);
            // The child offers this message to its parent first, and wParam names the window under
            // the mouse. Returning TRUE stops the child from setting its own arrow again.
            const int id = GetDlgCtrlID(over);
            const bool hand = (id == kWebsiteLabel || id == kMakerWebsiteLabel) || (id == kAuthorLabel && view_.author.link) ||
                              (id == kBannerImage && view_.bannerHandCursor);
            if (hand && over != Handle() && GetParent(over) == Handle()) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        }
        case WM_PAINT:
            PaintForm();
            return 0;
        case WM_ACTIVATE:
            // Back in the dialog, the control that had the focus gets it again.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                // The focus is still on the old control when this message arrives. IsChild also
                // accepts controls nested in a page, so their focus is remembered too.
                if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
            }
            break;
        case WM_SETFOCUS:
            // The form itself never keeps the focus, as keystrokes would then reach no control.
            // The remembered window may be gone by now, hence the test; on first activation there
            // is none and Cancel takes it.
            SetFocus(lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : Control(kCancelButton));
            return 0;
        default:
            break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

// The pages' panels: a lowered bevel inside a 2-pixel border; the controls' messages go to the form.
LRESULT SettingsDialog::PanelMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            // Controls report to their direct parent, which is the panel, so without this the form
            // would miss every click and drawing request from the pages. When there is no form
            // window, the default handling applies.
            if (Handle()) return HandleMessage(message, wParam, lParam);
            break;
        case WM_PAINT: {
            const PaintDc paint(hwnd);
            if (paint.ok()) {
                RECT r{};
                GetClientRect(hwnd, &r);
                // The 2 units of border and the bevel's single line make 3, which is where
                // CreateControls places the readme text.
                InflateRect(&r, -ScaleX(2), -ScaleY(2));
                DrawEdge(paint.get(), &r, BDR_SUNKENINNER, BF_RECT);
            }
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool SettingsDialog::DialogMessage(MSG& msg) {
    HWND dialog = Handle();
    // Only keyboard messages are offered to the dialog navigation; all others go back to the loop
    // for normal dispatch.
    if (!dialog || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    // Keys meant for another window of the same thread are left alone. IsChild also covers the
    // controls inside the panels.
    if (msg.hwnd != dialog && !IsChild(dialog, msg.hwnd)) return false;
    // A true result means the message has already been translated and dispatched, so the caller
    // must not dispatch it a second time.
    return IsDialogMessageW(dialog, &msg) != FALSE;
}

}  // namespace velmor::win32
