// StaticPreviewWindow: the static preview, one fixed picture of the author's (Build_StaticImage)
// stretched into 152 x 112 at 4, 4, whatever the size of the host. A picture that cannot be loaded
// leaves the screensaver's name in white on black instead. Placed like LivePreviewWindow.
#pragma once

#include <string>

#include "picture/graphic_objects.h"
#include "show/win32/live_preview_window.h"

namespace velmor::win32 {

class StaticPreviewWindow : public PreviewWindowBase {
public:
    static const char* const kClassName;
    static constexpr RECT kPictureRect = {4, 4, 4 + 152, 4 + 112};
    static constexpr POINT kNameOrigin = {8, 8};

    // The picture and the program name come from `state`, which must outlive the window.
    explicit StaticPreviewWindow(const SaverState& state) : state_(state) {}
    bool Create(HWND host);
    bool PictureLoaded() const { return picture_.Width() > 0 && picture_.Height() > 0; }
    const std::string& LabelCaption() const { return fallbackName_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FormShow();
    void Paint(HDC dc);

    const SaverState& state_;
    PictureSlot picture_;
    std::string fallbackName_;  // shown only when the picture failed
};

// The name the static preview shows without its picture: the program's file name without its
// extension, the shell's long name when the file name is a short 8.3 name (it contains "~").
std::string PreviewLabelName(const std::string& programPath);

}  // namespace velmor::win32
