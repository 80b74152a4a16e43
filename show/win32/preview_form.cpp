#include "show/win32/preview_form.h"

namespace velmor::win32 {

const char* const TPreviewForm::kClassName = "TPreviewForm";

bool PreviewFormBase::CreatePreview(const std::string& className, const std::string& caption, HWND host,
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
    // The frame and caption lie outside the host's visible area: the client area starts at the
    // host's top-left corner and is a little larger than the host, the excess clipped by it.
    style |= WS_CHILD;
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    RECT hostRect{};
    if (!GetWindowRect(host, &hostRect)) return false;
    const int left = frame.left;
    const int top = frame.top;
    const int width = (hostRect.right - hostRect.left) - left + 10;
    const int height = (hostRect.bottom - hostRect.top) - top + 10;
    if (!CreateFormWindow(className, caption, style, 0, left, top, width, height, host)) return false;
    ShowWindow(Handle(), SW_SHOW);
    return true;
}

bool TPreviewForm::Create(HWND host) { return CreatePreview(kClassName, "PreviewForm", host, 517, 392); }

}  // namespace velmor::win32
