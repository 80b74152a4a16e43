// Unscaled block copies between Bitmap24s, clipped to both bitmaps: what picture preparation uses to
// cut, centre and place a picture on its field.
#pragma once

#include <cstdint>

#include "raster/bitmap24.h"

namespace velmor {

// Copies the whole of src into dst with its top-left corner at (x, y); what falls outside dst is
// left out.
void CopyBitmap(Bitmap24& dst, int32_t x, int32_t y, const Bitmap24& src);
// Copies the w x h block of src at (sx, sy) to (dx, dy) of dst, unscaled, clipped to both bitmaps.
void CopyBlock(Bitmap24& dst, int32_t dx, int32_t dy, const Bitmap24& src, int32_t sx, int32_t sy, int32_t w,
               int32_t h);

}  // namespace velmor
