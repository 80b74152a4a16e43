// TCommercePreviewForm: the static preview, one fixed picture of the author's in the host window
// (Build_UseStaticPreview). Placed like TPreviewForm; the picture comes with the picture loader.
#pragma once

#include "show/win32/preview_form.h"

namespace velmor::win32 {

class TCommercePreviewForm : public PreviewFormBase {
public:
    static const char* const kClassName;
    bool Create(HWND host);
};

}  // namespace velmor::win32
