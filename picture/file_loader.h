// The file loader: a picture file of any known extension into a picture (LoadPictureFile).
// LoadAndPreparePicture (show_picture.h) runs LoadPictureFile and then
// prepares the picture for the show; the show driver also calls LoadPictureFile on its own for the
// background picture and handles its failures. Each file is opened and read once; whether it exists
// is learned by opening it.
#pragma once

#include <string>

#include "core/result.h"
#include "picture/graphic_objects.h"
#include "picture/codecs.h"
#include "raster/bitmap24.h"

namespace velmor {

// Loads a file into target through DecodePictureFile; every format but JPEG and BMP is flattened
// onto color, so transparent parts show it. Any failure (unknown extension, missing or damaged file)
// leaves target unchanged and reaches the caller. options say whether the picture is stood upright
// and where its metadata goes. With a size rule, the picture comes at the size the rule gives.
Status LoadPictureFile(ColorRef color, PictureSlot& target, const std::string& fileName, const PictureLimits& limits = {},
                       const DecodeOptions& options = {}, const PictureSizeRule& sizeRule = {});

}  // namespace velmor
