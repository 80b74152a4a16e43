/*
 * Puts a black popup over the primary screen and tries to cover each further monitor, then shows
 * the popup and takes the foreground. The popup is created first because every cover is given its
 * handle. A key or mouse button closes it, and its destruction frees the covers.
 */
#include "show/win32/fullscreen_form.h"

namespace velmor::win32 {

const char* const TFullscreenForm::kClassName = "TFullscreenForm";

bool TFullscreenForm::Create() {
    WindowClassOptions options;
    options.background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (!RegisterFormClass(kClassName, options)) return false;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (!CreateFormWindow(kClassName, "FullscreenForm", WS_POPUP, WS_EX_TOPMOST, 0, 0, width, height, nullptr))
        return false;
    CreateCoverWindows();
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    return true;
}

void TFullscreenForm::CreateCoverWindows() {
    struct Collect {
        static BOOL CALLBACK Monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            // The primary monitor is skipped because the form itself covers it; one whose data
            // cannot be read gets no cover.
            if (GetMonitorInfoW(monitor, &info) && (info.dwFlags & MONITORINFOF_PRIMARY) == 0)
                reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcMonitor);
            // TRUE keeps the enumeration going, so one unreadable monitor does not cost the later
            // ones their covers.
            return TRUE;
        }
    };
    std::vector<RECT> others;
    EnumDisplayMonitors(nullptr, nullptr, &Collect::Monitor, reinterpret_cast<LPARAM>(&others));
    for (const RECT& r : others) {
        auto cover = std::make_unique<TMultiScreenForm>();
        if (cover->Create(r, Handle())) covers_.push_back(std::move(cover));
    }
}

LRESULT TFullscreenForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            Close();
            return 0;
        case WM_DESTROY:
            covers_.clear();
            break;
        default:
            break;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

}  // namespace velmor::win32
