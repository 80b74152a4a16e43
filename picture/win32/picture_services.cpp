/*
 * Registers the Windows picture decoder, caption renderer and date formatter in the slots that the
 * portable picture code reads.
 */
#include "picture/win32/picture_services.h"

#include <memory>

#include "picture/codecs.h"
#include "picture/caption_text.h"
#include "picture/picture_caption.h"
#include "picture/win32/caption_dates.h"
#include "picture/win32/wic_codecs.h"
#include "picture/win32/text_renderer.h"

namespace velmor::win32 {

// Each slot is filled only while empty, so a service set earlier stays in place.
void InstallWin32PictureServices() {
    if (!GetPlatformPictureDecoder()) SetPlatformPictureDecoder(std::make_shared<Win32PictureDecoder>());
    if (!GetCaptionTextRenderer()) SetCaptionTextRenderer(std::make_shared<GdiCaptionTextRenderer>());
    if (!GetCaptionDateFormatter()) SetCaptionDateFormatter(std::make_shared<LocaleCaptionDates>());
}

}  // namespace velmor::win32
