/*
 * Puts the Windows picture decoder and caption text renderer in place, each only while its getter
 * returns null, so one set earlier stays in use.
 */
#include "display/win32/picture_services.h"

#include <memory>

#include "display/picture_codecs.h"
#include "display/picture_text.h"
#include "display/win32/picture_platform_codecs.h"
#include "display/win32/text_renderer.h"

namespace velmor {

void InstallWin32PictureServices() {
    if (!GetPlatformPictureDecoder()) SetPlatformPictureDecoder(std::make_shared<win32::Win32PictureDecoder>());
    if (!GetCaptionTextRenderer()) SetCaptionTextRenderer(std::make_shared<win32::GdiCaptionTextRenderer>());
}

}  // namespace velmor
