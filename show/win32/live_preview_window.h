// LivePreviewWindow: the live preview. With a host window (the monitor picture of the Display
// Properties) it is a child of the host whose client area covers the host's; without one it is an
// ordinary top-level window of its design size. It runs a show driver in preview mode: the
// author's pictures and transitions, without music, captions, background picture or exit rules.
#pragma once

#include <memory>
#include <string>

#include "platform/win32/form.h"
#include "show/win32/show_surface.h"

namespace velmor::win32 {

// What both preview forms share: a black, sizeable captioned window. With a host it becomes the
// host's child, moved up and left by its frame (Top := ClientHeight - Height, Left := ClientWidth -
// Width) and sized so its client area is 10 pixels larger than the host, the excess clipped by it.
class PreviewWindowBase : public Form {
protected:
    bool CreatePreview(const std::string& className, const std::string& caption, HWND host, int designWidth,
                       int designHeight);
};

class LivePreviewWindow : public PreviewWindowBase {
public:
    static const char* const kClassName;
    // The preview shows the screensaver `state` holds; it must outlive the window.
    explicit LivePreviewWindow(SaverState& state) : state_(state) {}
    bool Create(HWND host);
    ShowDriver* Driver() { return surface_ ? surface_->Driver() : nullptr; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FormShow();
    SaverState& state_;
    std::unique_ptr<ShowSurface> surface_;
};

}  // namespace velmor::win32
