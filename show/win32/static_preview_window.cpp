/*
 * Shows one fixed picture, or the program's name where the picture fails. Create makes the window
 * and then calls FormShow, which tries to load the picture and otherwise fills fallbackName_.
 * Paint looks at the same two members on each WM_PAINT, so what FormShow leaves in them decides
 * what appears.
 */
#include "show/win32/static_preview_window.h"

#include "core/startup_state.h"
#include "core/text.h"
#include "picture/file_loader.h"
#include "platform/win32/gdi.h"
#include "platform/win32/shell.h"
#include "platform/win32/unicode.h"
#include "settings/saver_setting.h"
#include "show/show_functions.h"

namespace velmor::win32 {

const char* const StaticPreviewWindow::kClassName = "TCommercePreviewForm";

std::string PreviewLabelName(const std::string& programPath) {
    std::string name = programPath;
    // Only the file name is searched, so a "~" in a folder name does not count. For MYSHOW~1.SCR
    // the shell is asked, and if it has no answer the label stays MYSHOW~1.
    if (ExtractFileName(programPath).find('~') != std::string::npos) {
        const std::string shellName = ShellDisplayName(programPath);
        if (!shellName.empty()) name = shellName;
    }
    return FileNameWithoutExt(name);
}

bool StaticPreviewWindow::Create(HWND host) {
    if (!CreatePreview(kClassName, "CommercePreviewForm", host, 696, 480)) return false;
    FormShow();
    return true;
}

void StaticPreviewWindow::FormShow() {
    try {
        // A missing JPEG file "loads" as nothing: only a picture with pixels counts.
        if (LoadPictureFile(0x000000, picture_, state_.setting.Build_StaticImage).ok() && picture_.Width() > 0 &&
            picture_.Height() > 0) {
            InvalidateRect(Handle(), nullptr, TRUE);
            return;
        }
    } catch (...) {
    }
    // Reached after a failed load, an empty picture or an exception. Clearing the slot makes Paint
    // skip the picture branch and draw the name.
    picture_.Clear();
    fallbackName_ = PreviewLabelName(state_.startup.programPath);
    InvalidateRect(Handle(), nullptr, TRUE);
}

void StaticPreviewWindow::Paint(HDC dc) {
    if (picture_.HasGraphic() && picture_.Width() > 0 && picture_.Height() > 0) {
        const Bitmap24& b = picture_.Bitmap();
        const BITMAPINFO info = Bitmap24Info(b);
        // COLORONCOLOR drops surplus rows and columns instead of merging them, which would distort
        // the colours of a shrunken photo.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, kPictureRect.left, kPictureRect.top, kPictureRect.right - kPictureRect.left, kPictureRect.bottom - kPictureRect.top, 0, 0,
                      b.Width(), b.Height(), b.Data(), &info, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    if (fallbackName_.empty()) return;
    // A negative height asks for 13 units of character height, without the internal leading.
    const UniqueFont font(CreateFontW(-13, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif"));
    // Without the font (a failed selection) the label still shows, in the device context's own.
    const ScopedSelect select(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    const std::wstring text = Wide(fallbackName_);
    TextOutW(dc, kNameOrigin.x, kNameOrigin.y, text.c_str(), static_cast<int>(text.size()));
}

LRESULT StaticPreviewWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintDc paint(Handle());
        if (paint.ok()) Paint(paint.get());
        return 0;
    }
    return PreviewWindowBase::HandleMessage(message, wParam, lParam);
}

}  // namespace velmor::win32
