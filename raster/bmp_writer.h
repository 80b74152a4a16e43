// Writes a Bitmap24 as a 24-bit bottom-up Windows bitmap file (BITMAPFILEHEADER +
// BITMAPINFOHEADER, BI_RGB): the form every viewer and the system's own bitmap class read.
#pragma once

#include <string>

#include "raster/bitmap24.h"

namespace velmor {

// The complete file content. An empty bitmap gives a valid 0 x 0 file.
std::string EncodeBmp(const Bitmap24& bitmap);

}  // namespace velmor
