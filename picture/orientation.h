// Standing a picture upright: the eight Exif orientations applied to a Bitmap24, and the one rule
// every decoder follows to apply them, so that a picture is turned exactly once (or, for "as
// stored", turned back when its decoder turned it on its own).
#pragma once

#include <cstdint>

#include "picture/picture_metadata.h"
#include "raster/bitmap24.h"

namespace velmor {

// The picture turned by an Exif orientation (1 to 8; any other value copies it). Orientations 5 to 8
// swap width and height.
Bitmap24 OrientBitmap(const Bitmap24& picture, uint8_t orientation);

// Brings a decoded picture to the state asked for: upright (turned by metadata.orientation unless
// its decoder already turned it) or as stored (turned back when its decoder turned it). Keeps
// metadata.pixelsUpright true to what the pixels are.
void SettleOrientation(Bitmap24& picture, PictureMetadata& metadata, bool upright);

}  // namespace velmor
