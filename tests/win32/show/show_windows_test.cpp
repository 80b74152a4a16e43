/*
 * Creates the show's full-screen, live preview and static preview windows for real and compares
 * what Win32 reports about them (rectangles, styles, stacking, pixels) with the expected layout. A
 * test first fills the fixture's state, then builds a window on it and calls Create, and only then
 * reads handles, covers and drivers. Monitor layouts come from a fixed list, so the full-screen
 * cases do not depend on the machine's own screens. Input is handed straight to the form's message
 * filter; the close it may cause is only posted, so messages must be pumped before the outcome can
 * be checked.
 */
#include <gtest/gtest.h>

#include <set>

#include <windows.h>

#include "core/startup_state.h"
#include "picture/codecs.h"
#include "settings/monitor_settings.h"
#include "settings/saver_state.h"
#include "show/win32/static_preview_window.h"
#include "show/win32/full_screen_window.h"
#include "show/win32/live_preview_window.h"
#include "tests/support/temp_folder.h"

namespace velmor::win32 {
namespace {

// Monitors as a multi-monitor desktop would list them (Wine in Xvfb has one).
class FixedMonitors : public MonitorList {
public:
    explicit FixedMonitors(std::vector<Rect> m) : monitors(std::move(m)) {}
    std::vector<Rect> Monitors() const override { return monitors; }
    std::vector<Rect> monitors;
};

// Dispatches whatever is queued for this thread's windows for about ms milliseconds. Messages go
// straight to the window procedures, not through FilterQueuedMessage, so a test that wants the
// exit rules applied calls the filter itself. A WM_QUIT does not end the loop early.
void Pump(int ms) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    MSG msg;
    // The signed difference survives the wrap of GetTickCount: with end at 0x10 and the clock at
    // 0xFFFFFFF0 it gives 32 ms left, where a plain "now < end" would stop at once.
    while (static_cast<int32_t>(end - GetTickCount()) > 0) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
}

// Screen coordinates, right and bottom exclusive. If the handle is no longer a window, the
// rectangle stays all zero.
Rect WindowRect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return {r.left, r.top, r.right, r.bottom};
}

// A screensaver of its own per test; no music, no pictures.
class ShowWindowsTest : public ::testing::Test {
protected:
    ShowWindowsTest() { state_.setting.PlayMusic = false; }
    SaverState state_;
};

