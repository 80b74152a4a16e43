// Our own reader of Windows and OS/2 bitmap files (.BMP): every common DIB variant, so a picture
// in the show needs no platform decoder. The caller owns the bytes; the result is a new Bitmap24.
// Anything the reader cannot trust (sizes, offsets, palette indices, truncated pixel data) is an
// error value, checked before any allocation that the file's numbers would size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/result.h"
#include "raster/bitmap24.h"

namespace velmor {

// Decodes a whole .BMP file: BITMAPFILEHEADER followed by an OS/2 core header (12 bytes), an OS/2
// 2.x header (16 to 64 bytes), BITMAPINFOHEADER or its V2 to V5 successors. Bit depths 1, 4, 8
// (palette), 16, 24 and 32; BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS and BI_ALPHABITFIELDS;
// bottom-up and top-down rows. Alpha is ignored, as the bitmap class of the system ignores it.
// Pixels that an RLE stream skips stay black. width x height above maxPixels is refused.
Result<Bitmap24> DecodeBmp(const uint8_t* data, size_t size, uint64_t maxPixels);

}  // namespace velmor
