// Every picture decoder of the show through one entry: the data goes to the decoder its signature
// names, and data without a known signature goes to all of them (their refusals are the point).
// A decoded picture must be non-empty and within the pixel limit. JPEGs also go through the
// resampling decode that LoadPicture uses for photos, stood upright by their Exif orientation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "picture/codecs.h"
#include "raster/bmp_reader.h"

namespace {

using namespace velmor;

// Small enough that a picture of the limit decodes quickly under the sanitizers.
PictureLimits FuzzLimits() {
    PictureLimits limits;
    limits.maxPixels = 4'000'000;
    return limits;
}

void Check(const Result<Bitmap24>& r, const PictureLimits& limits) {
    if (!r.ok()) return;
    const Bitmap24& b = r.value();
    if (b.Empty() || static_cast<uint64_t>(b.Width()) * static_cast<uint64_t>(b.Height()) > limits.maxPixels)
        std::abort();
}

bool Starts(const uint8_t* data, size_t size, const char* magic) {
    const size_t n = std::strlen(magic);
    return size >= n && std::memcmp(data, magic, n) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const PictureLimits limits = FuzzLimits();
    const ColorRef color = 0x204060;
    const bool jpeg = Starts(data, size, "\xFF\xD8");
    const bool gif = Starts(data, size, "GIF8");
    const bool png = Starts(data, size, "\x89PNG");
    const bool bmp = Starts(data, size, "BM");
    const bool any = jpeg || gif || png || bmp;
    if (jpeg || !any) Check(DecodeJpeg(data, size, limits), limits);
    // The show's own path for a photo: resampled to a smaller size while it is decoded.
    if (jpeg) {
        const PictureSizeRule shrink = [](int32_t w, int32_t h) { return PictureSize{w / 2 + 1, h / 3 + 1}; };
        Check(DecodeJpeg(data, size, limits, shrink), limits);
        PictureMetadata metadata;
        Check(DecodeJpeg(data, size, limits, shrink, DecodeOptions{true, &metadata}), limits);
        Check(DecodeJpeg(data, size, limits, {}, DecodeOptions{true, &metadata}), limits);
    }
    if (gif || !any) Check(DecodeGif(data, size, color, limits), limits);
    if (png || !any) Check(DecodePng(data, size, color, limits), limits);
    if (bmp || !any) Check(DecodeBmp(data, size, limits.maxPixels), limits);
    return 0;
}
