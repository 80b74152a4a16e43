// The unroll, build-up and quarter styles (14..17, 31..34, 55..57): stretch copies whose pieces are
// not simple linear rectangles. An unroll draws a mirrored roll in front of the revealed part; a
// build-up smears a thin slice of the picture over the part not yet revealed; the quarter styles
// move the four quarters separately. All pieces but the last are intermediate copies; the last is
// the frame's final Dst <- Src.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/builtin_frame.h"
#include "raster/rect.h"

namespace velmor {

struct UnrollPiece {
    Rect dst;
    Rect src;  // a rectangle of the new picture
    bool mirrorLeftRight = false;
    bool mirrorTopBottom = false;
};

struct UnrollPieces {
    UnrollPiece piece[4];
    size_t count = 0;
};

// The roll width RX for covered distance X of side W (and likewise RY from Y and H): it grows as
// X div 2 during the first fifth, stays at a tenth of the side, and shrinks as (W - X) div 2 after
// the last fifth begins.
int32_t RollExtent(int32_t covered, int32_t side);

// The pieces of a style of this family, in drawing order, for picture size W x H and covered
// distances X, Y; count 0 when the style is not one of this family.
//
// A build-up slice reaches past the picture's edge in the last frames (X > W - W div 20). The part
// beyond the edge repeats the picture's edge row or column: an extra piece stretches that edge over
// the whole unrevealed area just before the slice, so the fill never leaves the old picture
// showing, and the picture's own part of the slice lands where the plain slice puts it.
UnrollPieces UnrollStylePieces(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y);

bool ComposeUnrollStyle(StyleNumber style, BuiltinFrame& f);

}  // namespace velmor
