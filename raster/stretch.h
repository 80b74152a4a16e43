// Copies between Bitmap24s with the pixel rules of GDI: StretchBlt in the COLORONCOLOR stretch mode
// with SRCCOPY (nearest neighbour; a negative destination width or height mirrors), BitBlt, and both
// through a clip region (SelectClipRgn). Whatever falls outside the destination bitmap or the clip
// is not drawn; source pixels outside the source bitmap are not read.
#pragma once

#include "raster/bitmap24.h"
#include "raster/region.h"

namespace velmor {

// StretchBlt(dst, dx, dy, dw, dh, src, sx, sy, sw, sh, SRCCOPY) with COLORONCOLOR. clip may be null.
// dst and src may be the same bitmap (the push styles copy the screen onto itself): the source is
// read as if whole before anything is written. A negative extent counts back from its origin, the
// origin pixel included. Enlarging repeats source pixels; shrinking keeps one source pixel of each
// run that falls on a destination pixel (the last of a run of columns, the first of a run of rows).
// Clipping never changes which source pixel a destination pixel shows, except that GDI does not
// flip the destination into place when a mirrored copy's source is cut by its bitmap.
void StretchCopy(Bitmap24& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, const Bitmap24& src, int32_t sx,
                 int32_t sy, int32_t sw, int32_t sh, const Region* clip = nullptr);

// The canvas's rectangle copy: destination rectangle d from source rectangle s.
inline void StretchCopy(Bitmap24& dst, const Rect& d, const Bitmap24& src, const Rect& s, const Region* clip = nullptr) {
    StretchCopy(dst, d.left, d.top, d.Width(), d.Height(), src, s.left, s.top, s.Width(), s.Height(), clip);
}

// BitBlt of the whole of src with its top-left corner at (x, y), through clip when it is not null.
void DrawBitmap(Bitmap24& dst, int32_t x, int32_t y, const Bitmap24& src, const Region* clip = nullptr);

}  // namespace velmor
