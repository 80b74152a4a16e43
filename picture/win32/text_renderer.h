// The caption text renderer of Windows: GDI measures and draws the caption in the caption font
// (name, size in points at the screen's pixels per inch, colour, bold/italic/underline/strike-out
// styles, character set) onto a Bitmap24, with a transparent background, as the canvas's TextOut
// does. Each call makes and frees its own device context, font and DIB section.
#pragma once

#include "picture/caption_text.h"

namespace velmor::win32 {

class GdiCaptionTextRenderer : public CaptionTextRenderer {
public:
    bool Measure(const CaptionFont& font, const std::string& text, TextExtent& extent) const override;
    bool Draw(Bitmap24& target, int32_t x, int32_t y, const CaptionFont& font, const std::string& text) const override;
};

}  // namespace velmor::win32
