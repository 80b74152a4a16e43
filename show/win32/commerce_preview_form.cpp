/*
 * Hands its class name, caption and 696 by 480 design size to CreatePreview.
 */
#include "show/win32/commerce_preview_form.h"

namespace velmor::win32 {

const char* const TCommercePreviewForm::kClassName = "TCommercePreviewForm";

bool TCommercePreviewForm::Create(HWND host) {
    return CreatePreview(kClassName, "CommercePreviewForm", host, 696, 480);
}

}  // namespace velmor::win32
