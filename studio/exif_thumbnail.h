// A photo's thumbnail from the preview JPEG its camera wrote into the Exif block, for the Studio's
// pictures list: a millisecond or two against some 40 ms for decoding a 12-megapixel JPEG at an
// eighth of its size. Used only where the preview shows the same picture well enough: it covers the
// thumbnail's side and has the photo's proportions (a 4:3 preview with black bars around a 3:2
// photo would show the bars). Anything else, a preview that is no JPEG or does not decode,
// gives no thumbnail and the caller decodes the photo itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "picture/codecs.h"
#include "picture/picture_metadata.h"
#include "raster/bitmap24.h"

namespace velmor::studio {

// The thumbnail of the JPEG file `data` (whose frame `photo` describes) at most `side` pixels on its
// longer side, upright by the photo's orientation; metadata receives what the photo's segments
// before its scan say (the date taken among it). None when the file carries no fitting preview.
std::optional<Bitmap24> ThumbnailFromExifPreview(const uint8_t* data, size_t size, const PictureProbe& photo, int32_t side,
                                                 PictureMetadata& metadata);

}  // namespace velmor::studio
