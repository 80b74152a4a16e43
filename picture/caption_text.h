// The text seam of picture preparation: measuring a caption and drawing it onto a Bitmap24 in the
// caption font, with a clear background. On Windows the GDI renderer (display/win32/) is
// installed at start; where no renderer is installed, captions are left out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "picture/graphic_objects.h"
#include "raster/bitmap24.h"

namespace velmor {

struct TextExtent {
    int32_t width = 0;
    int32_t height = 0;
};

class CaptionTextRenderer {
public:
    virtual ~CaptionTextRenderer() = default;
    // The canvas's TextWidth and TextHeight of text (UTF-8) in font; false when it cannot measure.
    virtual bool Measure(const CaptionFont& font, const std::string& text, TextExtent& extent) const = 0;
    // Draws text with its top-left corner at (x, y) in the font's colour and styles, leaving the
    // pixels between the glyphs as they are; whatever falls outside the bitmap is clipped.
    virtual bool Draw(Bitmap24& target, int32_t x, int32_t y, const CaptionFont& font, const std::string& text) const = 0;
};

// The renderer picture loading uses; none until the platform installs one (at start, on the
// user-interface thread, before the first picture).
void SetCaptionTextRenderer(std::shared_ptr<const CaptionTextRenderer> renderer);
std::shared_ptr<const CaptionTextRenderer> GetCaptionTextRenderer();

}  // namespace velmor
