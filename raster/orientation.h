// The eight turns and mirrors a picture may be stored in, numbered as Exif numbers them, and a
// Bitmap24 turned by one of them.
#pragma once

#include <cstdint>

#include "raster/bitmap24.h"

namespace velmor {

// Exif orientation values: how the stored pixels are turned to stand upright. 1 is as stored;
// 2 to 4 mirror (left-right, half turn, top-bottom); 5 to 8 swap width and height (5 mirrors on
// the main diagonal, 6 turns a quarter clockwise, 7 mirrors on the other diagonal, 8 turns a
// quarter counter-clockwise).
constexpr uint8_t kOrientationUpright = 1;
constexpr bool IsOrientation(uint32_t value) { return value >= 1 && value <= 8; }
constexpr bool SwapsAxes(uint8_t orientation) { return orientation >= 5 && orientation <= 8; }
// The orientation that undoes another one.
constexpr uint8_t InverseOrientation(uint8_t orientation) {
    return orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
}

// The picture turned by an Exif orientation (1 to 8; any other value copies it). Orientations 5 to 8
// swap width and height.
Bitmap24 OrientBitmap(const Bitmap24& picture, uint8_t orientation);

}  // namespace velmor
