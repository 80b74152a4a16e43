// The curved and circular reveals (58, 59, 69, 70, 80..85): the new picture is uncovered through one
// rounded-rectangle region, so the front between old and new picture is a curve. The rectangles reach
// far outside the picture; only the part inside the screen bitmap is drawn.
#pragma once

#include <cstdint>
#include <optional>

#include "effects/builtin_frame.h"
#include "raster/region.h"

namespace velmor {

// A rounded rectangle as CreateRoundRectRgn takes it: the corners are quarter ellipses EW wide and
// EH high, limited to the rectangle's size.
struct RoundRectShape {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t ellipseWidth = 0;
    int32_t ellipseHeight = 0;
    // Style 85: the region is the picture rectangle exclusive-or this shape, i.e. the screen area
    // outside it.
    bool outside = false;
};

// The shape of a style of this family for picture size W x H and covered distances X, Y; none when
// the style is not one of this family.
std::optional<RoundRectShape> CurvedStyleShape(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y);

// The clip region of a style of this family; none when the style is not one of this family.
std::optional<Region> CurvedStyleRegion(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y);

bool ComposeCurvedStyle(StyleNumber style, BuiltinFrame& f);

}  // namespace velmor