TEST_F(ShowWindowsTest, FullscreenPlacementFollowsTheMonitorList) {
    const Rect primary{0, 0, 1280, 1024};
    const Rect second{1280, 0, 2304, 768};
    const Rect third{-800, 0, 0, 600};
    const Rect upright{1280, -300, 2048, 1066};
    struct Case {
        std::vector<Rect> monitors;
        bool sameMonitor;
        Rect window;
        std::vector<Rect> covers;
    };
    // Across all monitors the window is the bounding box of the list. In the last case the top is
    // min(0, -300) = -300 and the bottom max(1024, 1066) = 1066, so it also spans areas that
    // belong to no monitor.
    const Case cases[] = {
        {{primary, second}, true, primary, {second}},                 // mirrored on the second monitor
        {{primary, second, third}, true, primary, {second, third}},   // a cover on each further monitor
        {{primary, second}, false, {0, 0, 2304, 1024}, {}},           // side by side: the widths, the primary's height
        {{primary, second, third}, false, {-800, 0, 2304, 1024}, {}}, // one window reaching left of 0, no covers
        {{primary, upright}, false, {0, -300, 2048, 1066}, {}},       // above and below the primary's rows
    };
    for (const Case& c : cases) {
        state_.setting.MonitorMode = c.sameMonitor ? kMonitorModeSame : kMonitorModeAcross;
        // Declared before the form, which gets only its address, so the list is destroyed after
        // the form.
        FixedMonitors monitors(c.monitors);
        FullScreenWindow form(state_, &monitors);
        ASSERT_TRUE(form.Create());
        EXPECT_EQ(WindowRect(form.Handle()), c.window);
        EXPECT_NE(GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        // Must stop the test on a mismatch, because the loop below indexes the covers by the
        // expected count.
        ASSERT_EQ(form.CoverWindows().size(), c.covers.size());
        for (size_t i = 0; i < c.covers.size(); ++i) {
            EXPECT_EQ(WindowRect(form.CoverWindows()[i]->Handle()), c.covers[i]) << "cover " << i;
            EXPECT_TRUE(IsWindowVisible(form.CoverWindows()[i]->Handle()));
        }
        ASSERT_NE(form.Driver(), nullptr);
        EXPECT_FALSE(form.Driver()->Preview());
        // The picture is fitted to the whole window, not to the size the window was created at.
        EXPECT_EQ(form.Driver()->Display().Width(), c.window.Width());
        EXPECT_EQ(form.Driver()->Display().Height(), c.window.Height());
    }
}

// Each monitor its own show: the window and every cover run a driver of their own, at their own
// monitor's size, from the one dispenser, and no two show the same picture; a black monitor's cover
// runs nothing. Input on any monitor's window reaches the exit rules.
TEST_F(ShowWindowsTest, EachMonitorRunsItsOwnShowFromOneList) {
    testing::TempFolder folder("monitors");
    // Five pictures for three running screens, so differing pictures are possible without any
    // repeat.
    const ColorRef colors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF};
    for (size_t i = 0; i < 5; ++i) {
        Bitmap24 b(64, 48);
        b.Fill(colors[i]);
        const std::string path = folder.file("p" + std::to_string(i) + ".bmp");
        ASSERT_TRUE(SaveBmp(path, b).ok());
        state_.setting.PictureList.push_back("(File) " + path);
    }
    state_.setting.ImageSequence = 0;
    state_.setting.EffectSpeed2 = 1;
    state_.setting.MonitorMode = kMonitorModeEach;
    // Monitors are numbered from 1 in list order. The first has the main window, so monitor 4 is
    // CoverWindows()[2].
    state_.setting.MonitorsBlack = "4";
    const Rect primary{0, 0, 640, 480};
    const Rect upright{640, -100, 1000, 540};
    const Rect left{-400, 0, 0, 300};
    const Rect black{0, 480, 320, 720};
    FixedMonitors monitors({primary, upright, left, black});
    FullScreenWindow form(state_, &monitors);
    ASSERT_TRUE(form.Create());
    ASSERT_NE(form.Dispenser(), nullptr);
    ASSERT_EQ(form.CoverWindows().size(), 3u);
    EXPECT_EQ(form.Dispenser()->ScreenCount(), 3u) << "the window and two covers draw from it; the black one not";
    EXPECT_EQ(form.CoverWindows()[2]->Driver(), nullptr) << "monitor 4 stays black";
    // Gives the drivers time to bring up their first picture; the index checks below depend on it.
    Pump(600);
    // Same order as sizes below: main window, then the covers of monitors 2 and 3.
    std::vector<ShowDriver*> drivers{form.Driver(), form.CoverWindows()[0]->Driver(),
                                           form.CoverWindows()[1]->Driver()};
    const Rect sizes[] = {primary, upright, left};
    std::set<int32_t> shown;
    for (size_t i = 0; i < drivers.size(); ++i) {
        ASSERT_NE(drivers[i], nullptr) << "screen " << i;
        EXPECT_EQ(drivers[i]->Display().Width(), sizes[i].Width()) << "screen " << i;
        EXPECT_EQ(drivers[i]->Display().Height(), sizes[i].Height()) << "screen " << i;
        EXPECT_GE(drivers[i]->CurrentIndex(), 0) << "screen " << i << " shows a picture";
        shown.insert(drivers[i]->CurrentIndex());
    }
    // The set drops duplicates, so it holds 3 entries only if all three indices differ.
    EXPECT_EQ(shown.size(), 3u) << "two monitors show the same picture";

    MSG click{form.CoverWindows()[1]->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {}};
    form.FilterQueuedMessage(click);
    Pump(100);
    EXPECT_EQ(form.Handle(), nullptr) << "a click on another monitor ends the show";
}

// One picture across all monitors with one of them black: the window spans all, and the black
// monitor's cover lies above it (made after the window was raised, so its part stays black).
TEST_F(ShowWindowsTest, BlackCoverLiesAboveTheSpanningWindow) {
    state_.setting.MonitorMode = kMonitorModeAcross;
    state_.setting.MonitorsBlack = "2";
    const Rect primary{0, 0, 640, 480};
    const Rect second{640, 0, 1280, 480};
    FixedMonitors monitors({primary, second});
    FullScreenWindow form(state_, &monitors);
    ASSERT_TRUE(form.Create());
    EXPECT_EQ(WindowRect(form.Handle()), (Rect{0, 0, 1280, 480}));
    ASSERT_EQ(form.CoverWindows().size(), 1u);
    HWND cover = form.CoverWindows()[0]->Handle();
    EXPECT_EQ(WindowRect(cover), second);
    EXPECT_EQ(form.CoverWindows()[0]->Driver(), nullptr);
    // Walks the top-level windows from the top of the stacking order down; whichever of the two
    // comes first decides. Finding neither counts as not above.
    const auto coverAbove = [&] {
        for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
            if (w == cover) return true;
            if (w == form.Handle()) return false;
        }
        return false;
    };
    EXPECT_TRUE(coverAbove());
}

