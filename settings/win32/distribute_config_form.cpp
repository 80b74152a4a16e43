#include "settings/win32/distribute_config_form.h"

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
#include "settings/saver_setting.h"

namespace velmor::win32 {

const char* const TDistributeConfigForm::kClassName = "TDistributeConfigForm";
const char* const TDistributeConfigForm::kCaption = "Razud Adeda Setting";

namespace {

const wchar_t kPanelClass[] = L"VelmorDialogPanel";
const int kClientWidth = 503;
const int kClientHeight = 350;
// Shape1, the banner's frame and place.
const RECT kBannerRect{18, 14, 18 + 468, 14 + 60};
const COLORREF kBannerFrameColor = 8421440;
const COLORREF kLinkColor = 16725815;
const COLORREF kGrey = RGB(128, 128, 128);
// The flat controls' border colour.
const COLORREF kFlatBorderColor = 9408399;

HFONT MakeFont(const wchar_t* face, int pixelHeight, bool underline) {
    return CreateFontW(-pixelHeight, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

std::string WindowText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(hwnd, text.data(), n + 1);
    text.resize(static_cast<size_t>(n));
    return Utf8(text);
}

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
    if (n == 0 || n > MAX_PATH) return false;
    const std::wstring path = std::wstring(folder, n) + L"\\" + name;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) != nullptr;
}

// A rich edit in plain-text mode where the system has one; a multi-line edit otherwise.
const wchar_t* ReadmeEditClass() {
    static const wchar_t* cls = [] {
        if (LoadSystemLibrary(L"msftedit.dll")) return MSFTEDIT_CLASS;
        if (LoadSystemLibrary(L"riched20.dll")) return RICHEDIT_CLASSW;
        return WC_EDITW;
    }();
    return cls;
}

}  // namespace

TDistributeConfigForm::TDistributeConfigForm(SaverState& state) : state_(state) {}

TDistributeConfigForm::~TDistributeConfigForm() {
    if (Handle()) DestroyWindow(Handle());
    for (HFONT f : {font_, titleFont_, linkFont_, greyLinkFont_})
        if (f) DeleteObject(f);
}

bool TDistributeConfigForm::Create() {
    static Win32RegistryStore registry;
    return Create(registry, [](const std::string& address) {
        ShellExecuteW(nullptr, nullptr, Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    });
}

bool TDistributeConfigForm::Create(RegistryStore& registry, ShellOpener shellOpen) {
    registry_ = &registry;
    shellOpen_ = std::move(shellOpen);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);

    WindowClassOptions options;
    options.background = GetSysColorBrush(COLOR_BTNFACE);
    if (!RegisterFormClass(kClassName, options)) return false;
    WNDCLASSEXW panel{};
    panel.cbSize = sizeof panel;
    panel.lpfnWndProc = &TDistributeConfigForm::PanelProc;
    panel.hInstance = GetModuleHandleW(nullptr);
    panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panel.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    panel.lpszClassName = kPanelClass;
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (!GetClassInfoExW(panel.hInstance, kPanelClass, &existing) && !RegisterClassExW(&panel)) return false;

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    RECT r{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    if (!CreateFormWindow(kClassName, kCaption, style, exStyle, x, y, width, height, nullptr)) return false;

    font_ = MakeFont(L"MS Sans Serif", 11, false);
    titleFont_ = MakeFont(L"Comic Sans MS", 19, false);
    linkFont_ = MakeFont(L"MS Sans Serif", 12, true);
    greyLinkFont_ = MakeFont(L"MS Sans Serif", 11, true);
    CreateControls();

    view_ = FormShow(state_, [this](const std::string& path) { return LoadBanner(path); });
    ShowView();

    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    SetFocus(Control(kButton1));  // Cancel is the active control at open
    return true;
}

HWND TDistributeConfigForm::Control(int id) const {
    HWND direct = GetDlgItem(Handle(), id);
    if (direct) return direct;
    for (HWND panel : panels_)
        if (HWND h = panel ? GetDlgItem(panel, id) : nullptr) return h;
    return nullptr;
}

HWND TDistributeConfigForm::AddControl(HWND parent, const wchar_t* cls, const std::string& text, DWORD style,
                                       DWORD exStyle, int x, int y, int w, int h, int id, HFONT font) {
    HWND hwnd = CreateWindowExW(exStyle, cls, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (hwnd) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font : font_), FALSE);
    return hwnd;
}

