/*
 * Runs the Studio's main window: it holds one open project, shows it in four tabs and passes the
 * author's edits on to it. An edit goes from a command to a Project method; the project's observer
 * then calls ProjectChanged, which refreshes lists, panel, menus and status from the project.
 * Thumbnails, checks and long jobs are made on other threads and come back as posted messages that
 * carry a pointer the window must free. Opening another project or destroying the window first
 * cancels and joins a running job.
 */
#include "studio/win32/studio_window.h"

#include <shellapi.h>
#include <mmsystem.h>
#include <windowsx.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/text.h"
#include "package/package_builder.h"
#include "package/package_files.h"
#include "platform/win32/unicode.h"
#include "effects/effect_table.h"
#include "picture/codecs.h"
#include "settings/saver_setting.h"
#include "settings/setting_keys.h"
#include "studio/project_package.h"
#include "studio/show_groups.h"
#include "studio/thumbnail_badges.h"
#include "studio/win32/file_dialogs.h"
#include "studio/win32/recent_store.h"
#include "studio/win32/task_dialog.h"
#include "studio/window_layout.h"

namespace velmor::studio::win32 {

using velmor::win32::Utf8;
using velmor::win32::Wide;

namespace {

namespace fs = std::filesystem;

// Posted by the workers to the window. The first two numbers must stay neighbours in this order:
// WM_DESTROY removes leftovers with a filter from kThumbnailMessage to kCheckMessage and frees
// whatever is not a thumbnail as a CheckResult.
constexpr UINT kThumbnailMessage = WM_APP + 1;
constexpr UINT kCheckMessage = WM_APP + 2;
constexpr UINT kJobProgressMessage = WM_APP + 3;
constexpr UINT kJobDoneMessage = WM_APP + 4;
constexpr UINT_PTR kCheckTimer = 1;
// The check waits for the author to pause: a burst of edits starts one check, not one each.
constexpr UINT kCheckDelayMs = 700;

// Commands and control ids arrive through the same WM_COMMAND parameter, so their numbers must not
// overlap. Three runs must stay unbroken and in order: kFitNone to kFit1080 and the two view
// commands are marked as radio groups by range, and a recent entry's index is its command minus
// kRecentFirst.
enum : WORD {
    kNewFromFolder = 100,
    kOpenSettings,
    kOpenPackage,
    kSave,
    kBuild,
    kInstall,
    kTestFullScreen,
    kExit,
    kUndo,
    kRedo,
    kRemove,
    kMoveUp,
    kMoveDown,
    kAddPictures,
    kAddFolder,
    kSortName,
    kSortDate,
    kAddMusic,
    kPlayTrack,
    kApplyPicture,
    kSetShowValue,
    kAllStyles,
    kNoStyles,
    kCheckNow,
    kNextTab,
    kPreviousTab,
    kPreviewPlay,
    kPreviewPause,
    kPreviewNext,
    kCancelJob,
    kFitNone,
    kFit2160,
    kFit1440,
    kFit1080,
    kViewThumbnails,
    kViewDetails,
    kOpenRecent,
    kRemoveRecent,
    kRecentFirst,  // File > Recent: one command per entry
    kRecentLast = kRecentFirst + RecentProjects::kMost - 1,

    kTabsId = 1000,
    kStatusId,
    kProblemsId,
    kPictureListId,
    kMusicListId,
    kShowListId,
    kStyleListId,
    kCaptionCheckId,
    kCaptionEditId,
    kIntervalCheckId,
    kIntervalEditId,
    kStylesCheckId,
    kStylesEditId,
    kShowValueId,
    kShowCheckId,
    kPreviewId,
    kRecentListId,
};

// Which of the picture panel's fields the author changed.
constexpr unsigned kTouchedCaption = 1, kTouchedInterval = 2, kTouchedStyles = 4;

const wchar_t kPageClass[] = L"VelmorStudioPage";

// A tab page hands its controls' notifications to the window that owns the tabs.
LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
            // A control notifies its direct parent, which is the page, so without this the
            // window's handler would see nothing. The answer is returned too, because some
            // notifications are answered through their result.
            return SendMessageW(GetParent(hwnd), message, wParam, lParam);
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// A lambda has no stdcall form on i686: the enumeration callback is a function of its own.
BOOL CALLBACK SetChildFont(HWND child, LPARAM font) {
    SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    return TRUE;
}

// GetDpiForWindow is looked up by name, so the program still starts on a Windows whose user32
// lacks it. There the screen's horizontal DPI is used, and 96 when even that cannot be read.
UINT WindowDpi(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpi =
        reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi) {
        const UINT dpi = getDpi(hwnd);
        if (dpi) return dpi;
    }
    HDC dc = GetDC(hwnd);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc) ReleaseDC(hwnd, dc);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

std::wstring WindowText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    // One character more than the text, because GetWindowTextW also writes a terminating zero; the
    // resize below takes it off again.
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(hwnd, &text[0], n + 1);
    text.resize(static_cast<size_t>(n));
    return text;
}

// Kilobytes are rounded up, so a file of 1 byte shows as 1 KB and not as 0. Megabytes are rounded
// to the nearest: 1572864 bytes plus 524288, divided by 1048576, gives 2 MB. An empty file shows 0
// KB.
std::string SizeText(uint64_t bytes) {
    if (bytes < 1024 * 1024) return std::to_string((bytes + 1023) / 1024) + " KB";
    return std::to_string((bytes + 512 * 1024) / (1024 * 1024)) + " MB";
}

// Gives 0 for a file that is missing or cannot be read, so such an entry adds nothing to a total.
uint64_t FileBytes(const std::string& path) {
    std::error_code ec;
    const auto n = fs::file_size(ToFsPath(path), ec);
    return ec ? 0 : static_cast<uint64_t>(n);
}

bool IsExtension(const std::string& path, const char* ext) { return SameText(ExtractFileExt(path), ext); }

bool IsMusicFile(const std::string& path) {
    for (const char* ext : {".mp3", ".wav", ".wma", ".mid", ".midi", ".ogg"})
        if (IsExtension(path, ext)) return true;
    return false;
}

std::string Plural(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Made by the check's thread and handed over through the message's lParam. Exactly one of problems
// and error is filled in; an empty error means the check ran.
struct CheckResult {
    uint64_t generation = 0;
    std::vector<ProjectProblem> problems;
    std::string error;
};

// What the numbers of a running job count.
enum JobStage { kStageFitting, kStagePacking, kStageChecking, kStageCopying };

}  // namespace

// Shared by the window and its worker: the worker writes the progress and reads the cancel flag.
struct StudioWindow::JobState {
    JobKind kind = JobKind::Build;
    HWND window = nullptr;
    std::atomic<bool> cancel{false};
    std::atomic<int> stage{kStagePacking};
    std::atomic<uint64_t> done{0}, total{0};
    std::atomic<bool> reported{false};  // a progress message is on its way: no second one is posted

    // The worker's progress report; answers whether to go on.
    bool Report(JobStage at, uint64_t doneNow, uint64_t totalNow) {
        // These values are stored one after another, so the window may read a mix of two reports.
        // They feed the progress display alone, where the next report puts that right.
        stage = at;
        done = doneNow;
        total = totalNow;
        // exchange answers the old value, so a message is posted only when none is under way. A
        // worker that reports faster than the window draws therefore cannot fill the message
        // queue.
        if (!reported.exchange(true)) PostMessageW(window, kJobProgressMessage, 0, 0);
        return !cancel;
    }
};

// Filled by the worker and given to the window whole once the work is over, so it needs no lock.
// kind tells which part to read: outPath, allowSkips and built for a build or a test, pictures and
// music for added files. With failure set, built may be empty and must not be read.
struct StudioWindow::JobResult {
    JobKind kind = JobKind::Build;
    std::string failure;  // what the worker could not survive (memory)
    // A build or a test package.
    std::string outPath;
    bool allowSkips = false;
    std::optional<Result<pack::CheckedBuild>> built;
    // Files copied in.
    MediaArrival pictures, music;
};

StudioWindow::StudioWindow(StudioTools tools) : tools_(std::move(tools)) {}

// WM_DESTROY has normally stopped the threads already; this covers a window that was never
// destroyed that way. The threads have to be joined, since destroying a joinable std::thread ends
// the program.
StudioWindow::~StudioWindow() {
    if (jobThread_.joinable()) {
        job_->cancel = true;
        jobThread_.join();
    }
    if (checkThread_.joinable()) checkThread_.join();
    thumbnails_.reset();
    if (accelerators_) DestroyAcceleratorTable(accelerators_);
    if (font_) DeleteObject(font_);
}

// The order of the steps matters. The controls must exist before ApplyDpi gives them a font and
// places. The saved view must be loaded before ApplyDpi too, because that sets the list's style
// and thumbSide_, which the thumbnail maker then needs. The window becomes visible last, when its
// contents are in place. False means that a window class or the window itself could not be made.
bool StudioWindow::Create(int showCommand) {
    WNDCLASSEXW page{};
    page.cbSize = sizeof page;
    page.lpfnWndProc = &PageProc;
    page.hInstance = GetModuleHandleW(nullptr);
    page.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    page.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    page.lpszClassName = kPageClass;
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A window class can be registered once per process, so an existing registration is accepted
    // as it is.
    if (!GetClassInfoExW(page.hInstance, kPageClass, &existing) && !RegisterClassExW(&page)) return false;

    velmor::win32::WindowClassOptions options;
    options.background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    if (!RegisterFormClass("VelmorStudioWindow", options)) return false;
    if (!CreateFormWindow("VelmorStudioWindow", "Velmor Studio", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_ACCEPTFILES,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr))
        return false;
    dpi_ = WindowDpi(Handle());
    CreateMenuAndAccelerators();
    CreateControls();
    picturesAsGrid_ = LoadPicturesAsGrid();
    ApplyDpi(dpi_);
    {
        RECT at{};
        GetWindowRect(Handle(), &at);
        // Keeps the position Windows chose and asks for 1100 x 720 at 96 DPI, less when the
        // monitor's work area is smaller.
        PlaceInsideWorkArea({at.left, at.top, at.left + Scale(1100), at.top + Scale(720)});
    }
    thumbnails_ = std::make_unique<ThumbnailMaker>(Handle(), kThumbnailMessage, thumbSide_);
    taskbar_.Attach(Handle());
    recent_ = RecentProjects(LoadRecentProjects());
    RefreshRecent();
    ShowTab(Tab::Pictures);
    // ShowTab has just made a page visible; with no project open, this hides it again and brings
    // up the start page.
    ShowStartOrProject();
    UpdateTitle();
    UpdateMenus();
    UpdatePreviewButtons();
    UpdateStatus();
    ShowWindow(Handle(), showCommand);
    UpdateWindow(Handle());
    return true;
}

// ---- menu, accelerators, controls ---------------------------------------------------------------

void StudioWindow::CreateMenuAndAccelerators() {
    // The popups are handed over to the menu bar, and SetMenu hands the bar to the window, which
    // destroys it together with its popups. recentMenu_ is kept because RefreshRecent fills it
    // again later.
    menu_ = CreateMenu();
    HMENU file = CreatePopupMenu(), edit = CreatePopupMenu(), project = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, kNewFromFolder, L"&New from folder...\tCtrl+N");
    AppendMenuW(file, MF_STRING, kOpenSettings, L"&Open settings file...\tCtrl+O");
    AppendMenuW(file, MF_STRING, kOpenPackage, L"Open &screensaver...");
    recentMenu_ = CreatePopupMenu();
    AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recentMenu_), L"&Recent");
    AppendMenuW(file, MF_STRING, kSave, L"&Save\tCtrl+S");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, kBuild, L"&Build screensaver...\tCtrl+B");
    // Photos from a phone or camera are far larger than any screen; HEIF and AVIF need codecs not
    // every Windows has. The build can store them scaled down and as JPEG; the author's files stay.
    HMENU fit = CreatePopupMenu();
    AppendMenuW(fit, MF_STRING, kFitNone, L"&As they are");
    AppendMenuW(fit, MF_STRING, kFit2160, L"Scale down to &3840 x 2160, convert HEIF and AVIF");
    AppendMenuW(fit, MF_STRING, kFit1440, L"Scale down to &2560 x 1440, convert HEIF and AVIF");
    AppendMenuW(fit, MF_STRING, kFit1080, L"Scale down to &1920 x 1080, convert HEIF and AVIF");
    AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(fit), L"&Photos in the screensaver");
    AppendMenuW(file, MF_STRING, kTestFullScreen, L"&Test full screen\tF5");
    AppendMenuW(file, MF_STRING, kInstall, L"&Install as screensaver");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, kExit, L"E&xit");
    AppendMenuW(edit, MF_STRING, kUndo, L"&Undo\tCtrl+Z");
    AppendMenuW(edit, MF_STRING, kRedo, L"&Redo\tCtrl+Y");
    AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(edit, MF_STRING, kRemove, L"Re&move\tDel");
    AppendMenuW(edit, MF_STRING, kMoveUp, L"Move u&p\tAlt+Up");
    AppendMenuW(edit, MF_STRING, kMoveDown, L"Move do&wn\tAlt+Down");
    AppendMenuW(project, MF_STRING, kAddPictures, L"Add &pictures...");
    AppendMenuW(project, MF_STRING, kAddFolder, L"Add &folder...");
    AppendMenuW(project, MF_STRING, kAddMusic, L"Add &music...");
    AppendMenuW(project, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(project, MF_STRING, kSortName, L"Sort by &name");
    AppendMenuW(project, MF_STRING, kSortDate, L"Sort by &date taken");
    AppendMenuW(project, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(project, MF_STRING, kCheckNow, L"&Check now");
    AppendMenuW(project, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(project, MF_STRING, kPreviewPlay, L"P&lay preview from the selected picture");
    AppendMenuW(project, MF_STRING, kPreviewPause, L"Pa&use preview");
    AppendMenuW(project, MF_STRING, kPreviewNext, L"Ne&xt picture in the preview");
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"&Edit");
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(project), L"&Project");
    HMENU view = CreatePopupMenu();
    AppendMenuW(view, MF_STRING, kViewThumbnails, L"Pictures as large &thumbnails");
    AppendMenuW(view, MF_STRING, kViewDetails, L"Pictures as a list with &details");
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"&View");
    SetMenu(Handle(), menu_);
    // Sets the mark alone and leaves buildFit_ untouched, so the marked entry has to agree with
    // the value buildFit_ starts with.
    CheckMenuRadioItem(menu_, kFitNone, kFit1080, kFit2160, MF_BYCOMMAND);

    ACCEL keys[] = {
        {FCONTROL | FVIRTKEY, 'N', kNewFromFolder}, {FCONTROL | FVIRTKEY, 'O', kOpenSettings},
        {FCONTROL | FVIRTKEY, 'S', kSave},          {FCONTROL | FVIRTKEY, 'B', kBuild},
        {FCONTROL | FVIRTKEY, 'Z', kUndo},          {FCONTROL | FVIRTKEY, 'Y', kRedo},
        {FVIRTKEY, VK_F5, kTestFullScreen},         {FVIRTKEY, VK_DELETE, kRemove},
        {FALT | FVIRTKEY, VK_UP, kMoveUp},          {FALT | FVIRTKEY, VK_DOWN, kMoveDown},
        {FCONTROL | FVIRTKEY, VK_TAB, kNextTab},    {FCONTROL | FSHIFT | FVIRTKEY, VK_TAB, kPreviousTab},
    };
    // The shortcut texts in the menus are labels without effect; this table is what makes the keys
    // work, so the two have to be changed together.
    accelerators_ = CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

