/*
 * Runs a show driver inside a window's client area. StartDriver lends the driver this object's
 * screen host, dispatcher and timers and then gives the host the driver's display to paint. From
 * then on HandleMessage serves paint, erase and size messages, and without a driver it reports
 * them as not handled.
 */
#include "show/win32/show_surface.h"

namespace velmor::win32 {

ShowSurface::ShowSurface(HWND window, SaverState& state) : window_(window), state_(state), host_(window) {}

ShowSurface::~ShowSurface() { FreeDriver(); }

ShowDriver& ShowSurface::StartDriver(bool preview, PictureDispenser* dispenser, size_t screen) {
    RECT client{};
    GetClientRect(window_, &client);
    ShowOwner owner;
    owner.host = &host_;
    owner.dispatcher = &dispatcher_;
    owner.timers = &timers_;
    owner.clientWidth = client.right - client.left;
    owner.clientHeight = client.bottom - client.top;
    owner.dispenser = dispenser;
    owner.screen = screen;
    driver_ = std::make_unique<ShowDriver>(owner, preview, state_);
    host_.SetScreen(&driver_->Display());
    return *driver_;
}

void ShowSurface::FreeDriver() {
    if (!driver_) return;
    // The host lets go of the display first, so it holds no pointer into a driver that is already
    // gone.
    host_.SetScreen(nullptr);
    driver_.reset();
}

bool ShowSurface::HandleMessage(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
    if (!driver_) return false;
    switch (message) {
        case WM_PAINT:
            host_.PaintParent();
            result = 0;
            return true;
        case WM_ERASEBKGND:
            // The component paints every pixel of the client area, background included.
            result = TransitionDisplay::HandleEraseBackground();
            return true;
        case WM_SIZE:
            driver_->Display().SetBounds(0, 0, LOWORD(lParam), HIWORD(lParam));
            result = 0;
            return true;
        default:
            return false;
    }
}

}  // namespace velmor::win32
