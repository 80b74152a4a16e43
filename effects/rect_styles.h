// The expand, slide and reveal styles (1..13, 18..30, 35..54): one, two or four stretch copies whose
// rectangles move linearly with the progress. All but the last piece of a style are intermediate
// copies; the last is the frame's final Dst <- Src.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/builtin_frame.h"
#include "raster/rect.h"

namespace velmor {

struct StretchPiece {
    Rect dst;
    Rect src;  // a rectangle of the new picture
};

struct StretchPieces {
    StretchPiece piece[4];
    size_t count = 0;
};

// The pieces of a rectangle style, in drawing order, for picture size W x H and covered distances
// X, Y; count 0 when the style is not one of this family.
StretchPieces RectStylePieces(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y);

bool ComposeRectStyle(StyleNumber style, BuiltinFrame& f);

}  // namespace velmor
