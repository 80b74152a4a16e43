// A caption text renderer for tests: every character is 8 x 16 pixels, and drawing fills the text's
// box with the font colour, so a test can find where and in which colour a caption landed.
#pragma once

#include <string>
#include <vector>

#include "picture/caption_text.h"

namespace velmor::picture_test {

class BoxTextRenderer : public CaptionTextRenderer {
public:
    struct Call {
        int32_t x, y;
        std::string text;
        std::string fontName;
    };

    bool Measure(const CaptionFont&, const std::string& text, TextExtent& extent) const override {
        extent.width = 8 * static_cast<int32_t>(text.size());
        extent.height = 16;
        return true;
    }
    bool Draw(Bitmap24& target, int32_t x, int32_t y, const CaptionFont& font, const std::string& text) const override {
        calls.push_back({x, y, text, font.Name});
        target.FillRect({x, y, x + 8 * static_cast<int32_t>(text.size()), y + 16}, font.Color);
        return true;
    }

    mutable std::vector<Call> calls;
};

}  // namespace velmor::picture_test
