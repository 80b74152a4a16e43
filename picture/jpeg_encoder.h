// Writes a bitmap as a baseline JPEG file (libjpeg's writer at the given quality, 1..100), with an
// Exif segment when one is given (its payload from "Exif\0\0" on). An Error when the bitmap is
// empty or too large for the format, or libjpeg fails; the caller's bitmap is not changed.
#pragma once

#include <string>

#include "core/result.h"
#include "raster/bitmap24.h"

namespace velmor {

Result<std::string> EncodeJpeg(const Bitmap24& bitmap, int quality, const std::string& exif = {});

}  // namespace velmor
