// The file loaders: a picture file of any known extension into a picture (LoadPictureFile), and the
// JPEG and GIF loaders it uses. LoadAndPreparePicture (show_picture.h) runs LoadPictureFile and then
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

// If the file exists, decodes it into bitmap (as JPEG, or by its content when that is another
// format's); if it does not exist, does nothing and succeeds. A damaged file fails and leaves
// bitmap as it was.
Status LoadJpegFile(Bitmap24& bitmap, const std::string& fileName, const PictureLimits& limits = {},
                    const DecodeOptions& options = {});
// Decodes the first frame of a GIF file into bitmap, transparent pixels in color. Failures leave
// bitmap as it was.
Status LoadGifFile(Bitmap24& bitmap, const std::string& fileName, ColorRef color, const PictureLimits& limits = {});

// Loads a file into target by its extension; every format but JPEG and BMP is flattened onto
// color, so transparent parts show it. A missing JPEG file leaves a bitmap target as it was; any
// other failure (unknown extension, missing or damaged file) leaves target unchanged and fails.
// options say whether the picture is stood upright and where its metadata goes. With a size rule,
// the picture comes at the size the rule gives (see DecodePictureBytes). The value tells whether a
// file was loaded: false for the missing JPEG that left target as it was.
Result<bool> LoadPictureFile(ColorRef color, TPicture& target, const std::string& fileName,
                             const PictureLimits& limits = {}, const DecodeOptions& options = {},
                             const PictureSizeRule& sizeRule = {});

}  // namespace velmor
