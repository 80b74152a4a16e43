/*
 * Checks what a transition display really puts on a Win32 window by reading pixels back from the
 * window itself. The fixture ties a parent window, a screen host and the display together. The
 * parent hands its paint and erase messages to them, and a dispatcher pumps messages for threaded
 * runs. Tests either run unthreaded and force a paint, or pump until the run reaches a wanted
 * state and then look at pixels and callback counts.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "display/transition_display.h"
#include "display/win32/screen_host_win32.h"
#include "platform/win32/gdi.h"
#include "platform/win32/window_proc.h"

namespace velmor {
namespace {

using win32::Win32MainThreadDispatcher;
using win32::Win32ScreenHost;

// A plain parent window whose paint is the component's, as the show's windows do it.
class ParentWindow {
public:
    ParentWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &win32::BoundWindowProc<ParentWindow, &ParentWindow::Message>;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmorScreenHostTest";
        // Later tests register the same class name again; that call fails harmlessly, because the
        // class from the first one stays registered for the process.
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr,
                               wc.hInstance, this);
    }
    ~ParentWindow() {
        // The fixture's host is destroyed before this window, and DestroyWindow still sends
        // messages, so the binding is removed first.
        win32::UnbindWindow(hwnd);
        DestroyWindow(hwnd);
    }

    ColorRef PixelAt(int x, int y) const {
        const win32::WindowDc dc(hwnd);
        return GetPixel(dc.get(), x, y);
    }

    HWND hwnd = nullptr;
    Win32ScreenHost* host = nullptr;

private:
    LRESULT Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Null while CreateWindowExW sends its creation messages, since the fixture sets it only
        // afterwards; those go to DefWindowProcW.
        if (host != nullptr) {
            if (message == WM_PAINT) {
                host->PaintParent();
                return 0;
            }
            if (message == WM_ERASEBKGND) return TransitionDisplay::HandleEraseBackground();
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

Bitmap24 Solid(int32_t w, int32_t h, ColorRef c) {
    Bitmap24 b(w, h);
    b.Fill(c);
    return b;
}

class ScreenHostTest : public ::testing::Test {
protected:
    ScreenHostTest() : host(parent.hwnd), screen(&host, dispatcher) {
        parent.host = &host;
        host.SetScreen(&screen);
        screen.SetBounds(10, 20, 120, 90);
        screen.SetColor(0x0000FF);
    }
    // Pumps messages until done() or about five seconds have passed.
    bool PumpUntil(const std::function<bool()>& done) {
        // The limit counts rounds, not time. The second done() call lets a condition met in the
        // last round still succeed.
        for (int i = 0; i < 5000 && !done(); ++i) dispatcher.ProcessMessages();
        return done();
    }

    // Declaration order matters: host takes parent's handle, and screen takes host and dispatcher,
    // so each must be built before its user.
    ParentWindow parent;
    Win32MainThreadDispatcher dispatcher;
    Win32ScreenHost host;
    TransitionDisplay screen;
};

TEST_F(ScreenHostTest, FramesReachTheParentWindow) {
    screen.SetThreaded(false);
    screen.SetStyle(0);
    screen.SetPicture(Solid(60, 40, 0x00FF00));
    screen.StartTransition();
    InvalidateRect(parent.hwnd, nullptr, FALSE);
    // Sends WM_PAINT straight to the window procedure, so the pixels can be read without pumping
    // messages.
    UpdateWindow(parent.hwnd);
    // The 60 x 40 frame centred in the 120 x 90 control at (10, 20): (40, 45) to (100, 85).
    EXPECT_EQ(parent.PixelAt(40, 45), 0x00FF00u);
    EXPECT_EQ(parent.PixelAt(99, 84), 0x00FF00u);
    EXPECT_EQ(parent.PixelAt(10, 20), 0x0000FFu);  // Color around it
    // The right edge is exclusive: 40 + 60 = 100, so x = 99 is still picture and x = 100 is
    // already background.
    EXPECT_EQ(parent.PixelAt(100, 80), 0x0000FFu);
}

TEST_F(ScreenHostTest, ThreadedRunIsServedByTheMessageLoop) {
    const DWORD mainThread = GetCurrentThreadId();
    bool stepsOnMain = true;
    int completes = 0;
    screen.SetDelay(1);
    screen.SetStep(10);
    screen.SetStyle(5);
    // Once one step arrives on another thread, the flag stays false.
    screen.OnProgress = [&](TransitionDisplay&) { stepsOnMain = stepsOnMain && GetCurrentThreadId() == mainThread; };
    screen.OnComplete = [&](TransitionDisplay&) { ++completes; };
    screen.SetPicture(Solid(60, 40, 0xFFFF00));
    screen.StartTransition();
    ASSERT_TRUE(PumpUntil([&] { return !screen.Busy(); }));
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(stepsOnMain);
    EXPECT_EQ(parent.PixelAt(50, 50), 0xFFFF00u);
}

TEST_F(ScreenHostTest, StopWhileTheLoopRuns) {
    screen.SetDelay(5);
    screen.SetStep(1);
    screen.SetPicture(Solid(60, 40, 0xFFFFFF));
    int completes = 0;
    screen.OnComplete = [&](TransitionDisplay&) { ++completes; };
    screen.StartTransition();
    ASSERT_TRUE(PumpUntil([&] { return screen.Progress() >= 5; }));
    screen.StopTransition();
    EXPECT_FALSE(screen.Busy());
    EXPECT_EQ(completes, 0);
}

TEST_F(ScreenHostTest, TransparentColourLeavesTheParentShowing) {
    screen.SetThreaded(false);
    screen.SetStyle(0);
    screen.SetPicture(Solid(60, 40, 0x00FF00));
    screen.StartTransition();
    HDC dc = GetDC(parent.hwnd);
    RECT all{0, 0, 200, 150};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    // Black is drawn directly, without invalidating, so a pixel still black after HandlePaint was
    // left untouched by it.
    FillRect(dc, &all, black);
    DeleteObject(black);
    ReleaseDC(parent.hwnd, dc);
    screen.SetTransparent(true, 0x0000FF);  // the control's Color: its background is left out
    screen.HandlePaint();
    EXPECT_EQ(parent.PixelAt(45, 50), 0x00FF00u);
    EXPECT_EQ(parent.PixelAt(100, 80), 0x000000u);
}

}  // namespace
}  // namespace velmor
