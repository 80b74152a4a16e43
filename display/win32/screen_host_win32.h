// The Windows side of the display component: Win32ScreenHost paints the component's frame on its
// parent window (a DIB drawn with SetDIBitsToDevice, or TransparentBlt when the transparent colour
// is on) and invalidates the parent; Win32MainThreadDispatcher is the hand-off queue woken through a hidden
// message-only window, so the message loop serves the animation thread's steps. Both live on the
// user-interface thread and outlive the component they serve.
#pragma once

#include <windows.h>

#include "display/main_thread_queue.h"
#include "display/screen_host.h"

namespace velmor {
class TransitionDisplay;
}  // namespace velmor::win32

namespace velmor::win32 {

class Win32ScreenHost : public ScreenHost {
public:
    explicit Win32ScreenHost(HWND parent) : parent_(parent) {}
    void SetScreen(TransitionDisplay* screen) { screen_ = screen; }

    // The parent's WM_PAINT: BeginPaint, the component's paint on that device context, EndPaint.
    void PaintParent();

    void InvalidateParent(const Rect& r) override;
    void UpdateParent() override;
    void Present(const Bitmap24& buffer, Point origin, bool transparent, ColorRef transparentColor) override;

private:
    HWND parent_;
    TransitionDisplay* screen_ = nullptr;
    HDC paintDc_ = nullptr;  // the device context of the WM_PAINT being handled
};

class Win32MainThreadDispatcher : public MainThreadQueue {
public:
    // Creates the message window on the calling thread, which becomes the user-interface thread.
    Win32MainThreadDispatcher();
    ~Win32MainThreadDispatcher() override;
    Win32MainThreadDispatcher(const Win32MainThreadDispatcher&) = delete;
    Win32MainThreadDispatcher& operator=(const Win32MainThreadDispatcher&) = delete;

    // Dispatches the thread's pending messages (and hand-offs); waits at most a millisecond for one.
    // A WM_QUIT is put back for the outer message loop.
    void ProcessMessages() override;
    void ApplyThreadPriority(WorkerPriority priority) override;
    uint32_t TickCount() const override { return GetTickCount(); }

private:
    // The message window's messages, through BoundWindowProc.
    LRESULT WindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
};

}  // namespace velmor::win32
