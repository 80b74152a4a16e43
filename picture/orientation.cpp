/*
 * Turns the pixels by the orientation or its inverse, then records the new state, so a repeated
 * call changes nothing.
 */
#include "picture/orientation.h"

#include "raster/orientation.h"

namespace velmor {

void SettleOrientation(Bitmap24& picture, PictureMetadata& metadata, bool upright) {
    if (metadata.orientation == kOrientationUpright || metadata.pixelsUpright == upright) return;
    picture = OrientBitmap(picture, upright ? metadata.orientation : InverseOrientation(metadata.orientation));
    metadata.pixelsUpright = upright;
}

}  // namespace velmor
