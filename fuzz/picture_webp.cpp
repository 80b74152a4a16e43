// WebP through libwebp: still pictures (lossy, lossless, with alpha) and animations, whose first
// frame is composed on the canvas by the demuxer's animation decoder; the EXIF and XMP chunks, and a
// still picture scaled as it decodes and stood upright.
#include <cstddef>
#include <cstdint>

#include "picture/codecs.h"
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmor;
    const ColorRef color = fuzz::kFuzzColor;
    fuzz::CheckDecoded(DecodeWebp(data, size, color, fuzz::FuzzLimits()));
    const PictureSizeRule shrink = [](int32_t w, int32_t h) { return PictureSize{w / 2 + 1, h / 3 + 1}; };
    PictureMetadata metadata;
    fuzz::CheckDecoded(DecodeWebp(data, size, color, fuzz::FuzzLimits(), shrink, DecodeOptions{true, &metadata}));
    return 0;
}
