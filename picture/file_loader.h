// The file loaders: a picture file of any known extension into a picture (LoadPictureFile), and the
// JPEG and GIF loaders it uses. LoadAndPreparePicture (show_picture.h) runs LoadPictureFile and then
// prepares the picture for the show; the show driver also calls LoadPictureFile on its own for the
// background picture and handles its failures.
#pragma once

#include <string>

#include "core/result.h"
#include "picture/graphic_objects.h"
#include "picture/codecs.h"
#include "raster/bitmap24.h"

namespace velmor {

// If the file exists, decodes it as JPEG into bitmap; if it does not exist, does nothing and
// succeeds. A damaged file fails and leaves bitmap as it was.
Status LoadJpegFile(Bitmap24& bitmap, const std::string& fileName, const PictureLimits& limits = {},
                    const DecodeOptions& options = {});
// Decodes the first frame of a GIF file into bitmap, transparent pixels in color. Failures leave
// bitmap as it was.
Status LoadGifFile(Bitmap24& bitmap, const std::string& fileName, ColorRef color, const PictureLimits& limits = {});

// Loads a file into target by its extension; every format but JPEG and BMP is flattened onto
// color, so transparent parts show it. A missing JPEG file leaves a bitmap target as it was; any
// other failure (unknown extension, missing or damaged file) leaves target unchanged and fails.
// options say whether the picture is stood upright and where its metadata goes.
Status LoadPictureFile(ColorRef color, TPicture& target, const std::string& fileName, const PictureLimits& limits = {},
                       const DecodeOptions& options = {});

}  // namespace velmor
