#include "studio/exif_thumbnail.h"

#include <algorithm>
#include <cstdlib>

#include "picture/exif_preview.h"
#include "raster/orientation.h"
#include "raster/resample.h"

namespace velmor::studio {

std::optional<Bitmap24> ThumbnailFromExifPreview(const uint8_t* data, size_t size, const PictureProbe& photo, int32_t side,
                                                 PictureMetadata& metadata) {
    PictureMetadata read;
    const std::optional<ByteRange> preview = FindJpegExifPreview(data, size, &read);
    if (!preview) return std::nullopt;
    Result<PictureProbe> small = ProbeJpeg(preview->data, preview->size);
    if (!small) return std::nullopt;
    // The preview is stored the way the photo is stored and carries no orientation of its own worth
    // trusting: both sizes are compared as stored, and the photo's orientation turns the preview.
    const PictureSize p = small->stored, m = photo.stored;
    side = std::max<int32_t>(side, 1);
    if (std::max(p.width, p.height) < side) return std::nullopt;
    // The same proportions, within a fiftieth of the preview's height (the rounding of its size).
    const int64_t skew = std::llabs(int64_t{p.height} * m.width - int64_t{p.width} * m.height);
    if (skew > int64_t{m.width} * std::max<int32_t>(1, p.height / 50)) return std::nullopt;
    const int32_t longer = std::max(p.width, p.height);
    unsigned denominator = 8;
    while (denominator > 1 && (longer + static_cast<int32_t>(denominator) - 1) / static_cast<int32_t>(denominator) < side)
        denominator /= 2;
    Result<Bitmap24> decoded = DecodeJpegReduced(preview->data, preview->size, denominator);
    if (!decoded) return std::nullopt;
    Bitmap24 upright = OrientBitmap(*decoded, read.orientation);
    const int32_t w = upright.Width(), h = upright.Height(), l = std::max(w, h);
    metadata = std::move(read);
    if (l <= side) return upright;
    return ResampleBitmap(upright, std::max<int32_t>(1, static_cast<int32_t>(int64_t{w} * side / l)),
                          std::max<int32_t>(1, static_cast<int32_t>(int64_t{h} * side / l)));
}

}  // namespace velmor::studio
