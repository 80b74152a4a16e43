// The run-mode windows as real Win32 windows, found by their class names. The same program is the
// end-to-end checks' probe: "wintest_forms probe <command> ..." looks at another process's windows
// (see Probe below); without "probe" it runs its tests.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/form.h"
#include "platform/win32/single_instance.h"
#include "platform/win32/unicode.h"
#include "settings/saver_state.h"
#include "settings/win32/settings_dialog.h"
#include "show/win32/static_preview_window.h"
#include "show/win32/full_screen_window.h"
#include "show/win32/live_preview_window.h"

namespace velmor::win32 {
namespace {

// Handles the messages already queued, so a posted close takes effect.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The registered class name of a window: what FindWindow and the tools look for. Compared on our
// own handles, so forms of other test programs running at the same time do not interfere.
std::string ClassOf(HWND hwnd) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 255);
    return Utf8(name);
}

std::string CaptionOf(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 255);
    return Utf8(text);
}

// A plain top-level window standing in for the Display Properties' monitor picture.
class HostWindow {
public:
    HostWindow(int width, int height) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmorTestHost";
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(0, L"VelmorTestHost", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, width, height,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~HostWindow() {
        if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    }
    HWND get() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

TEST(Forms, FullScreenWindowCoversTheScreenAndIsTopmost) {
    SaverState state;
    FullScreenWindow form(state);
    ASSERT_TRUE(form.Create());
    EXPECT_EQ(ClassOf(form.Handle()), "TFullscreenForm");
    RECT r{};
    GetWindowRect(form.Handle(), &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_NE(GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST(Forms, SettingsDialogHasItsCaptionAndClientSize) {
    SaverState state;
    SettingsDialog form(state);
    ASSERT_TRUE(form.Create());
    EXPECT_EQ(ClassOf(form.Handle()), "TDistributeConfigForm");
    EXPECT_EQ(CaptionOf(form.Handle()), "Razud Adeda Setting");
    RECT client{};
    GetClientRect(form.Handle(), &client);
    // 503 x 350 in the pixels of the design font (dialog base units 6 x 13), in the dialog's own units.
    EXPECT_EQ(client.right, MulDiv(503, form.BaseUnits().cx, 6));
    EXPECT_EQ(client.bottom, MulDiv(350, form.BaseUnits().cy, 13));
    EXPECT_EQ(GetWindowLongPtrW(form.Handle(), GWL_STYLE) & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_THICKFRAME), 0);
}

TEST(Forms, PreviewFormsBecomeChildrenCoveringTheHost) {
    HostWindow host(320, 240);
    ASSERT_NE(host.get(), nullptr);
    RECT hostRect{};
    GetWindowRect(host.get(), &hostRect);
    SaverState state;
    LivePreviewWindow live(state);
    ASSERT_TRUE(live.Create(host.get()));
    StaticPreviewWindow still(state);
    ASSERT_TRUE(still.Create(host.get()));
    for (HWND child : {live.Handle(), still.Handle()}) {
        EXPECT_EQ(GetParent(child), host.get());
        EXPECT_NE(GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD, 0);
        // The client area starts at the host's top-left corner, or one border width before it (the
        // form moves itself up and left by its whole frame), and reaches 10 pixels beyond the host.
        POINT origin{0, 0};
        ClientToScreen(child, &origin);
        POINT hostOrigin{0, 0};
        ClientToScreen(host.get(), &hostOrigin);
        const int border = GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
        EXPECT_LE(origin.x, hostOrigin.x);
        EXPECT_GE(origin.x, hostOrigin.x - border);
        EXPECT_LE(origin.y, hostOrigin.y);
        EXPECT_GE(origin.y, hostOrigin.y - border);
        RECT client{};
        GetClientRect(child, &client);
        EXPECT_GE(client.right, hostRect.right - hostRect.left);
        EXPECT_GE(client.bottom, hostRect.bottom - hostRect.top);
    }
    EXPECT_EQ(FindWindowExW(host.get(), nullptr, L"TPreviewForm", nullptr), live.Handle());
    EXPECT_EQ(FindWindowExW(host.get(), nullptr, L"TCommercePreviewForm", nullptr), still.Handle());
}

TEST(Forms, PreviewWithoutHostIsATopLevelWindowOfItsDesignSize) {
    SaverState state;
    LivePreviewWindow form(state);
    ASSERT_TRUE(form.Create(nullptr));
    EXPECT_EQ(ClassOf(form.Handle()), "TPreviewForm");
    EXPECT_EQ(GetParent(form.Handle()), nullptr);
    RECT r{};
    GetWindowRect(form.Handle(), &r);
    EXPECT_EQ(r.right - r.left, 517);
    EXPECT_EQ(r.bottom - r.top, 392);
}

TEST(Forms, ClosingTheMainWindowEndsTheMessageLoop) {
    SaverState state;
    SettingsDialog form(state);
    ASSERT_TRUE(form.Create());
    const HWND hwnd = form.Handle();
    form.SetMainWindow(true);
    form.Close();
    RunMessageLoop();  // returns only once the window is gone
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Forms, AKeyOrClickEndsTheFullScreenWindow) {
    SaverState state;
    FullScreenWindow form(state);
    ASSERT_TRUE(form.Create());
    const HWND hwnd = form.Handle();
    // The exit rules see the application's queued messages before they are dispatched.
    MSG key{hwnd, WM_KEYDOWN, VK_SPACE, 0, 0, {}};
    form.FilterQueuedMessage(key);
    Pump();
    Pump();
    EXPECT_EQ(form.Handle(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(SingleInstanceLock, OnlyTheFirstHolderCounts) {
    const std::string name = "velmor-test-lock-" + std::to_string(GetCurrentProcessId());
    {
        SingleInstanceLock first(name);
        EXPECT_TRUE(first.IsFirst());
        SingleInstanceLock second(name);
        EXPECT_FALSE(second.IsFirst());
    }
    SingleInstanceLock again(name);  // the first holder has ended
    EXPECT_TRUE(again.IsFirst());
}

// ---- probe mode for tests/e2e ----------------------------------------------------------------

HWND WaitForWindow(const std::wstring& cls, HWND parent, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        HWND h = parent ? FindWindowExW(parent, nullptr, cls.c_str(), nullptr) : FindWindowW(cls.c_str(), nullptr);
        if (h) return h;
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Pump();
        Sleep(50);
    }
}

BOOL CALLBACK PrintChildText(HWND child, LPARAM) {
    wchar_t text[512] = {};
    GetWindowTextW(child, text, 511);
    std::printf("%s\n", Utf8(text).c_str());
    return TRUE;
}

// Starts the screensaver with "/p <host>" for a host window of ours and checks that its preview
// window becomes a child of the host; then closes the host and waits for the screensaver to end.
int ProbePreview(const std::string& program) {
    HostWindow host(300, 200);
    if (!host.get()) return 2;
    std::wstring commandLine = L"\"" + Wide(program) + L"\" /p " + std::to_wstring(reinterpret_cast<uintptr_t>(host.get()));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 3;
    HWND child = WaitForWindow(L"TPreviewForm", host.get(), 15000);
    int rc = 0;
    if (!child) {
        std::printf("no preview window inside the host\n");
        rc = 1;
    } else if (GetAncestor(child, GA_PARENT) != host.get()) {
        std::printf("preview window is not a child of the host\n");
        rc = 1;
    } else {
        std::printf("preview child of host\n");
    }
    DestroyWindow(host.get());
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) {
        std::printf("screensaver did not end with its host\n");
        TerminateProcess(pi.hProcess, 1);
        rc = 1;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return rc;
}

// What a user would see cut or overlapping in a window: a visible control that reaches outside its
// parent's client area, two visible sibling controls that overlap without one holding the other (a
// tab control holds its pages, a status bar its progress bar), a button or tick box whose text is
// wider than the button, and the window itself running off its monitor's work area.
class LayoutProbe {
public:
    int Run(HWND window) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        RECT outer{};
        GetWindowRect(window, &outer);
        if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const RECT& w = monitor.rcWork;
            if (outer.left < w.left || outer.top < w.top || outer.right > w.right || outer.bottom > w.bottom)
                Problem("the window (" + Box(outer) + ") runs off the work area (" + Box(w) + ")");
        }
        Walk(window);
        if (problems_ == 0) std::printf("layout ok: %d controls\n", controls_);
        return problems_ == 0 ? 0 : 1;
    }

private:
    static std::string Box(const RECT& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
               std::to_string(r.bottom - r.top);
    }
    static std::string Name(HWND h) {
        wchar_t cls[64] = {}, text[128] = {};
        GetClassNameW(h, cls, 63);
        GetWindowTextW(h, text, 127);
        return Utf8(cls) + " \"" + Utf8(text) + "\"";
    }
    // h's rectangle in its parent's client coordinates.
    static RECT InParent(HWND h, HWND parent) {
        RECT r{};
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    void Problem(const std::string& what) {
        ++problems_;
        std::printf("%s\n", what.c_str());
    }
    // The font a control of another process shows: its font handle means nothing in this process,
    // so the system's message font at the window's DPI, which the windows under test use.
    static HFONT MessageFont(HWND h) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
        using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
        const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
        HDC screen = GetDC(nullptr);
        const int systemDpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ReleaseDC(nullptr, screen);
        const int dpi = getDpi ? static_cast<int>(getDpi(h)) : systemDpi;
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, systemDpi > 0 ? systemDpi : 96);
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    void CheckText(HWND h) {
        wchar_t cls[32] = {};
        GetClassNameW(h, cls, 31);
        if (lstrcmpiW(cls, L"Button") != 0) return;
        const LONG type = GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK;
        if (type == BS_GROUPBOX || (GetWindowLongW(h, GWL_STYLE) & BS_MULTILINE)) return;
        const bool tick = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                          type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
        wchar_t text[256] = {};
        const int length = GetWindowTextW(h, text, 255);
        if (length == 0) return;
        HDC dc = GetDC(h);
        if (!dc) return;
        HFONT font = MessageFont(h);
        HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
        RECT need{0, 0, 0, 0};
        DrawTextW(dc, text, length, &need, DT_CALCRECT | DT_SINGLELINE);  // without the & of a mnemonic
        if (old) SelectObject(dc, old);
        if (font) DeleteObject(font);
        ReleaseDC(h, dc);
        RECT client{};
        GetClientRect(h, &client);
        // A tick box draws its box and a gap before the text; a push button keeps a small margin.
        const int room = client.right - (tick ? GetSystemMetrics(SM_CXMENUCHECK) + 4 : 6);
        if (need.right > room)
            Problem(Name(h) + ": the text needs " + std::to_string(need.right) + " pixels, the button leaves " +
                    std::to_string(room));
    }
    void Walk(HWND parent) {
        RECT client{};
        GetClientRect(parent, &client);
        std::vector<std::pair<HWND, RECT>> shown;
        for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
            if (!IsWindowVisible(h)) continue;
            ++controls_;
            const RECT r = InParent(h, parent);
            if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom)
                Problem(Name(h) + " (" + Box(r) + ") reaches outside " + Name(parent) + " (" + Box(client) + ")");
            CheckText(h);
            shown.emplace_back(h, r);
            Walk(h);
        }
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                RECT common{};
                const RECT &a = shown[i].second, &b = shown[j].second;
                if (!IntersectRect(&common, &a, &b) || EqualRect(&common, &a) || EqualRect(&common, &b)) continue;
                Problem(Name(shown[i].first) + " (" + Box(a) + ") and " + Name(shown[j].first) + " (" + Box(b) + ") overlap");
            }
    }

    int problems_ = 0;
    int controls_ = 0;
};

// probe find CLASS MS      the window appears within MS milliseconds
// probe absent CLASS MS    the window does not appear within MS milliseconds
// probe texts CLASS        prints the texts of the window's child windows, one per line
// probe close CLASS        asks the window to close
// probe layout CLASS       see LayoutProbe: prints what is cut or overlaps, exit 1 when anything is
// probe preview PROGRAM    see ProbePreview
int Probe(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string command = argv[2];
    const std::wstring cls = Wide(argv[3]);
    const DWORD ms = argc > 4 ? static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10)) : 0;
    if (command == "find") return WaitForWindow(cls, nullptr, ms) ? 0 : 1;
    if (command == "absent") return WaitForWindow(cls, nullptr, ms) ? 1 : 0;
    if (command == "texts") {
        HWND h = FindWindowW(cls.c_str(), nullptr);
        if (!h) return 1;
        EnumChildWindows(h, PrintChildText, 0);
        return 0;
    }
    if (command == "close") {
        HWND h = FindWindowW(cls.c_str(), nullptr);
        return h && PostMessageW(h, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (command == "preview") return ProbePreview(argv[3]);
    if (command == "layout") {
        HWND h = FindWindowW(cls.c_str(), nullptr);
        return h ? LayoutProbe().Run(h) : 2;
    }
    return 2;
}

}  // namespace
}  // namespace velmor::win32

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "probe") {
        int rc = velmor::win32::Probe(argc, argv);
        std::fflush(stdout);
        return rc;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