HWND TDistributeConfigForm::CreatePanel(int id) {
    // The page area of the page control (468 x 220 at 17,85, tabs on top): each page's lowered
    // panel of 460 x 192 fills it.
    const RECT page{17 + 4, 85 + 24, 17 + 4 + 460, 85 + 24 + 192};
    HWND panel = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_CLIPSIBLINGS, page.left,
                                 page.top, page.right - page.left, page.bottom - page.top, Handle(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(panel, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return panel;
}

void TDistributeConfigForm::CreateSpinEdit(HWND panel, int editId, int spinId, int x, int y, int minValue,
                                           int maxValue) {
    // Edit and arrows share the spin edit's 65 x 20.
    const int arrows = 16;
    HWND edit = AddControl(panel, WC_EDITW, "", WS_TABSTOP | WS_GROUP | ES_NUMBER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                           x, y, 65 - arrows, 20, editId);
    HWND spin = CreateWindowExW(0, UPDOWN_CLASSW, L"",
                                WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                                x + 65 - arrows, y, arrows, 20, panel, reinterpret_cast<HMENU>(static_cast<INT_PTR>(spinId)),
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(minValue), static_cast<LPARAM>(maxValue));
}

void TDistributeConfigForm::AddHint(HWND control, const std::string& text) {
    if (!tooltip_ || !control) return;
    std::wstring wide = Wide(text);
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = Handle();
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = wide.data();
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    if (!text.empty()) SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void TDistributeConfigForm::CreateControls() {
    HWND form = Handle();
    const DWORD label = SS_OWNERDRAW | SS_NOTIFY | SS_NOPREFIX;
    // The banner first, so the labels lie above it unless it is brought to the front.
    AddControl(form, WC_STATICW, "", SS_OWNERDRAW | SS_NOTIFY, 0, 18, 14, 468, 60, kBannerImage);
    ShowWindow(Control(kBannerImage), SW_HIDE);
    AddControl(form, WC_STATICW, "", label, 0, 28, 24, 228, 26, kTitleLabel, titleFont_);
    AddControl(form, WC_STATICW, "", label, 0, 419, 36, 57, 13, kAuthorLabel);
    AddControl(form, WC_STATICW, "", label, 0, 370, 51, 106, 13, kWebsiteLabel, linkFont_);
    AddControl(form, WC_STATICW, "- Powered by", label, 0, 30, 322, 62, 13, kTextsarnix);
    AddControl(form, WC_STATICW, kMakerWebsite, label, 0, 95, 322, 75, 13, kTextWebsite, greyLinkFont_);

    // The pages' panels lie above the tab control (siblings made earlier are higher in the z-order),
    // which clips itself against them.
    panels_[0] = CreatePanel(kPanel1);
    panels_[1] = CreatePanel(kPanel2);
    panels_[2] = CreatePanel(kPanel3);
    AddControl(form, WC_TABCONTROLW, "", WS_TABSTOP | WS_GROUP | WS_CLIPSIBLINGS, 0, 17, 85, 468, 220, kPageControl1);

    // "Options": image size, image order, then the transition settings and the two boxes.
    HWND p = panels_[0];
    const DWORD group = BS_GROUPBOX | WS_GROUP;
    const DWORD firstRadio = BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP;
    AddControl(p, WC_BUTTONW, "Image Size", group, 0, 20, 11, 161, 83, kFlatGroupBox1);
    AddControl(p, WC_BUTTONW, "Optimization", firstRadio, 0, 28, 31, 140, 17, kOptimizationRadio);
    AddControl(p, WC_BUTTONW, "Original Size", BS_AUTORADIOBUTTON, 0, 28, 50, 140, 17, kOriginalRadio);
    AddControl(p, WC_BUTTONW, "Stretch to Screen", BS_AUTORADIOBUTTON, 0, 28, 69, 140, 17, kStretchRadio);
    AddControl(p, WC_BUTTONW, "Image Sequence", group, 0, 20, 102, 161, 78, kFlatGroupBox2);
    AddControl(p, WC_BUTTONW, "In Order", firstRadio, 0, 28, 121, 140, 17, kNormalizeRadio);
    AddControl(p, WC_BUTTONW, "Shuffle", BS_AUTORADIOBUTTON, 0, 28, 138, 140, 17, kRandomizeRadio);
    AddControl(p, WC_BUTTONW, "Intelligent Random", BS_AUTORADIOBUTTON, 0, 28, 155, 140, 17, kIntelliRadio);
    AddControl(p, WC_BUTTONW, "Transition Setting", group, 0, 204, 11, 237, 103, kFlatGroupBox5);
    AddControl(p, WC_STATICW, "Background Color: ", SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, 226, 34, 105, 13, kLabel5);
    AddControl(p, WC_STATICW, "Redraw interval (sec):", SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, 226, 62, 112, 13, kLabel6);
    AddControl(p, WC_STATICW, "Transition Speed:", SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, 226, 87, 100, 13, kLabel7);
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
    for (const char* name : kCaptionSourceNames)
        SendMessageW(sources, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    AddControl(p, WC_BUTTONW, "Turn photos upright", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 216, 166, 200, 17,
               kAutoRotateCheck);

    // "Exit Conditions".
    p = panels_[1];
    const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    AddControl(p, WC_BUTTONW, "Saver Exit Conditions", group, 0, 20, 11, 255, 96, kFlatGroupBox6);
    AddControl(p, WC_BUTTONW, "Mouse Move Event", check | WS_GROUP, 0, 40, 32, 220, 17, kMouseMoveCheck);
    AddControl(p, WC_BUTTONW, "Mouse Button Press", check, 0, 40, 56, 220, 17, kMousePressCheck);
    AddControl(p, WC_BUTTONW, "Keyboard Button Press", check, 0, 40, 80, 220, 17, kKeyboardCheck);
    AddControl(p, WC_BUTTONW, "Show mouse cursor && Ignore mouse events", check, 0, 32, 123, 257, 17, kShowCursorCheck);
    AddControl(p, WC_BUTTONW, "Exit only when press ESC key ", check, 0, 32, 148, 257, 17, kEscKeyCheck);

    // "Readme": the author's text, inside the panel's bevel and border.
    p = panels_[2];
    RECT pr{};
    GetClientRect(p, &pr);
    HWND memo = AddControl(p, ReadmeEditClass(), "",
                           WS_TABSTOP | WS_GROUP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                           0, 3, 3, pr.right - 6, pr.bottom - 6, kMemo1);
    if (std::wstring(ReadmeEditClass()) != WC_EDITW) SendMessageW(memo, EM_SETTEXTMODE, TM_PLAINTEXT, 0);

    AddControl(form, WC_BUTTONW, "&OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 319, 315, 73, 25, kBtnOK);
    AddControl(form, WC_BUTTONW, "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, 401, 315, 73, 25, kButton1);

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    AddHint(Control(kIntelliRadio), "Show all images in random order");
    AddHint(Control(kTextWebsite), kMakerWebsite);
}

bool TDistributeConfigForm::LoadBanner(const std::string& path) {
    Result<Bitmap24> picture = DecodePictureFile(path);
    if (!picture || picture->Empty()) return false;
    banner_ = std::move(picture.value());
    return true;
}

void TDistributeConfigForm::ShowView() {
    const TDistributeConfigView& v = view_;
    const DialogChoices& c = v.choices;

    // Tabs only for the visible pages; a hidden tab's page can still be the one shown.
    HWND tabs = Control(kPageControl1);
    const std::pair<bool, DialogPage> pages[] = {{v.optionsTabVisible, DialogPage::Options},
                                                 {v.exitTabVisible, DialogPage::ExitConditions},
                                                 {v.readmeTabVisible, DialogPage::Readme}};
    const char* const names[] = {"Options", "Exit Conditions", "Readme"};
    for (const auto& [visible, page] : pages) {
        if (!visible) continue;
        std::wstring name = Wide(names[static_cast<int>(page)]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = name.data();
        SendMessageW(tabs, TCM_INSERTITEMW, tabPages_.size(), reinterpret_cast<LPARAM>(&item));
        tabPages_.push_back(page);
    }

    SetWindowTextW(Handle(), Wide(v.windowTitle.empty() ? kCaption : v.windowTitle).c_str());
    SetWindowTextW(Control(kTitleLabel), Wide(v.title).c_str());
    SetWindowTextW(Control(kAuthorLabel), Wide(v.author.caption).c_str());
    SetWindowTextW(Control(kWebsiteLabel), Wide(v.website.caption).c_str());
    SetWindowTextW(Control(kMemo1), ReadmeToWide(v.readme).c_str());

    SetChecked(Control(kOptimizationRadio), c.optimization);
    SetChecked(Control(kOriginalRadio), c.original);
    SetChecked(Control(kStretchRadio), c.stretch);
    SetChecked(Control(kNormalizeRadio), c.normalize);
    SetChecked(Control(kRandomizeRadio), c.randomize);
    SetChecked(Control(kIntelliRadio), c.intelli);

    colors_ = DialogColorList(c.backColor);
    HWND combo = Control(kBackcolorCb);
    for (size_t i = 0; i < colors_.size(); ++i) {
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(colors_[i].name).c_str()));
        if (colors_[i].color == c.backColor) SendMessageW(combo, CB_SETCURSEL, i, 0);
    }
    SendMessageW(Control(kIntervalSpin), UDM_SETPOS32, 0, c.interval);
    SendMessageW(Control(kSpeedSpin), UDM_SETPOS32, 0, c.speed);

    EnableWindow(Control(kPlayMusicCheck), c.playMusicEnabled);
    SetChecked(Control(kPlayMusicCheck), c.playMusic);
    EnableWindow(Control(kCaptionCheck), c.captionEnabled);
    SetChecked(Control(kCaptionCheck), c.caption);
    EnableWindow(Control(kCaptionSourceCb), c.captionEnabled);
    SendMessageW(Control(kCaptionSourceCb), CB_SETCURSEL, c.captionSource, 0);
    SetChecked(Control(kAutoRotateCheck), c.autoRotate);
    SetChecked(Control(kMouseMoveCheck), c.mouseMove);
    SetChecked(Control(kMousePressCheck), c.mousePress);
    SetChecked(Control(kKeyboardCheck), c.keyboard);
    SetChecked(Control(kShowCursorCheck), c.showCursor);
    SetChecked(Control(kEscKeyCheck), c.escKey);
    ShowCursorCheckClick();

    ShowWindow(Control(kTextWebsite), v.poweredByVisible ? SW_SHOW : SW_HIDE);
    ShowWindow(Control(kTextsarnix), v.poweredByVisible ? SW_SHOW : SW_HIDE);

    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, v.hintPauseMs);
    AddHint(Control(kWebsiteLabel), v.website.hint);
    if (v.author.link) {
        SendMessageW(Control(kAuthorLabel), WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_), FALSE);
        AddHint(Control(kAuthorLabel), v.author.hint);
    }

    HWND banner = Control(kBannerImage);
    if (v.bannerVisible) {
        if (v.bannerOnTop) SetWindowPos(banner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        AddHint(banner, v.bannerHint);
        ShowWindow(banner, SW_SHOW);
    }
    PlaceLinks();
    SelectPage(v.activePage);
}

void TDistributeConfigForm::FitLabel(HWND label) {
    HDC dc = GetDC(label);
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    std::wstring text = Wide(WindowText(label));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    RECT r{};
    GetWindowRect(label, &r);
    MapWindowPoints(nullptr, GetParent(label), reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(label, nullptr, r.left, r.top, size.cx, std::max<LONG>(13, size.cy), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TDistributeConfigForm::PlaceLinks() {
    HWND author = Control(kAuthorLabel);
    HWND website = Control(kWebsiteLabel);
    FitLabel(author);
    FitLabel(website);
    // The powered-by line: the maker's address follows its lead-in, however wide the font draws it.
    HWND lead = Control(kTextsarnix);
    HWND maker = Control(kTextWebsite);
    FitLabel(lead);
    FitLabel(maker);
    RECT leadRect{};
    GetWindowRect(lead, &leadRect);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&leadRect), 2);
    SetWindowPos(maker, nullptr, std::max<LONG>(95, leadRect.right + 3), 322, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (auto [label, top] : {std::pair{website, view_.website.top}, std::pair{author, view_.author.top}}) {
        RECT r{};
        GetWindowRect(label, &r);
        const int width = r.right - r.left;
        SetWindowPos(label, nullptr, view_.linkRight - width, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TDistributeConfigForm::SelectPage(DialogPage page) {
    activePage_ = page;
    for (int i = 0; i < 3; ++i) ShowWindow(panels_[i], i == static_cast<int>(page) ? SW_SHOW : SW_HIDE);
    for (size_t i = 0; i < tabPages_.size(); ++i)
        if (tabPages_[i] == page) SendMessageW(Control(kPageControl1), TCM_SETCURSEL, i, 0);
}

DialogChoices TDistributeConfigForm::ReadChoices() const {
    DialogChoices c;
    c.optimization = Checked(Control(kOptimizationRadio));
    c.original = Checked(Control(kOriginalRadio));
    c.stretch = Checked(Control(kStretchRadio));
    c.normalize = Checked(Control(kNormalizeRadio));
    c.randomize = Checked(Control(kRandomizeRadio));
    c.intelli = Checked(Control(kIntelliRadio));
    const LRESULT sel = SendMessageW(Control(kBackcolorCb), CB_GETCURSEL, 0, 0);
    c.backColor = sel >= 0 && static_cast<size_t>(sel) < colors_.size() ? colors_[static_cast<size_t>(sel)].color
                                                                         : view_.choices.backColor;
    c.interval = SpinEditValue(WindowText(Control(kIntervalEdit)), kIntervalMin, kIntervalMax);
    c.speed = SpinEditValue(WindowText(Control(kSpeedEdit)), kSpeedMin, kSpeedMax);
    c.playMusicEnabled = IsWindowEnabled(Control(kPlayMusicCheck)) != FALSE;
    c.playMusic = Checked(Control(kPlayMusicCheck));
    c.captionEnabled = IsWindowEnabled(Control(kCaptionCheck)) != FALSE;
    c.caption = Checked(Control(kCaptionCheck));
    const LRESULT source = SendMessageW(Control(kCaptionSourceCb), CB_GETCURSEL, 0, 0);
    c.captionSource = source >= 0 && source <= kCaptionSourceLast ? static_cast<uint8_t>(source) : view_.choices.captionSource;
    c.autoRotate = Checked(Control(kAutoRotateCheck));
    c.mouseMove = Checked(Control(kMouseMoveCheck));
    c.mousePress = Checked(Control(kMousePressCheck));
    c.keyboard = Checked(Control(kKeyboardCheck));
    c.showCursor = Checked(Control(kShowCursorCheck));
    c.escKey = Checked(Control(kEscKeyCheck));
    c.exitBoxesEnabled = IsWindowEnabled(Control(kMouseMoveCheck)) != FALSE;
    return c;
}

void TDistributeConfigForm::ShowCursorCheckClick() {
    DialogChoices c = ReadChoices();
    velmor::ShowCursorCheckClick(c);
    for (int id : {kMouseMoveCheck, kMousePressCheck, kKeyboardCheck}) EnableWindow(Control(id), c.exitBoxesEnabled);
}

void TDistributeConfigForm::OpenAddress(const std::string& address) {
    if (!ShellMayOpen(address) || !shellOpen_) return;
    shellOpen_(address);
}

void TDistributeConfigForm::LabelClicked(int id) {
    switch (id) {
        case kWebsiteLabel:
            OpenAddress(view_.website.hint);
            break;
        case kAuthorLabel:
            if (view_.author.link) OpenAddress(view_.author.hint);
            break;
        case kTextWebsite:
            OpenAddress(kMakerWebsite);
            break;
        case kBannerImage:  // BannerImageClick
            OpenAddress(LinkAddress(state_.setting.Build_BannerURL));
            break;
        default:
            break;
    }
}

void TDistributeConfigForm::BtnOKClick() {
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

void TDistributeConfigForm::OnCommand(int id, int code, HWND control) {
    switch (id) {
        case kBtnOK:
            if (code == BN_CLICKED) BtnOKClick();
            return;
        case kButton1:
            if (code == BN_CLICKED) Close();  // Button1Click: nothing is stored
            return;
        case kMouseMoveCheck:
        case kMousePressCheck:
        case kKeyboardCheck:
        case kShowCursorCheck:
        case kEscKeyCheck:
            if (code == BN_CLICKED) ShowCursorCheckClick();
            return;
        case kWebsiteLabel:
        case kAuthorLabel:
        case kTextWebsite:
        case kBannerImage:
            if (code == STN_CLICKED) LabelClicked(id);
            return;
        default:
            (void)control;
            return;
    }
}

void TDistributeConfigForm::OnNotify(const NMHDR& header) {
    if (header.idFrom == kPageControl1 && header.code == TCN_SELCHANGE) {
        const LRESULT sel = SendMessageW(header.hwndFrom, TCM_GETCURSEL, 0, 0);
        if (sel >= 0 && static_cast<size_t>(sel) < tabPages_.size()) SelectPage(tabPages_[static_cast<size_t>(sel)]);
    }
}

// Labels are transparent: what lies below them (the form, or the banner) shows through.
void TDistributeConfigForm::PaintLabelBackground(HDC dc, HWND label, const RECT& rc) {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    if (GetParent(label) != Handle() || !IsWindowVisible(Control(kBannerImage)) || banner_.Empty()) return;
    POINT origin{0, 0};
    MapWindowPoints(label, Handle(), &origin, 1);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = banner_.Width();
    info.bmiHeader.biHeight = -banner_.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, kBannerRect.left - origin.x, kBannerRect.top - origin.y, kBannerRect.right - kBannerRect.left,
                  kBannerRect.bottom - kBannerRect.top, 0, 0, banner_.Width(), banner_.Height(), banner_.Data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

void TDistributeConfigForm::DrawLabel(const DRAWITEMSTRUCT& item) {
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
    if (item.CtlID == kTextsarnix || item.CtlID == kTextWebsite) color = kGrey;
    if (item.CtlID == kAuthorLabel || item.CtlID == kWebsiteLabel) format |= DT_RIGHT;
    std::wstring text = Wide(WindowText(item.hwndItem));
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    RECT r = rc;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    SelectObject(dc, old);
}

void TDistributeConfigForm::DrawColorItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT rc = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &rc, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= colors_.size()) return;
    const NamedColor& color = colors_[item.itemID];
    RECT swatch{rc.left + 2, rc.top + 2, rc.left + 2 + 12, rc.bottom - 2};
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(color.color) & 0xFFFFFF);
    if (brush) {
        FillRect(dc, &swatch, brush);
        DeleteObject(brush);
    }
    FrameRect(dc, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT text = rc;
    text.left = swatch.right + 4;
    std::wstring name = Wide(color.name);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &rc);
}

void TDistributeConfigForm::PaintForm() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    if (!dc) return;
    // Shape1: the banner's frame, a clear rectangle.
    HPEN pen = CreatePen(PS_SOLID, 1, kBannerFrameColor);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, kBannerRect.left, kBannerRect.top, kBannerRect.right, kBannerRect.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (pen) DeleteObject(pen);
    EndPaint(Handle(), &ps);
}

LRESULT TDistributeConfigForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_NOTIFY:
            OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
            return 0;
        case DM_GETDEFID:
            return MAKELRESULT(kBtnOK, DC_HASDEFID);
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlType == ODT_COMBOBOX)
                DrawColorItem(item);
            else
                DrawLabel(item);
            return TRUE;
        }
        case WM_MEASUREITEM:
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 16;
            return TRUE;
        case WM_SETCURSOR: {
            // The links and a linked banner show the hand.
            HWND over = reinterpret_cast<HWND>(wParam);
            const int id = GetDlgCtrlID(over);
            const bool hand = (id == kWebsiteLabel || id == kTextWebsite) || (id == kAuthorLabel && view_.author.link) ||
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
                if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
            }
            break;
        case WM_SETFOCUS:
            SetFocus(lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : Control(kButton1));
            return 0;
        default:
            break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

// The pages' panels: a lowered bevel inside a 2-pixel border; the controls' messages go to the form.
LRESULT CALLBACK TDistributeConfigForm::PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<TDistributeConfigForm*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            if (form && form->Handle()) return form->HandleMessage(message, wParam, lParam);
            break;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (dc) {
                RECT r{};
                GetClientRect(hwnd, &r);
                InflateRect(&r, -2, -2);
                DrawEdge(dc, &r, BDR_SUNKENINNER, BF_RECT);
                EndPaint(hwnd, &ps);
            }
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool TDistributeConfigForm::DialogMessage(MSG& msg) {
    HWND dialog = Handle();
    if (!dialog || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    if (msg.hwnd != dialog && !IsChild(dialog, msg.hwnd)) return false;
    return IsDialogMessageW(dialog, &msg) != FALSE;
}

}  // namespace velmor::win32
