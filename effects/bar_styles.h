// The bars and criss-cross reveals (60..64, 71..75, 86..99): the new picture is uncovered through a
// comb of strips 5 pixels thick built by BarsRegion: rows sliding in sideways, columns sliding in
// vertically, or both at once. Style 99 keeps only what two combs cover together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "effects/builtin_frame.h"
#include "raster/region.h"

namespace velmor {

// The arguments of one BarsRegion call.
struct BarsCall {
    int32_t ex = 0;
    int32_t ey = 0;
    int32_t h = 0;  // kind of the row bars, 0 for none
    int32_t v = 0;  // kind of the column bars, 0 for none
    int32_t snap = 0;
};

// The BarsRegion calls of a style: one, or two whose regions are intersected (style 99); count 0
// when the style is not one of this family.
struct BarsCalls {
    BarsCall call[2];
    size_t count = 0;
};

BarsCalls BarStyleCalls(StyleNumber style, int32_t X, int32_t Y, int32_t S);

// The clip region of a style of this family on a W x H picture; none when the style is not one of
// this family or no strip is made.
std::optional<Region> BarStyleRegion(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t S);

bool ComposeBarStyle(StyleNumber style, BuiltinFrame& f);

}  // namespace velmor
