// The numbering, names and calling contract of the 150 transition styles. EffectTable holds one
// StyleEntry per style 1..150: its display name (spelled exactly as stored, typos and the two
// duplicated names included) and its procedure. The composer of the display component calls the
// procedures of styles 128..150 only; the procedures of 1..127 run the composer's own case for the
// style, so both draw the same thing.
//
// Calling contract of a StyleProc: Screen holds the old frame on entry; Picture is the new
// picture of the same size; R is always (0, 0, W, H); Step is the component's Step (1..100);
// Progress is 1..99 (the composer handles 0 and 100 itself). A procedure draws on Screen only,
// keeps no state between calls, and leaves no clip behind.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "raster/bitmap24.h"
#include "raster/rect.h"

namespace velmor {

// A transition style 0..150; 0 is no effect.
using StyleNumber = uint8_t;
constexpr int32_t kStyleCount = 150;

using StyleProc = void (*)(Bitmap24& Screen, const Bitmap24& Picture, const Rect& R, uint16_t Step,
                             int32_t Progress);

struct StyleEntry {
    std::string Name;
    StyleProc Proc;
};

// Entries 1..150 at indexes 0..149.
using StyleTable = std::array<StyleEntry, kStyleCount>;
const StyleTable& EffectTable();

// The display name of style 1..150; empty for 0 and numbers above 150.
const std::string& StyleName(int32_t style);

// The quantities every style derives from its arguments: W, H the picture size; X, Y the distances
// covered at this progress, the longer side driving and the aspect ratio kept; S the step length.
struct StyleMetrics {
    int32_t W = 0;
    int32_t H = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t S = 0;
};
StyleMetrics EffectMetrics(const Rect& R, uint16_t Step, int32_t Progress);

}  // namespace velmor