HWND StudioWindow::MakeControl(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id,
                               DWORD exStyle) {
    return CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

HWND StudioWindow::MakePage() {
    // Created hidden; ShowTab or ShowStartOrProject shows it. WS_EX_CONTROLPARENT lets the Tab key
    // move into the page's controls, which IsDialogMessageW would otherwise skip.
    return CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 10, 10, Handle(),
                           nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Creation order is also the order in which the Tab key visits the controls. The tab names have to
// stand in the order of the Tab enumeration, because ShowTab and the tab notification convert
// between the enumeration and the tab's index by a plain cast.
void StudioWindow::CreateControls() {
    tabs_ = MakeControl(Handle(), WC_TABCONTROLW, L"", WS_CLIPSIBLINGS | WS_TABSTOP, kTabsId);
    const wchar_t* names[] = {L"Pictures", L"Music", L"Show", L"Transitions"};
    for (int i = 0; i < 4; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(names[i]);
        TabCtrl_InsertItem(tabs_, i, &item);
    }
    CreatePicturesPage();
    CreateMusicPage();
    CreateShowPage();
    CreateTransitionsPage();
    startPage_ = MakePage();
    // These six ids follow the order of StartCommands' fields. They are all of type WORD, so a
    // swapped pair would compile and start the wrong command.
    start_.Create(startPage_, {kNewFromFolder, kOpenSettings, kOpenPackage, kOpenRecent, kRemoveRecent, kRecentListId});

    // The selected pictures' own settings.
    panel_ = CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, Handle(), nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    panelTitle_ = MakeControl(panel_, WC_STATICW, L"No picture selected", SS_LEFT | SS_NOPREFIX, 0);
    captionCheck_ = MakeControl(panel_, WC_BUTTONW, L"Own &caption (empty: none)", BS_AUTOCHECKBOX | WS_TABSTOP, kCaptionCheckId);
    captionEdit_ = MakeControl(panel_, WC_EDITW, L"", ES_AUTOHSCROLL | WS_TABSTOP, kCaptionEditId, WS_EX_CLIENTEDGE);
    intervalCheck_ = MakeControl(panel_, WC_BUTTONW, L"Own &interval (seconds)", BS_AUTOCHECKBOX | WS_TABSTOP, kIntervalCheckId);
    intervalEdit_ = MakeControl(panel_, WC_EDITW, L"", ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP, kIntervalEditId, WS_EX_CLIENTEDGE);
    stylesCheck_ = MakeControl(panel_, WC_BUTTONW, L"Own &styles (numbers 1..150)", BS_AUTOCHECKBOX | WS_TABSTOP, kStylesCheckId);
    stylesEdit_ = MakeControl(panel_, WC_EDITW, L"", ES_AUTOHSCROLL | WS_TABSTOP, kStylesEditId, WS_EX_CLIENTEDGE);
    applyButton_ = MakeControl(panel_, WC_BUTTONW, L"&Apply to selected", BS_PUSHBUTTON | WS_TABSTOP, kApplyPicture);

    // The show, played by the runtime's own driver, from the selected picture on.
    preview_.Create(Handle(), kPreviewId);
    playButton_ = MakeControl(Handle(), WC_BUTTONW, L"Pla&y", BS_PUSHBUTTON | WS_TABSTOP, kPreviewPlay);
    pauseButton_ = MakeControl(Handle(), WC_BUTTONW, L"Pa&use", BS_PUSHBUTTON | WS_TABSTOP, kPreviewPause);
    nextButton_ = MakeControl(Handle(), WC_BUTTONW, L"Ne&xt", BS_PUSHBUTTON | WS_TABSTOP, kPreviewNext);

    problemsList_ = MakeControl(Handle(), WC_LISTBOXW, L"", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                                kProblemsId, WS_EX_CLIENTEDGE);
    status_ = MakeControl(Handle(), STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, kStatusId);
    // A long job's progress and its Cancel, over the status bar's last part while the job runs.
    jobProgress_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | PBS_SMOOTH, 0, 0, 10, 10, Handle(), nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    // The bar counts in thousandths, the scale ShowJobProgress uses for the taskbar too.
    SendMessageW(jobProgress_, PBM_SETRANGE32, 0, 1000);
    // Created hidden like the bar; StartJob shows them, and FinishJob and AbandonJob hide them.
    jobCancel_ = CreateWindowExW(0, WC_BUTTONW, L"Cancel", WS_CHILD | BS_PUSHBUTTON, 0, 0, 10, 10, Handle(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCancelJob)), GetModuleHandleW(nullptr), nullptr);
}

void StudioWindow::AddColumns(HWND list, std::initializer_list<std::pair<const wchar_t*, int>> columns) const {
    int i = 0;
    for (const auto& [name, width] : columns) {
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH;
        c.pszText = const_cast<wchar_t*>(name);
        c.cx = Scale(width);  // the widths are for 96 DPI
        ListView_InsertColumn(list, i++, &c);
    }
}

void StudioWindow::CreatePicturesPage() {
    picturesPage_ = MakePage();
    // With LVS_OWNERDATA the list stores no rows, just their count and selection. It asks for
    // texts and images through LVN_GETDISPINFO, which PictureText answers from pictures_, so a
    // change shows up after redrawing.
    pictureList_ = MakeControl(picturesPage_, WC_LISTVIEWW, L"",
                               LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_TABSTOP, kPictureListId, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(pictureList_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    AddColumns(pictureList_, {{L"#", 40}, {L"Name", 170}, {L"Size", 90}, {L"Caption", 140}, {L"Interval", 60},
                              {L"Styles", 80}, {L"Problem", 220}});
    const std::pair<const wchar_t*, WORD> buttons[] = {{L"Add pictures...", kAddPictures}, {L"Add folder...", kAddFolder},
                                                       {L"Remove", kRemove},              {L"Up", kMoveUp},
                                                       {L"Down", kMoveDown},              {L"Sort by name", kSortName},
                                                       {L"Sort by date", kSortDate}};
    for (const auto& b : buttons)
        pictureButtons_.push_back(MakeControl(picturesPage_, WC_BUTTONW, b.first, BS_PUSHBUTTON | WS_TABSTOP, b.second));
}

void StudioWindow::CreateMusicPage() {
    musicPage_ = MakePage();
    musicList_ = MakeControl(musicPage_, WC_LISTVIEWW, L"", LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_TABSTOP,
                             kMusicListId, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(musicList_, LVS_EX_FULLROWSELECT);
    AddColumns(musicList_, {{L"#", 40}, {L"Track", 260}, {L"Size", 90}, {L"Problem", 260}});
    const std::pair<const wchar_t*, WORD> buttons[] = {{L"Add music...", kAddMusic}, {L"Remove", kRemove},
                                                       {L"Up", kMoveUp},             {L"Down", kMoveDown},
                                                       {L"Play", kPlayTrack}};
    for (const auto& b : buttons)
        musicButtons_.push_back(MakeControl(musicPage_, WC_BUTTONW, b.first, BS_PUSHBUTTON | WS_TABSTOP, b.second));
}

void StudioWindow::CreateShowPage() {
    showPage_ = MakePage();
    // Unlike the picture and music lists, this one stores real rows. RefreshShow creates them once
    // and keeps a SettingKey pointer in each.
    showList_ = MakeControl(showPage_, WC_LISTVIEWW, L"", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_TABSTOP,
                            kShowListId, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(showList_, LVS_EX_FULLROWSELECT);
    // The group is a column too: list views that draw no group headers (older systems) still show it.
    AddColumns(showList_, {{L"Group", 90}, {L"Setting", 170}, {L"Value", 130}, {L"Default", 110}, {L"Range", 90}});
    showMeaning_ = MakeControl(showPage_, WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, 0);
    showCheck_ = MakeControl(showPage_, WC_BUTTONW, L"On", BS_AUTOCHECKBOX | WS_TABSTOP, kShowCheckId);
    showValue_ = MakeControl(showPage_, WC_EDITW, L"", ES_AUTOHSCROLL | WS_TABSTOP, kShowValueId, WS_EX_CLIENTEDGE);
    showSet_ = MakeControl(showPage_, WC_BUTTONW, L"Se&t", BS_PUSHBUTTON | WS_TABSTOP, kSetShowValue);
}

void StudioWindow::CreateTransitionsPage() {
    transitionsPage_ = MakePage();
    // The 150 styles as looping previews on the project's own pictures, each with its tick box.
    styleGrid_.Create(transitionsPage_, kStyleListId);
    styleList_ = styleGrid_.Handle();
    transitionButtons_.push_back(MakeControl(transitionsPage_, WC_BUTTONW, L"Tick all", BS_PUSHBUTTON | WS_TABSTOP, kAllStyles));
    transitionButtons_.push_back(MakeControl(transitionsPage_, WC_BUTTONW, L"Tick none", BS_PUSHBUTTON | WS_TABSTOP, kNoStyles));
}

// Runs at creation and when the window moves to a monitor with another DPI. The system's message
// font is scaled from the system's DPI to the window's: a height of -12 at 96 DPI becomes -15 at
// 120. Layout comes last, because the button widths it measures depend on the new font.
void StudioWindow::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW lf{};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) lf = metrics.lfMessageFont;
    else lf.lfHeight = -12;
    // The system's metrics are for the system's DPI; the window's monitor may have another.
    HDC dc = GetDC(nullptr);
    const int systemDpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    lf.lfHeight = MulDiv(lf.lfHeight, static_cast<int>(dpi), systemDpi > 0 ? systemDpi : 96);
    HFONT font = CreateFontIndirectW(&lf);
    if (font) {
        // The controls use a font without owning it, so they get the new one before the old is
        // deleted. When no font could be made, the old one stays in use.
        EnumChildWindows(Handle(), &SetChildFont, reinterpret_cast<LPARAM>(font));
        if (font_) DeleteObject(font_);
        font_ = font;
    }
    styleGrid_.SetDpi(dpi);
    ApplyPicturesView();
    Layout();
}

void StudioWindow::ShowPicturesAsGrid(bool grid) {
    picturesAsGrid_ = grid;
    // Stored at once, so the choice survives however the program ends.
    StorePicturesAsGrid(grid);
    ApplyPicturesView();
}

// The Pictures list as a grid of large thumbnails with number and name under each, or as rows of
// small ones with every detail in columns; thumbnails are made again at the view's size.
void StudioWindow::ApplyPicturesView() {
    CheckMenuRadioItem(menu_, kViewThumbnails, kViewDetails, picturesAsGrid_ ? kViewThumbnails : kViewDetails, MF_BYCOMMAND);
    // The list lets go of the old image list before it is destroyed.
    ListView_SetImageList(pictureList_, nullptr, LVSIL_NORMAL);
    ListView_SetImageList(pictureList_, nullptr, LVSIL_SMALL);
    // 128 pixels for the grid and 48 for the rows, at 96 DPI. The image list, the spacing and the
    // thumbnail maker below all use this side and have to change with it.
    thumbSide_ = Scale(picturesAsGrid_ ? 128 : 48);
    HIMAGELIST images = images_.Reset(thumbSide_);
    const LONG_PTR style = GetWindowLongPtrW(pictureList_, GWL_STYLE);
    // Clears the bits of the old view before setting the new one; the two view styles share one
    // field, so they cannot simply be combined.
    SetWindowLongPtrW(pictureList_, GWL_STYLE, (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) |
                                                   (picturesAsGrid_ ? LVS_ICON | LVS_AUTOARRANGE : LVS_REPORT));
    ListView_SetImageList(pictureList_, images, picturesAsGrid_ ? LVSIL_NORMAL : LVSIL_SMALL);
    if (picturesAsGrid_) {
        ListView_SetIconSpacing(pictureList_, thumbSide_ + Scale(28), thumbSide_ + Scale(44));
        ListView_Arrange(pictureList_, LVA_DEFAULT);
    } else {
        // The first column holds the thumbnail (its badges reach its right edge) and the number after it.
        ListView_SetColumnWidth(pictureList_, 0, thumbSide_ + Scale(44));
    }
    // Still null on the first call from Create, which makes the maker itself afterwards. Later a
    // new maker replaces the old, because the side is given to it once, when it is made.
    if (thumbnails_) {
        thumbnails_ = std::make_unique<ThumbnailMaker>(Handle(), kThumbnailMessage, thumbSide_);
        RequestThumbnails();
    }
    // The same count again: the list lays its items out for the new view and sets its scroll bars.
    ListView_SetItemCountEx(pictureList_, ListView_GetItemCount(pictureList_), 0);
    InvalidateRect(pictureList_, nullptr, TRUE);
}

// The window's own rectangle moved and shrunk into the work area of the monitor it is mostly on.
void StudioWindow::PlaceInsideWorkArea(const Rect& wanted) {
    const RECT asked{wanted.left, wanted.top, wanted.right, wanted.bottom};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // Used unchanged when the monitor cannot be queried, so the window is placed in that case too.
    Rect placed = wanted;
    if (GetMonitorInfoW(MonitorFromRect(&asked, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& w = monitor.rcWork;
        placed = FitIntoWorkArea(wanted, {w.left, w.top, w.right, w.bottom});
    }
    SetWindowPos(Handle(), nullptr, placed.left, placed.top, placed.Width(), placed.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// A push button as wide as its text in the window's font, with the margins Windows draws around it.
int StudioWindow::ButtonWidth(HWND buttonWindow) const {
    wchar_t text[128];
    const int length = GetWindowTextW(buttonWindow, text, 128);
    // An estimate of 7 scaled pixels per character, which stands when no device context can be
    // had; otherwise the measured size replaces it.
    SIZE size{Scale(7) * length, 0};
    if (HDC dc = GetDC(buttonWindow)) {
        // The measuring context starts with the system's default font, so the window's own is
        // selected for a true width, and the old one is put back before the context is released.
        HGDIOBJ old = font_ ? SelectObject(dc, font_) : nullptr;
        GetTextExtentPoint32W(dc, text, length, &size);
        if (old) SelectObject(dc, old);
        ReleaseDC(buttonWindow, dc);
    }
    return static_cast<int>(size.cx) + Scale(24);
}

// Places every child from the client size, so it can run again after each change of size or DPI.
// The tabs take the left and the preview with the picture panel the right; the problems list runs
// below both, and the status bar comes last. At 96 DPI and a width of 1100 the right column is
// min(300, 366) = 300 wide, and 1100 - 300 - 18 = 782 is left for the tabs.
void StudioWindow::Layout() {
    RECT client;
    GetClientRect(Handle(), &client);
    // A status bar places itself along the bottom edge when it gets WM_SIZE, so this has to come
    // before its height is measured.
    SendMessageW(status_, WM_SIZE, 0, 0);
    RECT statusRect{};
    GetWindowRect(status_, &statusRect);
    const int statusHeight = statusRect.bottom - statusRect.top;
    const int width = client.right, height = client.bottom - statusHeight;
    const int gap = Scale(6), button = Scale(26), problemsHeight = Scale(90);
    const int panelWidth = std::min(Scale(300), width / 3);
    const int mainWidth = width - panelWidth - 3 * gap;
    const int mainHeight = height - problemsHeight - 3 * gap;
    const int jobWidth = Scale(250);
    // Right edges of the status bar's parts: at 96 DPI and a width of 1100 these are 490 for the
    // totals, 850 for the job's text, and -1 for the rest up to the border. The job's bar and its
    // Cancel lie over that last part.
    int parts[] = {std::max(width - Scale(360) - jobWidth, Scale(200)), std::max(width - jobWidth, Scale(400)), -1};
    SendMessageW(status_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    {
        const int top = height + Scale(2), h = std::max(statusHeight - Scale(4), Scale(10));
        const int cancelWidth = Scale(70), barLeft = parts[1] + Scale(4);
        // The 24 scaled pixels cover the gap before Cancel and keep it off the size grip. At a
        // width of 1100 the bar runs from 854 to 1006 and Cancel from 1010 to 1080.
        const int barWidth = std::max(width - barLeft - cancelWidth - Scale(24), Scale(40));
        SetWindowPos(jobProgress_, HWND_TOP, barLeft, top, barWidth, h, SWP_NOACTIVATE);
        SetWindowPos(jobCancel_, HWND_TOP, barLeft + barWidth + Scale(4), top, cancelWidth, h, SWP_NOACTIVATE);
    }

    MoveWindow(tabs_, gap, gap, mainWidth, mainHeight, TRUE);
    RECT page{0, 0, mainWidth, mainHeight};
    // Turns the tab control's own rectangle into the area inside its border and below its tabs.
    TabCtrl_AdjustRect(tabs_, FALSE, &page);
    const int px = gap + page.left, py = gap + page.top, pw = page.right - page.left, ph = page.bottom - page.top;
    for (HWND p : {picturesPage_, musicPage_, showPage_, transitionsPage_}) {
        MoveWindow(p, px, py, pw, ph, TRUE);
        // The pages are the tab control's siblings and not its children, so they must lie above it
        // to be seen.
        SetWindowPos(p, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    MoveWindow(startPage_, gap, gap, mainWidth, mainHeight, TRUE);
    start_.Layout(mainWidth, mainHeight, gap, button, Scale(16));

    // A row of buttons under a list that fills the rest of its page; the row wraps where the page
    // is too narrow for it (high scaling, a small window), and the list gives up the height.
    auto listWithButtons = [&](HWND list, const std::vector<HWND>& buttons) {
        std::vector<int32_t> widths;
        for (HWND b : buttons) widths.push_back(ButtonWidth(b));
        ButtonFlow flow = FlowButtons(widths, gap, 0, pw - gap, button, gap);
        // The list keeps at least one button's height, even where the wrapped buttons would take
        // up the whole page.
        const int listHeight = std::max(ph - flow.height - 3 * gap, button);
        MoveWindow(list, gap, gap, pw - 2 * gap, listHeight, TRUE);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const Rect& r = flow.buttons[i];
            MoveWindow(buttons[i], r.left, gap + listHeight + gap + r.top, r.Width(), r.Height(), TRUE);
        }
    };
    listWithButtons(pictureList_, pictureButtons_);
    listWithButtons(musicList_, musicButtons_);
    listWithButtons(styleList_, transitionButtons_);

    const int editorHeight = button * 3 + gap * 2;
    // The editor below needs three button rows and two gaps, 90 pixels at 96 DPI: two rows for the
    // setting's meaning and one for its value.
    MoveWindow(showList_, gap, gap, pw - 2 * gap, ph - editorHeight - 2 * gap, TRUE);
    const int ey = ph - editorHeight - gap;
    MoveWindow(showMeaning_, gap, ey, pw - 2 * gap, button * 2, TRUE);
    MoveWindow(showCheck_, gap, ey + 2 * button + gap, Scale(80), button, TRUE);
    // Shares its place with the tick box above; FillShowEditor shows one of the two, depending on
    // the setting's type.
    MoveWindow(showValue_, gap, ey + 2 * button + gap, Scale(200), button, TRUE);
    MoveWindow(showSet_, gap + Scale(200) + gap, ey + 2 * button + gap, Scale(70), button, TRUE);

    // The right column: the preview in the screen's shape, its buttons, the selected pictures' panel.
    const int panelX = gap + mainWidth + gap;
    // The selected pictures' panel needs its fields whole; on a short window (high scaling on a small
    // screen) the preview gives up height for them.
    const int panelNeeds = gap + Scale(46) + 3 * (button + Scale(24) + gap * 2) + button + gap;
    // What remains above the panel. At 96 DPI the preview's buttons and gaps take 44 and the panel
    // 270, so a main height of 400 leaves 6 + 400 - 44 - 270 = 92.
    const int previewRoom = gap + mainHeight - (gap + gap + button + gap) - panelNeeds;
    // A column 300 wide asks for 168 pixels in 16:9. With 92 to spare the preview gets 92, and it
    // does not shrink below 40 scaled pixels.
    const int previewHeight = std::max(std::min(panelWidth * 9 / 16, previewRoom), Scale(40));
    MoveWindow(preview_.Handle(), panelX, gap, panelWidth, previewHeight, TRUE);
    const int controlsY = gap + previewHeight + gap;
    const int controlWidth = (panelWidth - 2 * gap) / 3;
    int cx = panelX;
    for (HWND b : {playButton_, pauseButton_, nextButton_}) {
        MoveWindow(b, cx, controlsY, controlWidth, button, TRUE);
        cx += controlWidth + gap;
    }
    const int panelY = controlsY + button + gap;
    // Clamped, since on a very low window the panel's top can lie below the bottom of the main
    // area.
    MoveWindow(panel_, panelX, panelY, panelWidth, std::max(0, gap + mainHeight - panelY), TRUE);
    int y = Scale(24);
    const int inner = panelWidth - 2 * gap;
    MoveWindow(panelTitle_, gap, gap, inner, Scale(40), TRUE);
    y = gap + Scale(46);
    for (auto [check, edit] : {std::pair{captionCheck_, captionEdit_}, std::pair{intervalCheck_, intervalEdit_},
                               std::pair{stylesCheck_, stylesEdit_}}) {
        MoveWindow(check, gap, y, inner, button, TRUE);
        MoveWindow(edit, gap, y + button, inner, Scale(24), TRUE);
        y += button + Scale(24) + gap * 2;
    }
    MoveWindow(applyButton_, gap, y, inner, button, TRUE);

    MoveWindow(problemsList_, gap, gap + mainHeight + gap, width - 2 * gap, problemsHeight, TRUE);
}

// Setting the selection from code sends no TCN_SELCHANGE, so this cannot call itself through the
// notification. The page and focus arrays follow the order of the Tab enumeration. The picture
// panel goes with the Pictures tab alone, and tab_ also tells remove and move which list they are
// about.
void StudioWindow::ShowTab(Tab tab) {
    tab_ = tab;
    TabCtrl_SetCurSel(tabs_, static_cast<int>(tab));
    const HWND pages[] = {picturesPage_, musicPage_, showPage_, transitionsPage_};
    for (int i = 0; i < 4; ++i) ShowWindow(pages[i], i == static_cast<int>(tab) ? SW_SHOW : SW_HIDE);
    ShowWindow(panel_, tab == Tab::Pictures ? SW_SHOW : SW_HIDE);
    const HWND focus[] = {pictureList_, musicList_, showList_, styleList_};
    SetFocus(focus[static_cast<int>(tab)]);
}

// Meant for the message loop, before a message is dispatched; true means it was used up here. The
// accelerators come first, so that Ctrl+Tab switches the tab before IsDialogMessageW sees it.
// IsDialogMessageW then handles Tab, the mnemonics and Esc, which arrives as IDCANCEL.
bool StudioWindow::TranslateShortcut(MSG& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_DELETE) {
        // Del removes list entries; in a text field it deletes text.
        wchar_t cls[32] = L"";
        GetClassNameW(GetFocus(), cls, 32);
        // Answering false lets the key be dispatched normally and so reach the text field.
        if (lstrcmpiW(cls, WC_EDITW) == 0) return false;
    }
    if (accelerators_ && TranslateAcceleratorW(Handle(), accelerators_, &msg)) return true;
    return IsDialogMessageW(Handle(), &msg) != FALSE;
}

// ---- the project ---------------------------------------------------------------------------------

void StudioWindow::OpenPath(const std::string& path) {
    std::error_code ec;
    // Folders are tested first, so a folder whose name ends in ".scr" is still taken as a folder.
    // Unsaved changes are not asked about here; the caller does that with ConfirmDiscard.
    if (fs::is_directory(ToFsPath(path), ec)) NewFromFolder(path);
    else if (IsExtension(path, ".scr")) OpenPackage(path);
    else OpenSettings(path);
}

// When no project can be made and the folder holds a saver.ini, the author is offered that file
// instead of an error. The open project stays as it is until the new one has been made.
void StudioWindow::NewFromFolder(const std::string& folder) {
    Result<Project> p = Project::NewFromFolder(folder);
    if (!p) {
        const std::string settings = IncludeTrailingBackslash(folder) + "saver.ini";
        std::error_code ec;
        if (fs::exists(ToFsPath(settings), ec)) {
            if (AskYesNo(Handle(), MessageKind::Information,
                         {Wide(folder + " has a settings file already."), Wide("Open " + settings + "?"), L""}, false))
                OpenSettings(settings);
            return;
        }
        ShowMessage(Handle(), MessageKind::Error, {L"No project from this folder", Wide(p.error()), L""});
        return;
    }
    TakeProject(std::move(p).value());
}

void StudioWindow::OpenSettings(const std::string& path) {
    Result<Project> p = Project::Open(path);
    if (!p) {
        ShowMessage(Handle(), MessageKind::Error, {L"The settings file could not be opened", Wide(path + ": " + p.error()), L""});
        return;
    }
    TakeProject(std::move(p).value());
}

// Unpacks into a folder the author picks and then opens the settings file found there like any
// other. Cancelling the folder question or failing to unpack leaves the open project alone.
void StudioWindow::OpenPackage(const std::string& path) {
    const std::string folder = AskFolder(Handle(), L"A new folder for the project unpacked from " + Wide(ExtractFileName(path)));
    if (folder.empty()) return;
    Result<std::string> settings = UnpackProject(path, folder);
    if (!settings) {
        ShowMessage(Handle(), MessageKind::Error, {L"The screensaver could not be unpacked", Wide(settings.error()), L""});
        return;
    }
    OpenSettings(*settings);
}

// Replaces the open project and resets whatever was derived from the old one. The job is abandoned
// first: files still being copied for the old project would otherwise be added to the new one. The
// observer is registered after the move, on the object that stays in project_. pictures_ and
// music_ are refreshed before the panel and the status, which read them.
void StudioWindow::TakeProject(Project project) {
    AbandonJob();
    if (project_) project_->Unobserve(observer_);
    project_.emplace(std::move(project));
    observer_ = project_->Observe([this](const ProjectChange& change) { ProjectChanged(change); });
    RememberProject();
    ShowStartOrProject();
    facts_.clear();
    images_.Clear();
    thumbnails_->Clear();
    problems_.clear();
    checkError_.clear();
    lastPackage_.clear();
    preview_.Stop();
    UpdatePreviewButtons();
    RefreshPictures();
    RefreshMusic();
    RefreshShow();
    RefreshTransitions();
    RefreshProblems();
    FillPicturePanel();
    UpdateTitle();
    UpdateMenus();
    UpdateStatus();
    if (project_->ReadOnly())
        SetJobText("Read-only: " + project_->ReadOnlyReason());
    else
        SetJobText("");
    StartCheck();
}

// True means that closing or opening something else may go on, so having no project counts as
// success. A read-only project answers false.
bool StudioWindow::Save() {
    if (!project_) return true;
    if (project_->ReadOnly()) {
        ShowMessage(Handle(), MessageKind::Warning,
                    {L"This settings file is open read-only and is never written", Wide(project_->ReadOnlyReason()), L""});
        return false;
    }
    if (!Report(project_->Save())) return false;
    // A new project's file exists from now on, so this is the first moment it can join the recent
    // list.
    RememberProject();
    SetJobText("Saved " + project_->SettingsPath());
    UpdateTitle();
    return true;
}

bool StudioWindow::ConfirmDiscard() {
    // A read-only project cannot be saved, so there is nothing to ask about it.
    if (!project_ || !project_->Dirty() || project_->ReadOnly()) return true;
    switch (AskUnsavedChanges(Handle(), Wide(ExtractFileName(project_->SettingsPath())))) {
        // When saving fails, the answer is false and the changes are not lost.
        case UnsavedAnswer::Save: return Save();
        case UnsavedAnswer::DontSave: return true;
        default: return false;
    }
}

// Shows a failed status and passes the outcome on, so a caller can report and stop in one
// condition.
bool StudioWindow::Report(const Status& status) {
    if (status) return true;
    ShowMessage(Handle(), MessageKind::Warning, {Wide(status.error()), L"", L""});
    return false;
}

// ---- recent projects and the start view ----------------------------------------------------------

void StudioWindow::RememberProject() {
    if (!project_) return;
    std::error_code ec;
    // A new project's settings file is not there until it is saved: only files there are remembered.
    if (!fs::exists(ToFsPath(project_->SettingsPath()), ec)) return;
    recent_.Add(project_->SettingsPath());
    StoreRecentProjects(recent_.Paths());
    RefreshRecent();
}

// Builds the menu and the start view's list from the same paths. Both work by position, so they
// have to be renewed together whenever recent_ changes.
void StudioWindow::RefreshRecent() {
    while (GetMenuItemCount(recentMenu_) > 0) DeleteMenu(recentMenu_, 0, MF_BYPOSITION);
    const std::vector<std::string>& paths = recent_.Paths();
    for (size_t i = 0; i < paths.size(); ++i) {
        std::error_code ec;
        const bool there = fs::exists(ToFsPath(paths[i]), ec);
        // A path's own ampersands are doubled, so that none of them becomes a mnemonic.
        std::wstring text = L"&" + std::to_wstring(i + 1) + L" ";
        for (wchar_t c : Wide(paths[i])) text += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
        if (!there) text += L"  (missing)";
        AppendMenuW(recentMenu_, MF_STRING, kRecentFirst + i, text.c_str());
    }
    if (paths.empty()) AppendMenuW(recentMenu_, MF_STRING | MF_GRAYED, 0, L"(none yet)");
    start_.SetRecent(paths);
    DrawMenuBar(Handle());
}

void StudioWindow::RemoveRecent(const std::string& path) {
    if (!recent_.Remove(path)) return;
    StoreRecentProjects(recent_.Paths());
    RefreshRecent();
}

void StudioWindow::OpenRecent(const std::string& path) {
    // The start view gives an empty path when no row is selected.
    if (path.empty()) return;
    std::error_code ec;
    if (!fs::exists(ToFsPath(path), ec)) {
        // It may be on a drive that is not connected just now: the author decides whether it goes.
        if (AskYesNo(Handle(), MessageKind::Warning,
                     {L"This project's settings file is not there", Wide(path + "\n\nRemove it from the recent projects?"), L""},
                     false))
            RemoveRecent(path);
        return;
    }
    // Asked after the file was found, so the author is not questioned about unsaved changes for a
    // project that cannot be opened.
    if (ConfirmDiscard()) OpenSettings(path);
}

// Switches between the start page and the tabs. The pages are siblings of the tab control, so
// hiding the control does not hide them and they are hidden one by one.
void StudioWindow::ShowStartOrProject() {
    const bool open = project_.has_value();
    ShowWindow(startPage_, open ? SW_HIDE : SW_SHOW);
    ShowWindow(tabs_, open ? SW_SHOW : SW_HIDE);
    if (open) {
        ShowTab(tab_);
        return;
    }
    for (HWND p : {picturesPage_, musicPage_, showPage_, transitionsPage_}) ShowWindow(p, SW_HIDE);
    ShowWindow(panel_, SW_HIDE);
    SetWindowPos(startPage_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Called by the project for each change, undo and redo included. The lists are refreshed before
// the panel and the status, because these use pictures_ and music_ by index. Both the Show list
// and the style grid follow the settings, since the ticked styles are stored as one.
void StudioWindow::ProjectChanged(const ProjectChange& change) {
    if (change.listsResized || !change.pictures.empty() || !change.pictureSettings.empty()) RefreshPictures();
    if (change.listsResized || !change.music.empty()) RefreshMusic();
    if (!change.settings.empty()) {
        RefreshShow();
        RefreshTransitions();
    }
    FillPicturePanel();
    UpdateTitle();
    UpdateMenus();
    UpdateStatus();
    ScheduleCheck();
}

void StudioWindow::UpdateTitle() {
    std::string title = "Velmor Studio";
    if (project_) {
        title = ExtractFileName(project_->SettingsPath()) + (project_->Dirty() ? " *" : "") +
                (project_->ReadOnly() ? " (read-only)" : "") + " - " + project_->MediaFolder() + " - Velmor Studio";
    }
    SetWindowTextW(Handle(), Wide(title).c_str());
}

// Puts menu entries and controls in line with the project: editing needs a writable one, building
// and checking just an open one. Install depends on lastPackage_, so this must run again after
// that changes.
void StudioWindow::UpdateMenus() {
    const bool open = project_.has_value(), writable = open && !project_->ReadOnly();
    for (WORD id : {kSave, kRemove, kMoveUp, kMoveDown, kAddPictures, kAddFolder, kAddMusic, kSortName, kSortDate})
        EnableMenuItem(menu_, id, MF_BYCOMMAND | (writable ? MF_ENABLED : MF_GRAYED));
    for (WORD id : {kBuild, kTestFullScreen, kCheckNow})
        EnableMenuItem(menu_, id, MF_BYCOMMAND | (open ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu_, kInstall, MF_BYCOMMAND | (!lastPackage_.empty() ? MF_ENABLED : MF_GRAYED));
    // The entry names the step it would undo. Ctrl+Z has to be written again, since ModifyMenuW
    // replaces the whole text.
    const std::wstring undo = open && project_->CanUndo() ? L"&Undo " + Wide(project_->UndoName()) + L"\tCtrl+Z" : L"&Undo\tCtrl+Z";
    const std::wstring redo = open && project_->CanRedo() ? L"&Redo " + Wide(project_->RedoName()) + L"\tCtrl+Y" : L"&Redo\tCtrl+Y";
    ModifyMenuW(menu_, kUndo, MF_BYCOMMAND | MF_STRING | (open && project_->CanUndo() ? MF_ENABLED : MF_GRAYED), kUndo, undo.c_str());
    ModifyMenuW(menu_, kRedo, MF_BYCOMMAND | MF_STRING | (open && project_->CanRedo() ? MF_ENABLED : MF_GRAYED), kRedo, redo.c_str());
    for (HWND w : {captionCheck_, captionEdit_, intervalCheck_, intervalEdit_, stylesCheck_, stylesEdit_, applyButton_, showSet_})
        EnableWindow(w, writable);
    DrawMenuBar(Handle());
}

// Adds up the sizes of the listed files on disk at each call. Files that are missing count as 0,
// so the sum is a lower estimate for them.
void StudioWindow::UpdateStatus() {
    std::string text = "No project: File > New from folder, or open a settings file or a screensaver";
    if (project_) {
        uint64_t bytes = 0;
        for (const auto& list : {pictures_, music_})
            for (const ListEntry& e : list) bytes += FileBytes(project_->MediaPath(e.entry));
        text = Plural(pictures_.size(), "picture", "pictures") + ", " + Plural(music_.size(), "track", "tracks") +
               ", about " + SizeText(bytes);
    }
    SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void StudioWindow::SetJobText(const std::string& text) {
    // Kept so that TakeCheck can tell whether its own "Checking..." is still what the author sees.
    jobText_ = text;
    SendMessageW(status_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

// ---- messages ------------------------------------------------------------------------------------

LRESULT StudioWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            Layout();
            return 0;
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            // The font, thumbnails and scaled sizes change first; then the window takes the
            // rectangle Windows suggests for the new DPI, shrunk to the work area if need be.
            ApplyDpi(HIWORD(wParam));
            PlaceInsideWorkArea({suggested->left, suggested->top, suggested->right, suggested->bottom});
            return 0;
        }
        case WM_CLOSE:
            // A cancelled question or a failed save leaves the window open.
            if (ConfirmDiscard()) DestroyWindow(Handle());
            return 0;
        case WM_DESTROY:
            // From here on the window's threads are ended while its handle still exists, because
            // they post to it. The thumbnail maker and the check are stopped before the queue is
            // emptied below, so that no result can arrive after that.
            AbandonJob();
            KillTimer(Handle(), kCheckTimer);
            if (trackOpen_) mciSendStringW(L"close studiotrack", nullptr, 0, nullptr);
            thumbnails_.reset();
            if (checkThread_.joinable()) checkThread_.join();
            // Results posted after the last look at the queue are freed here, not leaked.
            for (MSG m; PeekMessageW(&m, Handle(), kThumbnailMessage, kCheckMessage, PM_REMOVE);) {
                if (m.message == kThumbnailMessage) ThumbnailMaker::Receive(m.lParam);
                else delete reinterpret_cast<CheckResult*>(m.lParam);
            }
            return 0;
        case WM_TIMER:
            if (wParam == kCheckTimer) {
                // A window timer repeats until it is killed, so it is stopped at its first tick
                // and the check starts once.
                KillTimer(Handle(), kCheckTimer);
                StartCheck();
            }
            return 0;
        case kThumbnailMessage:
            TakeThumbnail(ThumbnailMaker::Receive(lParam));
            return 0;
        case kJobProgressMessage:
            ShowJobProgress();
            return 0;
        case kJobDoneMessage:
            // The pointer was released by the worker when it posted the message; the unique_ptr
            // takes it over, so it is freed on whatever way FinishJob returns.
            FinishJob(std::unique_ptr<JobResult>(reinterpret_cast<JobResult*>(lParam)));
            return 0;
        case kCheckMessage: {
            // Owned from here on, just like a job's result. TakeCheck moves the problems out of it
            // before it is freed.
            std::unique_ptr<CheckResult> r(reinterpret_cast<CheckResult*>(lParam));
            TakeCheck(&r->problems, r->generation, r->error);
            return 0;
        }
        case WM_DROPFILES: {
            HDROP drop = reinterpret_cast<HDROP>(wParam);
            std::vector<std::string> paths;
            const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                const UINT n = DragQueryFileW(drop, i, nullptr, 0);
                // The length asked for above leaves out the terminating zero, which the second
                // call writes as well.
                std::wstring path(n + 1, L'\0');
                DragQueryFileW(drop, i, &path[0], n + 1);
                path.resize(n);
                paths.push_back(Utf8(path));
            }
            DragFinish(drop);
            std::error_code ec;
            // A single settings file or screensaver is opened in place of the project. Without a
            // project the first dropped path is opened and the others are passed over. In the
            // remaining cases the paths are added to the open project.
            if (!project_ || (paths.size() == 1 && (IsExtension(paths[0], ".ini") || IsExtension(paths[0], ".scr")))) {
                if (!paths.empty() && ConfirmDiscard()) OpenPath(paths[0]);
            } else {
                AddPictureFiles(paths);
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (dragging_) SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return 0;
        case WM_LBUTTONUP:
            if (dragging_) {
                // Cleared before the capture is released, because ReleaseCapture sends
                // WM_CAPTURECHANGED, which ends a drag that was lost to another window.
                dragging_ = false;
                ReleaseCapture();
                POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ClientToScreen(Handle(), &p);
                FinishDrag(p);
            }
            return 0;
        case WM_CAPTURECHANGED:
            dragging_ = false;
            return 0;
        case WM_NOTIFY: {
            NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
            if (hdr->hwndFrom == tabs_ && hdr->code == TCN_SELCHANGE) {
                ShowTab(static_cast<Tab>(TabCtrl_GetCurSel(tabs_)));
                return 0;
            }
            if (hdr->code == LVN_GETDISPINFOW) {
                auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
                if (hdr->hwndFrom == pictureList_) PictureText(*info);
                else if (hdr->hwndFrom == musicList_) MusicText(*info);
                return 0;
            }
            if (hdr->hwndFrom == pictureList_) {
                // A list without stored rows reports a range selected with Shift through
                // LVN_ODSTATECHANGED, so both notifications have to refill the panel.
                if (hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_ODSTATECHANGED) FillPicturePanel();
                if (hdr->code == LVN_BEGINDRAG && project_ && !project_->ReadOnly()) {
                    // The main window captures the mouse, so the release arrives here wherever the
                    // pointer is by then.
                    dragging_ = true;
                    SetCapture(Handle());
                }
                return 0;
            }
            if (hdr->hwndFrom == showList_ && hdr->code == LVN_ITEMCHANGED) {
                FillShowEditor();
                return 0;
            }
            if (hdr->hwndFrom == musicList_ && hdr->code == NM_DBLCLK) {
                PlayTrack();
                return 0;
            }
            break;
        }
        case WM_COMMAND: {
            const WORD id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == kProblemsId) {
                if (code == LBN_DBLCLK) GoToProblem();
                return 0;
            }
            if (id == kCaptionEditId || id == kIntervalEditId || id == kStylesEditId) {
                // Filling a field from code sends EN_CHANGE as well. filling_ tells the two apart;
                // without it, selecting a picture would mark its fields as changed by the author.
                if (code == EN_CHANGE && !filling_) {
                    panelTouched_ |= id == kCaptionEditId ? kTouchedCaption : id == kIntervalEditId ? kTouchedInterval : kTouchedStyles;
                    // Typing into a field means the picture gets its own value.
                    HWND check = id == kCaptionEditId ? captionCheck_ : id == kIntervalEditId ? intervalCheck_ : stylesCheck_;
                    Button_SetCheck(check, BST_CHECKED);
                }
                return 0;
            }
            if (id == kCaptionCheckId || id == kIntervalCheckId || id == kStylesCheckId) {
                if (!filling_)
                    panelTouched_ |= id == kCaptionCheckId ? kTouchedCaption : id == kIntervalCheckId ? kTouchedInterval : kTouchedStyles;
                return 0;
            }
            // Nothing is written while the author types or ticks here; the Set button applies the
            // value.
            if (id == kShowValueId || id == kShowCheckId) return 0;
            if (id == kRecentListId) {
                if (code == LBN_DBLCLK) OpenRecent(start_.SelectedRecent());
                return 0;
            }
            if (id >= kRecentFirst && id <= kRecentLast) {
                // The index is checked against the current list, which may be shorter than the
                // range of reserved commands.
                if (static_cast<size_t>(id - kRecentFirst) < recent_.Paths().size()) OpenRecent(recent_.Paths()[id - kRecentFirst]);
                return 0;
            }
            if (id == kStyleListId) {
                if (code == StyleGrid::kTickChanged) StyleTicked();
                return 0;
            }
            // Tested again for each command, because the buttons under the lists stay enabled for
            // a read-only project.
            const bool writable = project_ && !project_->ReadOnly();
            switch (id) {
                case kNewFromFolder:
                    if (ConfirmDiscard()) {
                        const std::string folder = AskFolder(Handle(), L"A folder of pictures for the new project");
                        if (!folder.empty()) NewFromFolder(folder);
                    }
                    return 0;
                case kOpenSettings:
                    if (ConfirmDiscard()) {
                        auto files = AskOpenFiles(Handle(), L"Open a settings file",
                                                  {{L"Settings files", L"*.ini"}, {L"All files", L"*.*"}}, false);
                        if (!files.empty()) OpenSettings(files[0]);
                    }
                    return 0;
                case kOpenPackage:
                    if (ConfirmDiscard()) {
                        auto files = AskOpenFiles(Handle(), L"Open a packaged screensaver", {{L"Screensavers", L"*.scr"}}, false);
                        if (!files.empty()) OpenPackage(files[0]);
                    }
                    return 0;
                case kSave: Save(); return 0;
                case kOpenRecent: OpenRecent(start_.SelectedRecent()); return 0;
                case kRemoveRecent: RemoveRecent(start_.SelectedRecent()); return 0;
                case kExit: PostMessageW(Handle(), WM_CLOSE, 0, 0); return 0;
                case kUndo:
                    if (project_ && project_->CanUndo()) Report(project_->Undo());
                    return 0;
                case kRedo:
                    if (project_ && project_->CanRedo()) Report(project_->Redo());
                    return 0;
                case kRemove:
                    if (writable) RemoveSelection();
                    return 0;
                case kMoveUp:
                case kMoveDown:
                    if (writable) MoveSelection(id == kMoveUp ? -1 : 1);
                    return 0;
                case kAddPictures:
                    if (writable) {
                        AddPictureFiles(AskOpenFiles(Handle(), L"Add pictures",
                                                     {{L"Pictures", L"*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.webp;*.heic;*.avif;*.tif;*.tiff;*.ico"},
                                                      {L"All files", L"*.*"}},
                                                     true));
                    }
                    return 0;
                case kAddFolder:
                    if (writable) {
                        const std::string folder = AskFolder(Handle(), L"Add the pictures of a folder");
                        if (!folder.empty()) AddPictureFiles({folder});
                    }
                    return 0;
                case kAddMusic:
                    if (writable) {
                        auto files = AskOpenFiles(Handle(), L"Add music", {{L"Music", L"*.mp3;*.wav;*.wma;*.mid;*.midi"}, {L"All files", L"*.*"}}, true);
                        if (!files.empty()) {
                            // Music picked here is added directly and on this thread, at the end
                            // of the list. Dropped music goes through AddPictureFiles and its
                            // worker instead.
                            Result<AddReport> r = project_->AddFiles(MediaList::Music, files, music_.size());
                            if (!r) Report(Error(r.error()));
                            else if (!r->refused.empty()) Report(Error("Not added:\n" + JoinLines(r->refused)));
                        }
                    }
                    return 0;
                case kSortName:
                case kSortDate:
                    if (writable) Report(project_->SortPictures(id == kSortName ? PictureOrder::Name : PictureOrder::DateTaken));
                    return 0;
                case kPlayTrack: PlayTrack(); return 0;
                case kApplyPicture:
                    if (writable) ApplyPicturePanel();
                    return 0;
                case kSetShowValue:
                    if (writable) ApplyShowEditor();
                    return 0;
                case kAllStyles:
                case kNoStyles:
                    if (writable) {
                        std::string list;
                        // Builds "1,2," and so on up to "150,"; for "Tick none" the list stays
                        // empty. The grid is not touched here, since the change comes back through
                        // ProjectChanged.
                        if (id == kAllStyles)
                            for (int n = 1; n <= 150; ++n) list += std::to_string(n) + ",";
                        Report(project_->SetSetting("set", "useeffects", list));
                    }
                    return 0;
                case kCheckNow: StartCheck(); return 0;
                case kCancelJob:
                case IDCANCEL:  // Esc
                    CancelJob();
                    return 0;
                case kPreviewPlay: PlayPreview(); return 0;
                case kViewThumbnails:
                case kViewDetails:
                    ShowPicturesAsGrid(id == kViewThumbnails);
                    return 0;
                case kFitNone:
                case kFit2160:
                case kFit1440:
                case kFit1080:
                    ChooseBuildFit(id);
                    return 0;
                case kPreviewPause: PausePreview(); return 0;
                case kPreviewNext:
                    preview_.Next();
                    return 0;
                case kBuild: Build(); return 0;
                case kTestFullScreen: TestFullScreen(); return 0;
                case kInstall: Install(); return 0;
                case kNextTab: ShowTab(static_cast<Tab>((static_cast<int>(tab_) + 1) % 4)); return 0;
                // Adding 3 modulo 4 is one step back without a negative number: from tab 0 it
                // gives 3, from tab 2 it gives 1.
                case kPreviousTab: ShowTab(static_cast<Tab>((static_cast<int>(tab_) + 3) % 4)); return 0;
                default: break;
            }
            break;
        }
        default:
            break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}


// ---- pictures ------------------------------------------------------------------------------------

std::vector<size_t> StudioWindow::Selection(HWND list) const {
    // The indexes come out in ascending order, which FinishDrag and MoveSelection can build on.
    std::vector<size_t> out;
    for (int i = ListView_GetNextItem(list, -1, LVNI_SELECTED); i >= 0; i = ListView_GetNextItem(list, i, LVNI_SELECTED))
        out.push_back(static_cast<size_t>(i));
    return out;
}

// Index -1 addresses all rows at once, so the old selection goes before the new one is set. The
// first index also gets the focus and is scrolled into view; an empty list of indexes simply
// clears the selection.
void StudioWindow::Select(HWND list, const std::vector<size_t>& indexes) {
    filling_ = true;
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (size_t i : indexes) ListView_SetItemState(list, static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
    if (!indexes.empty()) {
        ListView_SetItemState(list, static_cast<int>(indexes.front()), LVIS_FOCUSED, LVIS_FOCUSED);
        ListView_EnsureVisible(list, static_cast<int>(indexes.front()), FALSE);
    }
    filling_ = false;
}

// pictures_ is a copy of the project's entries, and its indexes are both the list's rows and the
// project's picture indexes. It therefore has to be renewed after a change before anything uses it
// by index.
void StudioWindow::RefreshPictures() {
    pictures_ = project_ ? project_->Entries(MediaList::Pictures) : std::vector<ListEntry>{};
    ListView_SetItemCountEx(pictureList_, static_cast<int>(pictures_.size()), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    InvalidateRect(pictureList_, nullptr, FALSE);
    RequestThumbnails();
    // The transition previews run between the show's first two readable pictures; a few more are
    // named in case the first ones cannot be read.
    std::vector<std::string> previewPictures;
    // Stops at six paths. Entries that are left out of the show are skipped, so the styles are
    // previewed on pictures the show really uses.
    for (size_t i = 0; i < pictures_.size() && previewPictures.size() < 6; ++i)
        if (!pictures_[i].LeftOut()) previewPictures.push_back(project_->MediaPath(pictures_[i].entry));
    styleGrid_.SetPictures(std::move(previewPictures));
}

void StudioWindow::RequestThumbnails() {
    if (!project_ || !thumbnails_) return;
    // Asked last is made first: the list's top comes first.
    for (size_t i = pictures_.size(); i-- > 0;) {
        const std::string path = project_->MediaPath(pictures_[i].entry);
        // Facts and image are tested separately: after a change of view the facts are still there
        // while the image at the new size is not.
        if (!facts_.count(path) || !images_.Has(path)) thumbnails_->Request(path);
    }
}

// Results are matched by path and not by row, because the list may have been reordered while the
// picture was being read. Each row with that path is redrawn, and the panel is filled again
// because it shows the picture's size.
void StudioWindow::TakeThumbnail(std::unique_ptr<MadeThumbnail> made) {
    if (!made || !project_) return;
    facts_[made->path] = made->look.facts;
    images_.Take(made->path, made->look.thumbnail);
    for (size_t i = 0; i < pictures_.size(); ++i)
        if (project_->MediaPath(pictures_[i].entry) == made->path) ListView_RedrawItems(pictureList_, static_cast<int>(i), static_cast<int>(i));
    FillPicturePanel();
}

// Null until the picture has been looked at. The pointer leads into facts_, so it must not be kept
// beyond the next change to that map.
const PictureFacts* StudioWindow::FactsOf(size_t index) const {
    if (!project_ || index >= pictures_.size()) return nullptr;
    auto at = facts_.find(project_->MediaPath(pictures_[index].entry));
    return at == facts_.end() ? nullptr : &at->second;
}

unsigned StudioWindow::BadgesOf(size_t index) const {
    if (!project_ || index >= pictures_.size()) return 0;
    // Asked of the project each time and not cached, so the marks agree with the latest edit or
    // undo.
    const PictureSettings own = project_->PictureSettingsOf(index);
    unsigned badges = 0;
    if (own.caption) badges |= kBadgeCaption;
    if (own.interval) badges |= kBadgeInterval;
    if (own.styles) badges |= kBadgeStyles;
    const PictureFacts* facts = FactsOf(index);
    // A problem can come from the decoder through the facts or from the last check; either is
    // enough for the mark.
    bool problem = facts && !facts->problem.empty();
    for (const ProjectProblem& p : problems_)
        problem = problem || (p.subject == ProjectProblem::Subject::Picture && p.index == index);
    if (problem) badges |= kBadgeProblem;
    return badges;
}

// Answers the picture list's request for one cell. info.item.mask tells whether an image, a text
// or both are wanted. A row past the end of pictures_ is left unanswered.
void StudioWindow::PictureText(NMLVDISPINFOW& info) {
    const size_t i = static_cast<size_t>(info.item.iItem);
    if (!project_ || i >= pictures_.size()) return;
    static std::wstring text;  // the list copies it before the next request
    const PictureFacts* facts = FactsOf(i);
    if (info.item.mask & LVIF_IMAGE) {
        info.item.iImage = images_.ImageOf(project_->MediaPath(pictures_[i].entry), BadgesOf(i));
    }
    if (!(info.item.mask & LVIF_TEXT)) return;
    std::string cell;
    // The project is asked only for the columns that show a picture's own settings, 3 to 5; the
    // others make do with an empty set.
    const PictureSettings own = info.item.iSubItem >= 3 && info.item.iSubItem <= 5 ? project_->PictureSettingsOf(i) : PictureSettings{};
    switch (info.item.iSubItem) {
        case 0:
            cell = std::to_string(i + 1) + (pictures_[i].LeftOut() ? " (off)" : "");
            if (picturesAsGrid_) cell += "  " + pictures_[i].entry;  // the grid's label: number and name
            break;
        case 1: cell = pictures_[i].entry; break;
        case 2:
            if (facts && facts->width > 0) cell = std::to_string(facts->width) + " x " + std::to_string(facts->height);
            break;
        case 3:
            // A caption that is present but empty means the picture has none on purpose, while a
            // blank cell means it has no setting of its own.
            if (own.caption) cell = own.caption->empty() ? "(none)" : *own.caption;
            break;
        case 4:
            if (own.interval) cell = std::to_string(*own.interval) + " s";
            break;
        case 5:
            if (own.styles) cell = *own.styles;
            break;
        case 6: {
            // What the decoder found goes before the check's findings, of which the first for this
            // picture is shown.
            if (facts && !facts->problem.empty()) cell = (facts->missing ? "missing: " : "") + facts->problem;
            for (const ProjectProblem& p : problems_)
                if (cell.empty() && p.subject == ProjectProblem::Subject::Picture && p.index == i) cell = p.finding.message;
            break;
        }
        default: break;
    }
    text = Wide(cell);
    // Copies at most cchTextMax characters, the terminating zero included, so a long text is cut
    // to the list's buffer.
    lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
}

// Loads the fields from the first selected picture and clears panelTouched_. Anything typed and
// not yet applied is lost when the selection or the project changes. With several pictures
// selected the fields still show the first one's values, and ApplyPicturePanel writes just the
// fields touched since.
void StudioWindow::FillPicturePanel() {
    const std::vector<size_t> selected = Selection(pictureList_);
    filling_ = true;
    panelTouched_ = 0;
    if (!project_ || selected.empty()) {
        SetWindowTextW(panelTitle_, L"No picture selected");
        for (HWND check : {captionCheck_, intervalCheck_, stylesCheck_}) Button_SetCheck(check, BST_UNCHECKED);
        for (HWND edit : {captionEdit_, intervalEdit_, stylesEdit_}) SetWindowTextW(edit, L"");
        filling_ = false;
        return;
    }
    const size_t first = selected.front();
    std::string title;
    if (selected.size() == 1) {
        title = "Selected: " + pictures_[first].entry;
        if (const PictureFacts* f = FactsOf(first); f && f->width > 0)
            title += " (" + std::to_string(f->width) + " x " + std::to_string(f->height) + ")";
        // What the show will do with it, in words, beside the fields that change it.
        const PictureSettings own = project_->PictureSettingsOf(first);
        if (own.caption) title += own.caption->empty() ? ", no caption" : ", caption \"" + *own.caption + "\"";
        if (own.interval) title += ", " + std::to_string(*own.interval) + " s";
    } else {
        title = std::to_string(selected.size()) + " pictures selected; a field changed applies to all of them";
    }
    SetWindowTextW(panelTitle_, Wide(title).c_str());
    const PictureSettings own = project_->PictureSettingsOf(first);
    Button_SetCheck(captionCheck_, own.caption ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextW(captionEdit_, Wide(own.caption.value_or("")).c_str());
    Button_SetCheck(intervalCheck_, own.interval ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextW(intervalEdit_, own.interval ? std::to_wstring(*own.interval).c_str() : L"");
    Button_SetCheck(stylesCheck_, own.styles ? BST_CHECKED : BST_UNCHECKED);
    std::string styles;
    // Written out from the parsed numbers, so the field shows them in one form, such as "3, 17,
    // 42", however they are spaced in the project.
    for (int n : StyleNumbersOf(own.styles.value_or(""))) styles += (styles.empty() ? "" : ", ") + std::to_string(n);
    SetWindowTextW(stylesEdit_, Wide(styles).c_str());
    filling_ = false;
}

// Writes the touched fields to all selected pictures. An unticked box passes an empty optional in
// place of a value. A failed write ends the method there, and fields written before it stay
// written.
void StudioWindow::ApplyPicturePanel() {
    const std::vector<size_t> selected = Selection(pictureList_);
    if (selected.empty() || panelTouched_ == 0) return;
    // Copied, because each successful write below comes back through ProjectChanged to
    // FillPicturePanel, which sets panelTouched_ to 0 and overwrites the fields. For the same
    // reason the interval and the styles are read before the first write.
    const unsigned touched = panelTouched_;
    // Each field is checked before any is written, so a bad one changes nothing.
    std::optional<int32_t> interval;
    if ((touched & kTouchedInterval) && Button_GetCheck(intervalCheck_) == BST_CHECKED) {
        const std::string text = Utf8(WindowText(intervalEdit_));
        int32_t n = 0;
        // At most six digits, so stoi cannot overflow: 999999 passes, "1000000" is refused for its
        // length and "0" for its value.
        if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos || (n = std::stoi(text)) < 1) {
            Report(Error("The interval is a number of seconds, 1 or more"));
            return;
        }
        interval = n;
    }
    std::optional<std::vector<int>> styles;
    if ((touched & kTouchedStyles) && Button_GetCheck(stylesCheck_) == BST_CHECKED) {
        Result<std::vector<int>> parsed = ParseStyleNumbers(Utf8(WindowText(stylesEdit_)));
        if (!parsed) {
            Report(Error(parsed.error()));
            return;
        }
        styles = *parsed;
    }
    if (touched & kTouchedCaption) {
        std::optional<std::string> caption;
        if (Button_GetCheck(captionCheck_) == BST_CHECKED) caption = Utf8(WindowText(captionEdit_));
        if (!Report(project_->SetCaption(selected, caption))) return;
    }
    if ((touched & kTouchedInterval) && !Report(project_->SetInterval(selected, interval))) return;
    if (touched & kTouchedStyles) Report(project_->SetStyles(selected, styles));
    // Selects the same pictures again, since the lists were refreshed by the writes.
    Select(pictureList_, selected);
    FillPicturePanel();
    SetJobText("Applied to " + Plural(selected.size(), "picture", "pictures"));
}

// Moves the selected rows of the Music tab's list, or the pictures on the other tabs, by step
// places: -1 is up and 1 is down.
void StudioWindow::MoveSelection(int step) {
    const bool music = tab_ == Tab::Music;
    HWND list = music ? musicList_ : pictureList_;
    const MediaList which = music ? MediaList::Music : MediaList::Pictures;
    std::vector<size_t> selected = Selection(list);
    if (selected.empty()) return;
    // Taken before the move; afterwards the old indexes point at other entries, and the names kept
    // here are what finds the moved ones again.
    const std::vector<ListEntry> before = project_->Entries(which);
    if (!Report(project_->MoveBy(which, selected, step))) return;
    // The selection follows its entries to their new places.
    const std::vector<ListEntry> after = project_->Entries(which);
    std::vector<size_t> moved;
    for (size_t i : selected)
        for (size_t j = 0; j < after.size(); ++j)
            if (after[j].entry == before[i].entry) moved.push_back(j);
    Select(list, moved);
    FillPicturePanel();
}

void StudioWindow::RemoveSelection() {
    const bool music = tab_ == Tab::Music;
    HWND list = music ? musicList_ : pictureList_;
    const std::vector<size_t> selected = Selection(list);
    if (selected.empty()) return;
    // Cleared before the removal, because the project's notification refills the panel during
    // Remove and would otherwise use the indexes of rows that are going away.
    Select(list, {});
    if (Report(project_->Remove(music ? MediaList::Music : MediaList::Pictures, selected)))
        SetJobText("Removed " + Plural(selected.size(), music ? "track" : "picture", music ? "tracks" : "pictures") + " (Ctrl+Z brings them back)");
}

// Sorts the given paths into pictures and music and hands them to a worker as copies. A file that
// is not known as music is passed on as a picture, so an unsuitable one can be refused with a
// reason. When another job is running, StartJob says so and nothing is added.
void StudioWindow::AddPictureFiles(const std::vector<std::string>& paths) {
    if (!project_ || project_->ReadOnly() || paths.empty()) return;
    // A folder brings its picture files, in name order; music goes to the music list.
    std::vector<std::string> pictures, music;
    for (const std::string& path : paths) {
        std::error_code ec;
        if (fs::is_directory(ToFsPath(path), ec)) {
            std::vector<std::string> names = ListFiles(path);
            // Compared in upper case, so "b.jpg" comes after "A.jpg" and before "C.jpg" whatever
            // the case.
            std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return UpperText(a) < UpperText(b); });
            for (const std::string& name : names)
                if (KnowsPictureExtension(ExtractFileExt(name))) pictures.push_back(IncludeTrailingBackslash(path) + name);
        } else if (IsMusicFile(path)) {
            music.push_back(path);
        } else {
            pictures.push_back(path);
        }
    }
    // Copying in what lies elsewhere may take long: it runs on a worker, with Cancel; the lists
    // change on this thread once the files are there.
    const std::string media = project_->MediaFolder();
    StartJob(JobKind::AddFiles, "Adding...", [media, pictures, music](JobState& job, JobResult& result) {
        // Both lists count towards one total. With 30 pictures and 10 tracks, the second track is
        // reported as 32 of 40.
        const uint64_t total = pictures.size() + music.size();
        result.pictures = BringIntoMediaFolder(media, MediaList::Pictures, pictures, [&](size_t done, size_t) {
            return job.Report(kStageCopying, done, total);
        });
        if (result.pictures.stopped) return;
        result.music = BringIntoMediaFolder(media, MediaList::Music, music, [&](size_t done, size_t) {
            return job.Report(kStageCopying, pictures.size() + done, total);
        });
        if (result.music.stopped) {
            // The pictures copied are taken out again too: a cancelled add changes nothing.
            for (const std::string& copy : result.pictures.copied) DeleteFileQuiet(copy);
            result.pictures = MediaArrival{};
            result.pictures.stopped = true;
        }
    });
}

// Runs on the window's thread once the copying is over. The project is still the one the files
// were copied for, because TakeProject abandons a running job.
void StudioWindow::FilesArrived(JobResult& result) {
    if (!project_ || project_->ReadOnly()) return;
    if (result.pictures.stopped || result.music.stopped) {
        SetJobText("Adding cancelled: nothing was added");
        return;
    }
    std::vector<std::string> notAdded;
    size_t added = 0;
    for (auto [list, arrival] : {std::pair{MediaList::Pictures, &result.pictures}, std::pair{MediaList::Music, &result.music}}) {
        notAdded.insert(notAdded.end(), arrival->refused.begin(), arrival->refused.end());
        if (arrival->names.empty()) continue;
        // Appends at the end of the list as it is now, which may have grown or shrunk while the
        // files were being copied.
        const size_t at = list == MediaList::Pictures ? pictures_.size() : music_.size();
        Result<AddReport> r = project_->Add(list, arrival->names, at);
        if (!r) {
            notAdded.push_back(r.error());
            // A failure in one list does not keep the other list's files from being added.
            continue;
        }
        added += r->added;
        for (const std::string& n : r->alreadyListed) notAdded.push_back(n + ": listed already");
    }
    SetJobText("Added " + std::to_string(added));
    if (!notAdded.empty()) Report(Error("Not added:\n" + JoinLines(notAdded)));
}

// Ends a drag in the Pictures list. A release outside the list changes nothing, and one on its
// empty area moves the selection to the end.
void StudioWindow::FinishDrag(POINT screen) {
    if (!project_) return;
    POINT p = screen;
    ScreenToClient(pictureList_, &p);
    LVHITTESTINFO hit{};
    hit.pt = p;
    int target = ListView_HitTest(pictureList_, &hit);
    RECT list;
    GetClientRect(pictureList_, &list);
    if (!PtInRect(&list, p)) return;
    if (target < 0) target = static_cast<int>(pictures_.size());
    const std::vector<size_t> selected = Selection(pictureList_);
    if (selected.empty()) return;
    // Dropped on an entry, the selection lands where that entry was.
    size_t position = static_cast<size_t>(target);
    // The position is counted among the entries that stay, so selected ones before the target are
    // taken off. With rows 0 and 1 dragged onto row 4, the position is 4 - 2 = 2, and the two end
    // up as rows 2 and 3, right before the entry they were dropped on.
    const size_t before = static_cast<size_t>(std::count_if(selected.begin(), selected.end(), [&](size_t i) { return i < position; }));
    position -= before;
    if (Report(project_->MoveTo(MediaList::Pictures, selected, position))) {
        std::vector<size_t> moved;
        for (size_t k = 0; k < selected.size(); ++k) moved.push_back(position + k);
        Select(pictureList_, moved);
    }
}

// ---- music ---------------------------------------------------------------------------------------

void StudioWindow::RefreshMusic() {
    music_ = project_ ? project_->Entries(MediaList::Music) : std::vector<ListEntry>{};
    ListView_SetItemCountEx(musicList_, static_cast<int>(music_.size()), LVSICF_NOSCROLL);
    InvalidateRect(musicList_, nullptr, FALSE);
}

// Answers one cell of the music list. Existence and size are read from the disk at each request,
// so a track that has come back shows correctly after the next redraw.
void StudioWindow::MusicText(NMLVDISPINFOW& info) {
    const size_t i = static_cast<size_t>(info.item.iItem);
    if (!project_ || i >= music_.size() || !(info.item.mask & LVIF_TEXT)) return;
    static std::wstring text;
    std::string cell;
    switch (info.item.iSubItem) {
        case 0: cell = std::to_string(i + 1); break;
        case 1: cell = music_[i].entry; break;
        case 2: {
            std::error_code ec;
            const std::string path = project_->MediaPath(music_[i].entry);
            cell = fs::exists(ToFsPath(path), ec) ? SizeText(FileBytes(path)) : "";
            break;
        }
        case 3: {
            std::error_code ec;
            if (!fs::exists(ToFsPath(project_->MediaPath(music_[i].entry)), ec)) cell = "missing: the file is not there";
            for (const ProjectProblem& p : problems_)
                if (cell.empty() && p.subject == ProjectProblem::Subject::Music && p.index == i) cell = p.finding.message;
            break;
        }
        default: break;
    }
    text = Wide(cell);
    lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
}

void StudioWindow::PlayTrack() {
    const std::vector<size_t> selected = Selection(musicList_);
    if (trackOpen_) {
        mciSendStringW(L"close studiotrack", nullptr, 0, nullptr);
        trackOpen_ = false;
    }
    if (!project_ || selected.empty()) return;
    const std::wstring path = Wide(project_->MediaPath(music_[selected.front()].entry));
    // The path is quoted because MCI splits its commands at blanks. The alias names the one open
    // track for the play and close commands, so an earlier track has to be closed before this.
    const std::wstring open = L"open \"" + path + L"\" alias studiotrack";
    if (mciSendStringW(open.c_str(), nullptr, 0, nullptr) != 0) {
        SetJobText("This system cannot play " + music_[selected.front()].entry);
        return;
    }
    trackOpen_ = true;
    mciSendStringW(L"play studiotrack", nullptr, 0, nullptr);
    SetJobText("Playing " + music_[selected.front()].entry + " (Play again stops it)");
}

// ---- show settings -------------------------------------------------------------------------------

void StudioWindow::RefreshShow() {
    // The rows are created on the first call, when the list is empty; later calls rewrite just the
    // cells, which keeps the selection and the scroll position.
    const int selected = ListView_GetNextItem(showList_, -1, LVNI_SELECTED);
    filling_ = true;
    const bool first = ListView_GetItemCount(showList_) == 0;
    if (first) {
        ListView_EnableGroupView(showList_, TRUE);
        int groupId = 0, row = 0;
        for (const ShowGroup& g : ShowGroups()) {
            std::wstring name = Wide(g.name);
            LVGROUP group{};
            group.cbSize = sizeof group;
            group.mask = LVGF_HEADER | LVGF_GROUPID;
            group.pszHeader = &name[0];
            group.iGroupId = ++groupId;
            ListView_InsertGroup(showList_, -1, &group);
            for (const SettingKey* k : g.keys) {
                std::wstring key = Wide(std::string(k->section) + " / " + k->key);
                LVITEMW item{};
                item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_GROUPID;
                item.iItem = row;
                item.pszText = &name[0];
                // The row keeps the pointer itself and other methods read it back, so the
                // SettingKey must live as long as the list.
                item.lParam = reinterpret_cast<LPARAM>(k);
                item.iGroupId = groupId;
                ListView_InsertItem(showList_, &item);
                ListView_SetItemText(showList_, row++, 1, &key[0]);
            }
        }
    }
    const int count = ListView_GetItemCount(showList_);
    for (int row = 0; row < count; ++row) {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        ListView_GetItem(showList_, &item);
        const SettingKey* k = reinterpret_cast<const SettingKey*>(item.lParam);
        std::string value;
        if (project_) {
            Result<std::string> v = project_->Setting(k->section, k->key);
            value = v ? *v : v.error();
        }
        // Stays blank for a setting that has no limits to show. A declared range goes before the
        // general 0..255 of a byte.
        std::string range;
        if (k->type == SettingType::Boolean) range = "0 or 1";
        else if (k->range.outside) range = std::to_string(k->range.min) + ".." + std::to_string(k->range.max);
        else if (k->type == SettingType::Byte) range = "0..255";
        std::string byDefault = SettingDefaultValue(*k);
        if (k->type == SettingType::StyleList) byDefault = std::to_string(ParseEffectList(byDefault).count()) + " styles";
        else if (byDefault.empty()) byDefault = "(none)";
        std::wstring cells[] = {Wide(value), Wide(byDefault), Wide(range)};
        // Columns 2 to 4 are value, default and range; group and name were written with the row.
        for (int c = 0; c < 3; ++c) ListView_SetItemText(showList_, row, c + 2, &cells[c][0]);
    }
    filling_ = false;
    if (selected >= 0) FillShowEditor();
}

// Shows the selected setting's meaning and current value. A boolean gets the tick box and other
// types the text field, and ApplyShowEditor makes the same choice when it reads the value back.
void StudioWindow::FillShowEditor() {
    const int row = ListView_GetNextItem(showList_, -1, LVNI_SELECTED);
    if (row < 0) {
        SetWindowTextW(showMeaning_, L"Choose a setting to change it.");
        ShowWindow(showCheck_, SW_HIDE);
        ShowWindow(showValue_, SW_SHOW);
        return;
    }
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    ListView_GetItem(showList_, &item);
    const SettingKey* k = reinterpret_cast<const SettingKey*>(item.lParam);
    std::string meaning = std::string(k->key) + ": " + k->meaning;
    if (k->range.outside) meaning += std::string(" (outside ") + std::to_string(k->range.min) + ".." + std::to_string(k->range.max) + ": " + k->range.outside + ")";
    SetWindowTextW(showMeaning_, Wide(meaning).c_str());
    const std::string value = project_ ? project_->Setting(k->section, k->key).value() : SettingDefaultValue(*k);
    const bool boolean = k->type == SettingType::Boolean;
    ShowWindow(showCheck_, boolean ? SW_SHOW : SW_HIDE);
    ShowWindow(showValue_, boolean ? SW_HIDE : SW_SHOW);
    Button_SetCheck(showCheck_, value == "1" ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextW(showValue_, Wide(value).c_str());
}

// Sends the value to the project as text; a boolean becomes "1" or "0". Range and form are not
// tested here, so a refusal comes from the project and is reported.
void StudioWindow::ApplyShowEditor() {
    const int row = ListView_GetNextItem(showList_, -1, LVNI_SELECTED);
    if (row < 0) return;
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    ListView_GetItem(showList_, &item);
    const SettingKey* k = reinterpret_cast<const SettingKey*>(item.lParam);
    const std::string value = k->type == SettingType::Boolean ? (Button_GetCheck(showCheck_) == BST_CHECKED ? "1" : "0")
                                                             : Utf8(WindowText(showValue_));
    Report(project_->SetSetting(k->section, k->key, value));
}

// ---- transitions ---------------------------------------------------------------------------------

void StudioWindow::RefreshTransitions() {
    // One longer than the number of styles, so style n stands at index n and index 0 is unused.
    std::vector<bool> ticked(kStyleCount + 1, false);
    if (project_) {
        Result<std::string> list = project_->Setting("set", "useeffects");
        for (int n : StyleNumbersOf(list ? *list : std::string())) ticked[static_cast<size_t>(n)] = true;
    }
    styleGrid_.SetTicked(ticked);
}

// The grid has already changed its tick when this runs. A read-only project or a refused write
// therefore reloads the ticks from the project, so the grid does not show what was not stored.
void StudioWindow::StyleTicked() {
    if (!project_) return;
    if (project_->ReadOnly()) {
        RefreshTransitions();
        return;
    }
    std::string list;
    for (int n = 1; n <= kStyleCount; ++n)
        if (styleGrid_.Ticked(n)) list += std::to_string(n) + ",";
    if (!Report(project_->SetSetting("set", "useeffects", list))) RefreshTransitions();
}

// ---- problems ------------------------------------------------------------------------------------

void StudioWindow::ScheduleCheck() { SetTimer(Handle(), kCheckTimer, kCheckDelayMs, nullptr); }

// Starts a check on its own thread. A joinable checkThread_ stands for "still running" until
// TakeCheck joins it.
void StudioWindow::StartCheck() {
    if (!project_) return;
    if (checkThread_.joinable()) {
        // One check at a time; the timer comes back for the changes made meanwhile.
        ScheduleCheck();
        return;
    }
    const uint64_t generation = ++checkGeneration_;
    SetJobText("Checking...");
    // The worker checks a copy: the author goes on editing the project meanwhile.
    auto copy = std::make_shared<Project>(*project_);
    // The decoder matters for shows with music alone, so without tracks its path stays empty, as
    // it does in StartBuild.
    std::string runtime = tools_.runtimePath, decoder = music_.empty() ? std::string() : tools_.decoderPath;
    std::error_code ec;
    // Without the runtime neither tool is named, and the check gets two empty paths.
    if (!fs::exists(ToFsPath(runtime), ec)) runtime.clear(), decoder.clear();
    HWND window = Handle();
    checkThread_ = std::thread([copy, runtime, decoder, generation, window] {
        auto result = std::make_unique<CheckResult>();
        result->generation = generation;
        Result<std::vector<ProjectProblem>> r = CheckProject(*copy, runtime, decoder);
        if (r) result->problems = std::move(r).value();
        else result->error = r.error();
        // Ownership passes to the window only when the message was accepted; otherwise the
        // unique_ptr still frees the result.
        if (PostMessageW(window, kCheckMessage, 0, reinterpret_cast<LPARAM>(result.get()))) result.release();
    });
}

void StudioWindow::TakeCheck(std::vector<ProjectProblem>* problems, uint64_t generation, const std::string& error) {
    // The thread has posted its message and is about to end, so this wait is short. It is needed
    // before the next check, which cannot start while the thread is joinable.
    if (checkThread_.joinable()) checkThread_.join();
    if (generation != checkGeneration_) return;
    problems_ = std::move(*problems);
    checkError_ = error;
    RefreshProblems();
    // The problem cells and the marks on the thumbnails are worked out while drawing, so both
    // lists just need to be redrawn.
    InvalidateRect(pictureList_, nullptr, FALSE);
    InvalidateRect(musicList_, nullptr, FALSE);
    // Cleared only if it is still the check's own text; another message set meanwhile stays
    // readable.
    if (jobText_ == "Checking...") SetJobText("");
}

// Writes the general lines first and then one line per problem, in the order of problems_ and with
// nothing after them. GoToProblem relies on that.
void StudioWindow::RefreshProblems() {
    SendMessageW(problemsList_, LB_RESETCONTENT, 0, 0);
    auto add = [&](const std::string& line) { SendMessageW(problemsList_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(line).c_str())); };
    if (project_ && project_->ReadOnly()) add("Read-only, never written: " + project_->ReadOnlyReason());
    if (!checkError_.empty()) add("The check could not run: " + checkError_);
    size_t problems = 0;
    // Counts the real problems; the heading gives the remainder as warnings. Of five findings with
    // two warnings it says 3 and 2.
    for (const ProjectProblem& p : problems_) problems += p.finding.warning ? 0 : 1;
    if (project_ && checkError_.empty())
        add(problems_.empty() ? "Problems: none; the runtime would show everything"
                              : "Problems (" + std::to_string(problems) + "), warnings (" + std::to_string(problems_.size() - problems) +
                                    "); double-click one to go to it:");
    for (const ProjectProblem& p : problems_)
        add(std::string(p.finding.warning ? "  warning: " : "  ! ") + p.finding.where + ": " + p.finding.message +
            (p.finding.meant.empty() ? "" : " (meant: " + p.finding.meant + "?)"));
}

void StudioWindow::GoToProblem() {
    const int line = static_cast<int>(SendMessageW(problemsList_, LB_GETCURSEL, 0, 0));
    const int first = static_cast<int>(SendMessageW(problemsList_, LB_GETCOUNT, 0, 0)) - static_cast<int>(problems_.size());
    const int i = line - first;
    if (i < 0 || static_cast<size_t>(i) >= problems_.size()) return;
    const ProjectProblem& p = problems_[static_cast<size_t>(i)];
    if (p.subject == ProjectProblem::Subject::Picture) {
        ShowTab(Tab::Pictures);
        Select(pictureList_, {p.index});
        FillPicturePanel();
    } else if (p.subject == ProjectProblem::Subject::Music) {
        ShowTab(Tab::Music);
        Select(musicList_, {p.index});
    } else if (p.subject == ProjectProblem::Subject::Setting) {
        ShowTab(Tab::Show);
        for (int row = 0; row < ListView_GetItemCount(showList_); ++row) {
            LVITEMW item{};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            ListView_GetItem(showList_, &item);
            const SettingKey* k = reinterpret_cast<const SettingKey*>(item.lParam);
            if (SameText(k->section, p.section) && SameText(k->key, p.key)) {
                // The selection notifies the window, which then fills the editor below the list
                // with this setting.
                ListView_SetItemState(showList_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                ListView_EnsureVisible(showList_, row, FALSE);
            }
        }
    }
}

// ---- preview -------------------------------------------------------------------------------------

void StudioWindow::PlayPreview() {
    if (!project_) return;
    const std::vector<size_t> selected = Selection(pictureList_);
    // The preview starts at the first selected picture, or at the top of the list when none is
    // selected.
    preview_.Play(*project_, selected.empty() ? 0 : selected.front());
    UpdatePreviewButtons();
    SetJobText(selected.empty() ? "Preview from the first picture" : "Preview from " + pictures_[selected.front()].entry);
}

void StudioWindow::PausePreview() {
    if (!preview_.Running()) return;
    preview_.SetPaused(!preview_.Paused());
    UpdatePreviewButtons();
}

// Remembers the size for later builds. A running build has its own copy and is not affected. "As
// they are" matches no entry of the table and so leaves buildFit_ empty.
void StudioWindow::ChooseBuildFit(int command) {
    const std::pair<int, PictureSize> sizes[] = {{kFit2160, {3840, 2160}}, {kFit1440, {2560, 1440}}, {kFit1080, {1920, 1080}}};
    buildFit_.reset();
    for (const auto& [id, size] : sizes)
        if (id == command) buildFit_ = PictureFit{size.width, size.height, PictureFit{}.quality};
    CheckMenuRadioItem(menu_, kFitNone, kFit1080, static_cast<UINT>(command), MF_BYCOMMAND);
    SetJobText(buildFit_ ? "Builds store large photos scaled down to " + std::to_string(buildFit_->maxWidth) + " x " +
                               std::to_string(buildFit_->maxHeight) + ", HEIF and AVIF as JPEG"
                         : "Builds store the photos as they are");
}

// Has to be called after each change of the preview's state, because the pane does not report one.
// The pause button's label tells what a click would do next.
void StudioWindow::UpdatePreviewButtons() {
    const bool running = preview_.Running();
    SetWindowTextW(pauseButton_, running && preview_.Paused() ? L"Res&ume" : L"Pa&use");
    EnableWindow(playButton_, project_.has_value());
    EnableWindow(pauseButton_, running);
    EnableWindow(nextButton_, running);
    EnableMenuItem(menu_, kPreviewPlay, MF_BYCOMMAND | (project_ ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu_, kPreviewPause, MF_BYCOMMAND | (running ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu_, kPreviewNext, MF_BYCOMMAND | (running ? MF_ENABLED : MF_GRAYED));
}

// ---- build, test, install ------------------------------------------------------------------------

std::string StudioWindow::DefaultPackageName() const {
    Result<std::string> name = project_->Setting("Set", "ScrName");
    std::string base = name ? *name : std::string();
    if (base.empty() || base == "Screensaver Setting") base = ChangeFileExt(ExtractFileName(project_->SettingsPath()), "");
    // Characters Windows does not allow in a file name become blanks.
    for (char& c : base)
        if (std::string("\\/:*?\"<>|").find(c) != std::string::npos) c = ' ';
    return base + ".scr";
}

void StudioWindow::Build() {
    if (!project_) return;
    // Checked before the save dialog, so the author does not choose a file for a build that cannot
    // start.
    if (JobRunning()) {
        SetJobText("A job is running: wait for it or cancel it (Esc)");
        return;
    }
    std::error_code ec;
    if (!fs::exists(ToFsPath(tools_.runtimePath), ec)) {
        Report(Error("The runtime " + tools_.runtimePath + " is not beside the Studio: nothing to build on"));
        return;
    }
    // The media folder's path ends in a backslash. That is cut off first, so that the folder above
    // it is found: the package is then offered beside the pictures and not among them.
    const std::string mediaParent = ExtractFilePath(project_->MediaFolder().substr(0, project_->MediaFolder().size() - 1));
    const std::string out = AskSaveFile(Handle(), L"Build the screensaver", {{L"Screensavers", L"*.scr"}}, mediaParent,
                                        DefaultPackageName(), L"scr");
    if (out.empty()) return;
    StartBuild(JobKind::Build, out, false);
}

// Shared by builds and tests. It gathers all the worker needs as values, buildFit_ and the tool
// paths included, so the worker does not read the window's fields.
void StudioWindow::StartBuild(JobKind kind, const std::string& outPath, bool allowSkips) {
    ProjectBuild build;
    build.runtimePath = tools_.runtimePath;
    build.decoderPath = music_.empty() ? std::string() : tools_.decoderPath;
    build.outPath = outPath;
    build.allowSkips = allowSkips;
    build.fit = buildFit_;
    // The worker builds a copy: the author goes on editing the project meanwhile.
    auto copy = std::make_shared<Project>(*project_);
    StartJob(kind, kind == JobKind::Test ? "Building the test..." : "Building...", [copy, build](JobState& job, JobResult& result) mutable {
        // The callbacks run on the worker, and each returns false once the job has been cancelled,
        // which is how a cancel reaches the build.
        build.progress.packing = [&job](uint64_t done, uint64_t total) { return job.Report(kStagePacking, done, total); };
        build.progress.pictures = [&job](size_t done, size_t total) { return job.Report(kStageChecking, done, total); };
        build.progress.fitting = [&job](size_t done, size_t total) { return job.Report(kStageFitting, done, total); };
        result.outPath = build.outPath;
        result.allowSkips = build.allowSkips;
        result.built.emplace(BuildProject(*copy, build));
    });
}

// Expects result.built to be set, which holds because FinishJob returns early for a job that
// failed. Three outcomes are told apart: an error or a cancel, a package held back because items
// would be skipped, and a written package.
void StudioWindow::BuildDone(JobResult& result) {
    const Result<pack::CheckedBuild>& built = *result.built;
    if (!built) {
        if (built.error() == kBuildStopped) {
            SetJobText("Build cancelled: nothing was written");
            return;
        }
        SetJobText("Not built");
        Report(Error("Not built: " + built.error()));
        return;
    }
    if (!built->written) {
        // As velmor-pack build refuses; the author may write it anyway.
        std::string lines, all;
        size_t shown = 0;
        for (const pack::Finding& f : built->check.findings) {
            // Warnings do not hold a build back, so the question leaves them out.
            if (f.warning) continue;
            all += f.where + ": " + f.message + "\n";
            // The dialog shows the first 12 findings, while shown goes on counting so that the
            // full list is offered when there are more.
            if (shown++ < 12) lines += f.where + ": " + f.message + "\n";
        }
        TaskText question;
        question.instruction = Wide("Write the screensaver anyway?");
        question.content = Wide("The runtime would skip " + Plural(pack::ProblemCount(built->check), "item", "items") + ":\n\n" + lines);
        // The full list, for a build whose findings do not fit on the dialog.
        if (shown > 12) question.details = Wide(all);
        if (AskYesNo(Handle(), MessageKind::Warning, question, true))
            StartBuild(JobKind::Build, result.outPath, true);
        else
            SetJobText("Not built: the runtime would skip some items");
        return;
    }
    // Only a real build is remembered for Install; a test package is not.
    lastPackage_ = result.outPath;
    SetJobText("Built " + result.outPath + ", " + SizeText(built->build.totalBytes));
    UpdateMenus();
}

// Builds a package into the temporary folder and leaves its start to TestBuilt, once the job is
// done.
void StudioWindow::TestFullScreen() {
    if (!project_) return;
    if (JobRunning()) {
        SetJobText("A job is running: wait for it or cancel it (Esc)");
        return;
    }
    std::error_code ec;
    if (!fs::exists(ToFsPath(tools_.runtimePath), ec)) {
        Report(Error("The runtime " + tools_.runtimePath + " is not beside the Studio"));
        return;
    }
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) return;
    // One test package per Studio process, replaced by each test; a test shows what there is (the
    // problems strip names the rest).
    StartBuild(JobKind::Test, Utf8(temp) + "velmor-studio-test-" + std::to_string(GetCurrentProcessId()) + ".scr", true);
}

// A cancel is no error, so it gets a line in the status bar and no message box.
void StudioWindow::TestBuilt(JobResult& result) {
    const Result<pack::CheckedBuild>& built = *result.built;
    if (!built || !built->written) {
        const bool cancelled = !built && built.error() == kBuildStopped;
        SetJobText(cancelled ? "Test cancelled" : "");
        if (!cancelled) Report(Error("The test could not be built: " + (built ? std::string("refused") : built.error())));
        return;
    }
    // The path is quoted because it may contain blanks, and /s tells a screensaver to run full
    // screen. CreateProcessW may write into its command line, so it gets a string of its own.
    std::wstring command = L"\"" + Wide(result.outPath) + L"\" /s";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(Wide(result.outPath).c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        Report(Error("The test could not start"));
        return;
    }
    // Closing the handles does not end the test; it runs on by itself and the Studio does not wait
    // for it.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    SetJobText("Testing full screen");
}

// ---- long jobs -----------------------------------------------------------------------------------

bool StudioWindow::StartJob(JobKind kind, const std::string& text, std::function<void(JobState&, JobResult&)> work) {
    if (JobRunning()) {
        SetJobText("A job is running: wait for it or cancel it (Esc)");
        return false;
    }
    // Shared with the thread, so the state lives until both sides have let go of it.
    auto state = std::make_shared<JobState>();
    state->kind = kind;
    state->window = Handle();
    job_ = state;
    SendMessageW(jobProgress_, PBM_SETPOS, 0, 0);
    taskbar_.Show(0, 1000);
    ShowWindow(jobProgress_, SW_SHOWNOACTIVATE);
    ShowWindow(jobCancel_, SW_SHOWNOACTIVATE);
    SetJobText(text);
    HWND window = Handle();
    jobThread_ = std::thread([state, work = std::move(work), window] {
        // Created on the worker and freed by the window. An exception must not leave the thread,
        // as that would end the program, so its text travels back in failure.
        auto result = std::make_unique<JobResult>();
        result->kind = state->kind;
        try {
            work(*state, *result);
        } catch (const std::exception& e) {
            result->failure = e.what();
        }
        // When the window is gone and the message is refused, the result stays with the unique_ptr
        // and is freed here.
        if (PostMessageW(window, kJobDoneMessage, 0, reinterpret_cast<LPARAM>(result.get()))) result.release();
    });
    return true;
}

// Draws the latest numbers, which may be newer than the message that asked for it. A message left
// over from a job that is gone finds no job_ and does nothing.
void StudioWindow::ShowJobProgress() {
    if (!job_) return;
    JobState& job = *job_;
    // Cleared before the numbers are read. A report that arrives while this draws then posts
    // another message; cleared afterwards, the last report could go unseen.
    job.reported = false;
    // Keeps "Cancelling..." on the status bar instead of overwriting it with late progress.
    if (job.cancel) return;
    const uint64_t done = job.done, total = job.total;
    // For 3 of 8 this is 375. A total of 0, before the first report, gives 0 and avoids a division
    // by zero.
    const uint64_t permille = total ? std::min<uint64_t>(1000, done * 1000 / total) : 0;
    std::string text;
    uint64_t bar = permille;
    switch (job.stage) {
        case kStageFitting:
            // Scaling photos down is the longest part of a build that does it; the bar starts over
            // for the packing that follows.
            text = "Scaling down and converting pictures: " + std::to_string(done) + " of " + std::to_string(total);
            break;
        case kStagePacking:
            // Packing is the larger part of a build's time, the check of the packed pictures the rest.
            bar = permille * 6 / 10;
            text = "Packing " + std::to_string(permille / 10) + "%";
            break;
        case kStageChecking:
            // The check fills the remaining 400: the same 375 puts the bar at 600 + 150 = 750.
            bar = 600 + permille * 4 / 10;
            text = "Checking pictures " + std::to_string(done) + " of " + std::to_string(total);
            break;
        default:
            text = "Copying into the media folder: " + std::to_string(done) + " of " + std::to_string(total);
            break;
    }
    SendMessageW(jobProgress_, PBM_SETPOS, static_cast<WPARAM>(bar), 0);
    taskbar_.Show(bar, 1000);
    SetJobText(text);
}

// Just asks the worker to stop; it notices at its next report, and the job ends through FinishJob
// as usual. Esc comes here without a job too, and then nothing happens.
void StudioWindow::CancelJob() {
    if (!job_ || job_->cancel) return;
    job_->cancel = true;
    taskbar_.Pause();
    SetJobText("Cancelling...");
}

// Cleans up after the worker and then hands the result to the method for its kind. It runs for
// finished, failed and cancelled jobs alike.
void StudioWindow::FinishJob(std::unique_ptr<JobResult> result) {
    if (jobThread_.joinable()) jobThread_.join();
    // Cleared before the result is handled, because BuildDone may start another build at once and
    // StartJob refuses while a job is running.
    job_.reset();
    ShowWindow(jobProgress_, SW_HIDE);
    ShowWindow(jobCancel_, SW_HIDE);
    taskbar_.Clear();
    if (!result) return;
    if (!result->failure.empty()) {
        SetJobText("");
        Report(Error("The job failed: " + result->failure));
        return;
    }
    switch (result->kind) {
        case JobKind::Build: BuildDone(*result); break;
        case JobKind::Test: TestBuilt(*result); break;
        case JobKind::AddFiles: FilesArrived(*result); break;
    }
}

// Ends a job whose result is no longer wanted. Unlike CancelJob it waits for the worker, so the
// window does not respond until the next report lets the worker stop.
void StudioWindow::AbandonJob() {
    if (!JobRunning()) return;
    job_->cancel = true;
    jobThread_.join();
    // The worker posted its result before it ended, so the message may be waiting by now. It is
    // removed and freed here, or FinishJob would later apply it to another project or job.
    for (MSG m; PeekMessageW(&m, Handle(), kJobDoneMessage, kJobDoneMessage, PM_REMOVE);)
        delete reinterpret_cast<JobResult*>(m.lParam);
    job_.reset();
    ShowWindow(jobProgress_, SW_HIDE);
    ShowWindow(jobCancel_, SW_HIDE);
    taskbar_.Clear();
    SetJobText("");
}

// Works on the last package built for the open project; TakeProject forgets it.
void StudioWindow::Install() {
    if (lastPackage_.empty()) return;
    // Windows' own Install runs the display control panel's installer, which also opens the
    // screensaver page; where it is missing the user's settings are set directly.
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring desk = n ? std::wstring(system, n) + L"\\desk.cpl" : L"";
    if (!desk.empty() && GetFileAttributesW(desk.c_str()) != INVALID_FILE_ATTRIBUTES) {
        const std::wstring args = L"desk.cpl,InstallScreenSaver " + Wide(lastPackage_);
        // ShellExecuteW signals success with a value above 32. Otherwise the settings are written
        // directly below.
        if (reinterpret_cast<INT_PTR>(ShellExecuteW(Handle(), nullptr, L"rundll32.exe", args.c_str(), nullptr, SW_SHOWNORMAL)) > 32) {
            SetJobText("Installed " + lastPackage_ + " through the display settings");
            return;
        }
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
        Report(Error("Cannot open the user's desktop settings"));
        return;
    }
    // The screensaver setting holds the short path, as the display settings write it.
    std::wstring path = Wide(lastPackage_);
    wchar_t shortPath[MAX_PATH];
    const DWORD s = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    // 0 means there is no short path, and a value of MAX_PATH or more that the buffer was too
    // small. In both cases the long path stays.
    if (s > 0 && s < MAX_PATH) path.assign(shortPath, s);
    const wchar_t active[] = L"1";
    // The sizes are in bytes and include the terminating zero, as a REG_SZ value requires. The
    // screensaver is not switched on when its path could not be written.
    const bool ok =
        RegSetValueExW(key, L"SCRNSAVE.EXE", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS &&
        RegSetValueExW(key, L"ScreenSaveActive", 0, REG_SZ, reinterpret_cast<const BYTE*>(active), sizeof active) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!ok) {
        Report(Error("Cannot write the user's screensaver setting"));
        return;
    }
    SetJobText("Installed " + lastPackage_ + " as the screensaver (set directly: this system has no display settings installer)");
}

}  // namespace velmor::studio::win32
