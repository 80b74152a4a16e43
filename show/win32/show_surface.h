// ShowSurface: what a window needs to run a show driver in its client area: the hand-off queue
// of the user-interface thread, the screen host that paints the display component on the window,
// the window-message timers, and the driver itself. The window passes its WM_PAINT, WM_ERASEBKGND
// and WM_SIZE here. The driver goes first when the surface goes, then the host and the queue.
#pragma once

#include <memory>

#include <windows.h>

#include "display/win32/screen_host_win32.h"
#include "music/win32/music_timer_win32.h"
#include "show/show_driver.h"

namespace velmor::win32 {

class ShowSurface {
public:
    // The driver shows the screensaver `state` holds; it must outlive the surface.
    ShowSurface(HWND window, SaverState& state);
    ~ShowSurface();
    ShowSurface(const ShowSurface&) = delete;
    ShowSurface& operator=(const ShowSurface&) = delete;

    // Creates the driver on the window's client area (the first picture comes 100 ms later); with a
    // dispenser the driver draws its pictures from it as its screen `screen`.
    ShowDriver& StartDriver(bool preview, PictureDispenser* dispenser = nullptr, size_t screen = 0);
    ShowDriver* Driver() { return driver_.get(); }
    void FreeDriver();

    // Paint, erase and size messages of the window; false for any other message.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    HWND window_;
    SaverState& state_;
    Win32MainThreadDispatcher dispatcher_;
    Win32ScreenHost host_;
    Win32MusicTimerFactory timers_;
    std::unique_ptr<ShowDriver> driver_;
};

}  // namespace velmor::win32
