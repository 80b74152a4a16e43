/*
 * Both copies end in CopyBlock, which trims the block to the part lying in both bitmaps and then
 * copies that part row by row.
 */
#include "raster/block_copy.h"

#include <algorithm>
#include <cstring>

namespace velmor {

void CopyBlock(Bitmap24& dst, int32_t dx, int32_t dy, const Bitmap24& src, int32_t sx, int32_t sy, int32_t w,
               int32_t h) {
    // Clip against the source, then against the destination, moving both corners together.
    int64_t x0 = 0, y0 = 0, x1 = w, y1 = h;  // offsets inside the block
    // With sx = -2 and dx = -5 the block starts at offset 5, so reading begins at source column 3
    // and writing at column 0. In 64 bits, negating the smallest int32_t cannot overflow.
    x0 = std::max<int64_t>(x0, std::max<int64_t>(-static_cast<int64_t>(sx), -static_cast<int64_t>(dx)));
    y0 = std::max<int64_t>(y0, std::max<int64_t>(-static_cast<int64_t>(sy), -static_cast<int64_t>(dy)));
    x1 = std::min<int64_t>(x1, std::min<int64_t>(static_cast<int64_t>(src.Width()) - sx,
                                                 static_cast<int64_t>(dst.Width()) - dx));
    y1 = std::min<int64_t>(y1, std::min<int64_t>(static_cast<int64_t>(src.Height()) - sy,
                                                 static_cast<int64_t>(dst.Height()) - dy));
    // Also taken for a negative w or h, before the unsigned byte count is formed.
    if (x1 <= x0 || y1 <= y0) return;
    const size_t bytes = static_cast<size_t>(x1 - x0) * 3;
    for (int64_t y = y0; y < y1; ++y)
        std::memcpy(dst.Row(static_cast<int32_t>(dy + y)) + 3 * static_cast<size_t>(dx + x0),
                    src.Row(static_cast<int32_t>(sy + y)) + 3 * static_cast<size_t>(sx + x0), bytes);
}

void CopyBitmap(Bitmap24& dst, int32_t x, int32_t y, const Bitmap24& src) {
    CopyBlock(dst, x, y, src, 0, 0, src.Width(), src.Height());
}

}  // namespace velmor
