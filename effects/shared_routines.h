// The routines the built-in styles share: the mirrored stretch copy of the unroll styles and the
// region builders of the curved, bars, shred, speckle, random-square and triangle styles. Every
// builder returns the union of the pieces it makes, or none when it makes no piece (a frame with no
// region shows only the old picture). Rectangles are (left, top, right, bottom) on a W x H picture;
// divisions truncate toward zero. The shred, speckle and random-square builders draw from the
// shared generator in the documented order and never reseed it.
#pragma once

#include <cstdint>
#include <optional>

#include "raster/bitmap24.h"
#include "raster/rect.h"
#include "raster/region.h"

namespace velmor {

// Stretch-copies s of bitmap (clipped to the bitmap first) onto canvas rectangle d, mirrored: the
// mirrored edges of d are swapped and moved one pixel outwards (left becomes right + 1, right becomes
// left - 1), so the negative extent makes the copy come out mirrored.
void StretchMirrored(Bitmap24& canvas, Rect d, const Bitmap24& bitmap, Rect s, bool mirrorLeftRight,
                     bool mirrorTopBottom);

// The triangle (x1, y1), (x2, y2), (x3, y3), filled by the winding rule.
Region TriangleRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);

// Row bars (kind h, extent ex up to 2W) and column bars (kind v, extent ey up to 2H), 5 pixels thick
// in bands of 10; kinds 0 (none) to 5. Within snap of the full size a first-set bar jumps to it.
std::optional<Region> BarsRegion(int32_t W, int32_t H, int32_t ex, int32_t ey, int32_t h, int32_t v, int32_t snap);

// Row strips 5 (+ H mod 5) high whose ends jitter by up to W div 7 (kind h, extent ex), and column
// strips likewise (kind v, extent ey); kinds 0 (none) to 4.
std::optional<Region> ShredRegion(int32_t W, int32_t H, int32_t ex, int32_t ey, int32_t h, int32_t v);

// A solid front (kind h: 1 from the right, 2 from the left; kind v: 1 from the bottom, 2 from the
// top) preceded by random cells, likely near the front and rare far from it.
std::optional<Region> SpeckleRegion(int32_t W, int32_t H, int32_t ex, int32_t ey, int32_t h, int32_t v);

// Squares of twice the grid step d = min(W, H) div 50 + p div 10 (at least 1), centred on grid
// points, each chosen when a draw below 100 is smaller than p.
std::optional<Region> RandomSquaresRegion(int32_t W, int32_t H, int32_t p);

}  // namespace velmor