TEST_F(ShowWindowsTest, ButtonsAndKeysEndTheShowOnlyByTheRules) {
    state_.setting.OnlyEscKeyExit = true;
    FixedMonitors monitors({{0, 0, 1280, 1024}});
    FullScreenWindow form(state_, &monitors);
    ASSERT_TRUE(form.Create());
    MSG click{form.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {}};
    EXPECT_FALSE(form.FilterQueuedMessage(click));
    MSG key{form.Handle(), WM_KEYDOWN, 'A', 0, 0, {}};
    form.FilterQueuedMessage(key);
    // Without this wait a close posted by mistake would still be in the queue, and the check below
    // would pass regardless.
    Pump(100);
    EXPECT_TRUE(IsWindow(form.Handle())) << "only Esc ends the show";
    // Passed on to DefWindowProc, this command would start the screen saver; the filter has to
    // answer true here, unlike for the click.
    MSG screensave{form.Handle(), WM_SYSCOMMAND, SC_SCREENSAVE, 0, 0, {}};
    EXPECT_TRUE(form.FilterQueuedMessage(screensave));
    MSG esc{form.Handle(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    form.FilterQueuedMessage(esc);
    Pump(100);
    EXPECT_EQ(form.Handle(), nullptr) << "Esc closed the window";
}

TEST_F(ShowWindowsTest, PreviewCoversItsHostAsAChild) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelmorPreviewHostTest";
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP | WS_VISIBLE, 100, 100, 152, 112, nullptr,
                                nullptr, wc.hInstance, nullptr);
    ASSERT_NE(host, nullptr);
    state_.startup.hostWindow = reinterpret_cast<uintptr_t>(host);
    {
        // The inner scope ends the preview before its host is destroyed; destroying the host first
        // would take the child window with it.
        LivePreviewWindow preview(state_);
        ASSERT_TRUE(preview.Create(host));
        EXPECT_EQ(GetParent(preview.Handle()), host);
        EXPECT_NE(GetWindowLongPtrW(preview.Handle(), GWL_STYLE) & WS_CHILD, 0);
        RECT window{};
        RECT client{};
        GetWindowRect(preview.Handle(), &window);
        GetClientRect(preview.Handle(), &client);
        POINT origin{0, 0};
        ClientToScreen(preview.Handle(), &origin);
        // Both side borders together, so the lower bound below is a loose one: with borders of 2
        // pixels, frameX is 4 and origin.x may lie from 96 to 100.
        const int frameX = (window.right - window.left) - client.right;
        // The client area starts at most one border width before the host's corner.
        EXPECT_LE(origin.x, 100);
        EXPECT_GE(origin.x, 100 - frameX);
        EXPECT_LE(origin.y, 100);
        // The host has no border, so its client area is 152 x 112. The 10 spare pixels make up for
        // the shift to the left: starting at 96, a client width of 162 reaches 258, past the
        // host's right edge at 252.
        EXPECT_GE(client.right, 152 + 10);
        EXPECT_GE(client.bottom, 112 + 10);
        ASSERT_NE(preview.Driver(), nullptr);
        EXPECT_TRUE(preview.Driver()->Preview());
    }
    DestroyWindow(host);
}

TEST_F(ShowWindowsTest, PreviewWithoutHostIsATopLevelWindowOfItsDesignSize) {
    state_.startup.hostWindow = 0;
    LivePreviewWindow preview(state_);
    ASSERT_TRUE(preview.Create(nullptr));
    EXPECT_EQ(GetParent(preview.Handle()), nullptr);
    // The outer size, frame included, not the client area.
    const Rect r = WindowRect(preview.Handle());
    EXPECT_EQ(r.Width(), 517);
    EXPECT_EQ(r.Height(), 392);
}

TEST_F(ShowWindowsTest, StaticPreviewStretchesThePictureInto152By112At4And4) {
    testing::TempFolder folder("static");
    Bitmap24 b(30, 20);
    b.Fill(0x00FF00);
    ASSERT_TRUE(SaveBmp(folder.file("static.bmp"), b).ok());
    state_.setting.Build_StaticImage = folder.file("static.bmp");
    state_.startup.hostWindow = 0;
    StaticPreviewWindow form(state_);
    ASSERT_TRUE(form.Create(nullptr));
    EXPECT_TRUE(form.PictureLoaded());
    // Has a pending WM_PAINT handled at once, so the pixels are drawn before they are read.
    UpdateWindow(form.Handle());
    HDC dc = GetDC(form.Handle());
    // The picture fills x from 4 to 155 (4 + 152 - 1) and y from 4 to 115 (4 + 112 - 1). The four
    // points lie just inside and just outside two opposite corners; the single fill colour keeps
    // the stretching from altering the values.
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 155, 115), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 156, 116), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 0, 0));
    ReleaseDC(form.Handle(), dc);
}

TEST_F(ShowWindowsTest, StaticPreviewWithoutItsPictureShowsTheName) {
    state_.setting.Build_StaticImage = "C:\\no\\such\\picture.jpg";
    state_.startup.programPath = "C:\\savers\\Harbour Lights.scr";
    StaticPreviewWindow form(state_);
    ASSERT_TRUE(form.Create(nullptr));
    EXPECT_FALSE(form.PictureLoaded());
    EXPECT_EQ(form.LabelCaption(), "Harbour Lights");
    // Only the last dot of the file name starts the extension; the dot in the folder's name plays
    // no part.
    EXPECT_EQ(PreviewLabelName("C:\\a.b\\plain.name.scr"), "plain.name");
}

}  // namespace
}  // namespace velmor::win32
