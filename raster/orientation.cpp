#include "raster/orientation.h"

#include <algorithm>
#include <cstring>

namespace velmor {

Bitmap24 OrientBitmap(const Bitmap24& picture, uint8_t orientation) {
    if (!IsOrientation(orientation) || orientation == kOrientationUpright || picture.Empty()) return picture;
    const int32_t w = picture.Width();
    const int32_t h = picture.Height();
    const bool swap = SwapsAxes(orientation);
    Bitmap24 out(swap ? h : w, swap ? w : h);
    if (!swap) {
        // Rows stay rows: each upright row is a stored row, read backwards when mirrored left-right.
        const bool mirrorX = orientation == 2 || orientation == 3;
        const bool mirrorY = orientation == 3 || orientation == 4;
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* s = picture.Row(mirrorY ? h - 1 - y : y);
            uint8_t* d = out.Row(y);
            if (!mirrorX) {
                std::memcpy(d, s, static_cast<size_t>(w) * 3);
                continue;
            }
            for (int32_t x = 0; x < w; ++x) std::memcpy(d + 3 * static_cast<size_t>(x), s + 3 * static_cast<size_t>(w - 1 - x), 3);
        }
        return out;
    }
    // Upright (x, y) comes from stored column (mirrorY ? w - 1 - y : y) of stored row
    // (mirrorX ? h - 1 - x : x). Walked in tiles, so both pictures are read and written a few cache
    // lines at a time instead of one pixel per row across the whole picture.
    const bool mirrorX = orientation == 6 || orientation == 7;
    const bool mirrorY = orientation == 7 || orientation == 8;
    constexpr int32_t kTile = 32;
    const int32_t outW = h;
    const int32_t outH = w;
    for (int32_t ty = 0; ty < outH; ty += kTile)
        for (int32_t tx = 0; tx < outW; tx += kTile) {
            const int32_t yEnd = std::min(ty + kTile, outH);
            const int32_t xEnd = std::min(tx + kTile, outW);
            for (int32_t y = ty; y < yEnd; ++y) {
                uint8_t* d = out.Row(y) + 3 * static_cast<size_t>(tx);
                const size_t column = 3 * static_cast<size_t>(mirrorY ? w - 1 - y : y);
                for (int32_t x = tx; x < xEnd; ++x, d += 3)
                    std::memcpy(d, picture.Row(mirrorX ? h - 1 - x : x) + column, 3);
            }
        }
    return out;
}

}  // namespace velmor
