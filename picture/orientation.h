// Standing a picture upright (the turns themselves are raster/orientation.h): the one rule
// every decoder follows to apply them, so that a picture is turned exactly once (or, for "as
// stored", turned back when its decoder turned it on its own).
#pragma once

#include <cstdint>

#include "picture/picture_metadata.h"
#include "raster/bitmap24.h"
#include "raster/orientation.h"

namespace velmor {

// Brings a decoded picture to the state asked for: upright (turned by metadata.orientation unless
// its decoder already turned it) or as stored (turned back when its decoder turned it). Keeps
// metadata.pixelsUpright true to what the pixels are.
void SettleOrientation(Bitmap24& picture, PictureMetadata& metadata, bool upright);

}  // namespace velmor
