/*
 * Covers one monitor with a black, topmost popup and turns a key or mouse button press on it into
 * a WM_CLOSE posted to the owner.
 */
#include "show/win32/multi_screen_form.h"

namespace velmor::win32 {

const char* const TMultiScreenForm::kClassName = "TMultiScreenForm";

bool TMultiScreenForm::Create(const RECT& monitor, HWND owner) {
    WindowClassOptions options;
    options.background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (!RegisterFormClass(kClassName, options)) return false;
    owner_ = owner;
    if (!CreateFormWindow(kClassName, "MultiScreenForm", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, monitor.left,
                          monitor.top, monitor.right - monitor.left, monitor.bottom - monitor.top, owner))
        return false;
    // SW_SHOWNA shows the cover without activating it, so the focus stays where it is.
    ShowWindow(Handle(), SW_SHOWNA);
    return true;
}

LRESULT TMultiScreenForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // Posted rather than sent, so this handler returns before the owner closes.
            if (owner_) PostMessageW(owner_, WM_CLOSE, 0, 0);
            return 0;
        default:
            return Form::HandleMessage(message, wParam, lParam);
    }
}

}  // namespace velmor::win32
