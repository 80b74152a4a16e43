// A small built-in 5 x 7 pixel font for the labels of velmor-render's contact sheet and test
// pictures, so the tool needs no font files or platform text drawing. Letters are drawn as capitals;
// characters without a glyph are drawn as a hollow box.
#pragma once

#include <cstdint>
#include <string>

#include "raster/bitmap24.h"

namespace velmor::render {

constexpr int32_t kGlyphWidth = 5;
constexpr int32_t kGlyphHeight = 7;
constexpr int32_t kGlyphAdvance = 6;  // one blank column between characters

// Draws text with its top-left corner at (x, y), each font pixel as a scale x scale square; what
// falls outside the bitmap is cut off.
void DrawText(Bitmap24& bitmap, int32_t x, int32_t y, const std::string& text, ColorRef color, int32_t scale = 1);
// The width DrawText needs for text.
int32_t TextWidth(const std::string& text, int32_t scale = 1);

}  // namespace velmor::render
