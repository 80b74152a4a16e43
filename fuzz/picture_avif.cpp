// AVIF through libavif: the container, the AV1 data of a still picture or a sequence's first frame,
// the colour conversion and alpha; the Exif and XMP items, and the rotation and mirror that stand
// the picture upright. Built where libavif is.
#include <cstddef>
#include <cstdint>

#include "picture/codecs.h"
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if VELMOR_WITH_AVIF
    using namespace velmor;
    PictureMetadata metadata;
    fuzz::CheckDecoded(DecodeAvif(data, size, fuzz::kFuzzColor, fuzz::FuzzLimits()));
    const PictureSizeRule shrink = [](int32_t w, int32_t h) { return PictureSize{w / 2 + 1, h / 3 + 1}; };
    fuzz::CheckDecoded(DecodeAvif(data, size, fuzz::kFuzzColor, fuzz::FuzzLimits(), shrink, DecodeOptions{true, &metadata}));
#else
    (void)data;
    (void)size;
#endif
    return 0;
}
