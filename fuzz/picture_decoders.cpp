// Every picture decoder of the show through one entry: the data goes to the decoder its signature names,
// and data without a known signature goes to all of them (their refusals are the point). A decoded picture
// must be non-empty and within the pixel limit. JPEGs also go through the resampling decode that the
// show's picture preparation uses for photos, stood upright by their Exif orientation, and every input
// goes through the choice of a decoder by a lying extension and the signature.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "picture/codecs.h"
#include "picture_fuzz.h"

namespace {

using namespace velmor;
using velmor::fuzz::CheckDecoded;

bool Starts(const uint8_t* data, size_t size, const char* magic) {
    const size_t n = std::strlen(magic);
    return size >= n && std::memcmp(data, magic, n) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PictureLimits& limits = velmor::fuzz::FuzzLimits();
    const ColorRef color = velmor::fuzz::kFuzzColor;
    const bool jpeg = Starts(data, size, "\xFF\xD8");
    const bool gif = Starts(data, size, "GIF8");
    const bool png = Starts(data, size, "\x89PNG");
    const bool bmp = Starts(data, size, "BM");
    const bool any = jpeg || gif || png || bmp;
    if (jpeg || !any) CheckDecoded(DecodeJpeg(data, size, limits));
    // The show's own path for a photo: resampled to a smaller size while it is decoded.
    if (jpeg) {
        const PictureSizeRule shrink = [](int32_t w, int32_t h) { return PictureSize{w / 2 + 1, h / 3 + 1}; };
        CheckDecoded(DecodeJpeg(data, size, limits, shrink));
        PictureMetadata metadata;
        CheckDecoded(DecodeJpeg(data, size, limits, shrink, DecodeOptions{true, &metadata}));
        CheckDecoded(DecodeJpeg(data, size, limits, {}, DecodeOptions{true, &metadata}));
    }
    if (gif || !any) CheckDecoded(DecodeGif(data, size, color, limits));
    if (png || !any) CheckDecoded(DecodePng(data, size, color, limits));
    if (bmp || !any) CheckDecoded(DecodeBmp(data, size, limits.maxPixels));
    // A file named as a JPEG: whatever signature it carries picks the decoder.
    if (!jpeg) {
        PictureMetadata metadata;
        CheckDecoded(DecodePictureBytes("named.jpg", std::string(reinterpret_cast<const char*>(data), size), color, limits,
                                        DecodeOptions{true, &metadata}));
    }
    // The header looks of every format in the table, each under a name of its own: a probe reads
    // only inside the bytes, and gives no negative size and no orientation outside 1 to 8.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"a.jpg", "a.png", "a.gif", "a.bmp", "a.webp", "a.avif", "a.ico", "a.tif", "a.jxr"}) {
        const Result<PictureProbe> probe = ProbePictureBytes(name, bytes);
        if (probe && (probe->stored.width < 0 || probe->stored.height < 0 || !IsOrientation(probe->orientation)))
            std::abort();
    }
    return 0;
}
