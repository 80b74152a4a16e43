/*
 * Builds a preview window, places it over the host when there is one, and runs a show in it.
 * Create makes and shows the window first, then FormShow attaches the surface to its handle and
 * starts the driver. Messages go to the surface before the form, and the driver is freed when the
 * window is destroyed.
 */
#include "show/win32/live_preview_window.h"

namespace velmor::win32 {

const char* const LivePreviewWindow::kClassName = "TPreviewForm";

bool PreviewWindowBase::CreatePreview(const std::string& className, const std::string& caption, HWND host,
                                    int designWidth, int designHeight) {
    WindowClassOptions options;
    options.background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (!RegisterFormClass(className, options)) return false;
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    if (!host) {
        if (!CreateFormWindow(className, caption, style, 0, CW_USEDEFAULT, CW_USEDEFAULT, designWidth, designHeight,
                              nullptr))
            return false;
        ShowWindow(Handle(), SW_SHOW);
        return true;
    }
    // The child keeps its caption and sizing frame, so these must be pushed out of the host's view
    // below.
    style |= WS_CHILD;
    if (!CreateFormWindow(className, caption, style, 0, 0, 0, designWidth, designHeight, host)) return false;
    // Both offsets are zero or negative: the frame and caption lie outside the host's visible area.
    RECT window{};
    RECT client{};
    GetWindowRect(Handle(), &window);
    GetClientRect(Handle(), &client);
    // Example: a frame taking 16 by 39 pixels gives left -16 and top -39. Over a 152 by 112 host
    // the window becomes 178 by 161, which leaves a client area of 162 by 122.
    const int left = client.right - (window.right - window.left);
    const int top = client.bottom - (window.bottom - window.top);
    RECT hostRect{};
    if (!GetWindowRect(host, &hostRect)) return false;
    const int width = (hostRect.right - hostRect.left) - left + 10;
    const int height = (hostRect.bottom - hostRect.top) - top + 10;
    SetWindowPos(Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(Handle(), SW_SHOW);
    return true;
}

bool LivePreviewWindow::Create(HWND host) {
    if (!CreatePreview(kClassName, "PreviewForm", host, 517, 392)) return false;
    FormShow();
    return true;
}

void LivePreviewWindow::FormShow() {
    surface_ = std::make_unique<ShowSurface>(Handle(), state_);
    surface_->StartDriver(true);
}

LRESULT LivePreviewWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (surface_ && surface_->HandleMessage(message, wParam, lParam, result)) return result;
    if (message == WM_DESTROY && surface_) surface_->FreeDriver();
    return PreviewWindowBase::HandleMessage(message, wParam, lParam);
}

}  // namespace velmor::win32
