// The table procedures of the push styles (128..135), the blinds (136..141), the rectangular shred
// (142) and the rectangle bands (145..148). A push copies the old frame on the screen onto itself,
// shifted or squeezed, then fills the uncovered strip from the new picture; the others draw the new
// picture through a union of rectangles laid out at a regular pitch.
//
// Pitches of 0: a step length S of 0 (tiny pictures) is taken as 1 wherever these styles divide by
// it, so 136/137 open a single blade, 142 grows rectangles from the four corners and 145..148 one
// band across the middle. A row whose pitch is still 0 (X or Y of 0 at a low progress, or S larger
// than the side it divides) contributes its start rectangle alone, which is then empty: that row
// uncovers nothing in the frame.
#pragma once

#include <vector>

#include "effects/effect_table.h"
#include "raster/bitmap24.h"
#include "raster/rect.h"

namespace velmor {

// One stretch copy onto the screen: from the screen itself (the push's first copy) or from the new
// picture.
struct PushCopy {
    Rect dst;
    Rect src;
};

struct PushCopies {
    PushCopy fromScreen;
    PushCopy fromPicture;
};

// The two copies of push style 128..135 for the given metrics.
PushCopies PushStyleCopies(StyleNumber style, const StyleMetrics& m);

// The rectangles of style 136..142 or 145..148 at progress P, in the order they are added.
std::vector<Rect> GridStyleRects(StyleNumber style, const StyleMetrics& m, int32_t P);

StyleProc PushBlindStyleProc(StyleNumber style);

bool IsPushStyle(StyleNumber style);

// The whole frame of push style 128..135 at Progress 1..99, composed from the old frame and the
// new picture: the same pixels as drawing Old onto Screen and calling the style's procedure, but
// the old frame is read once, by the push's first copy, instead of being copied onto the screen
// and read back from there. Screen, Old and Picture are the picture's size.
void ComposePushFrame(StyleNumber style, Bitmap24& Screen, const Bitmap24& Old, const Bitmap24& Picture,
                      uint16_t Step, int32_t Progress);

}  // namespace velmor
