// AVIF decoding through libavif (and the AV1 decoder it is built with): a still picture, or the
// first frame of a sequence. The size in the container is checked against the pixel limit before
// anything is decoded, and the AV1 decoder is held to the same limit for what its stream claims.
// A picture without alpha is converted straight into the bitmap's rows; one with alpha through a
// B, G, R, A buffer, flattened onto Color.
// libavif leaves the container's rotation (irot) and mirror (imir) to its caller; they become the
// picture's orientation, and an Exif orientation counts only where the container has neither, so an
// encoder that writes both (as converters from JPEG do) does not get its picture turned twice.
#include "picture/codecs.h"

#if VELMOR_WITH_AVIF

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <avif/avif.h>

#include "picture/decoder_support.h"
#include "picture/orientation.h"

namespace velmor {
namespace {

struct AvifDecoderDeleter {
    void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};

Error AvifError(const char* what, avifResult result) {
    return Error(std::string("AVIF: ") + what + ": " + avifResultToString(result));
}

// The Exif orientation of the container's turn: a rotation by angle quarters counter-clockwise,
// then a mirror (mode 0 exchanges top and bottom, 1 left and right).
uint8_t ContainerOrientation(const avifImage& image) {
    static constexpr uint8_t kByMirror[3][4] = {
        {1, 8, 3, 6},  // no mirror
        {4, 5, 2, 7},  // top and bottom exchanged
        {2, 7, 4, 5},  // left and right exchanged
    };
    const int angle = (image.transformFlags & AVIF_TRANSFORM_IROT) ? image.irot.angle & 3 : 0;
    const int mirror = (image.transformFlags & AVIF_TRANSFORM_IMIR) ? 1 + (image.imir.mode & 1) : 0;
    return kByMirror[mirror][angle];
}

void ReadAvifMetadata(const avifImage& image, PictureMetadata& metadata) {
    if (image.exif.size > 0) ReadExifBlock(image.exif.data, image.exif.size, metadata);
    if (image.xmp.size > 0) ReadXmp(image.xmp.data, image.xmp.size, metadata);
    if (image.transformFlags & (AVIF_TRANSFORM_IROT | AVIF_TRANSFORM_IMIR)) metadata.orientation = ContainerOrientation(image);
}

Result<Bitmap24> Decode(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits,
                        PictureMetadata& metadata) {
    std::unique_ptr<avifDecoder, AvifDecoderDeleter> decoder(avifDecoderCreate());
    if (!decoder) return Error("out of memory for the picture");
    decoder->maxThreads = 1;
    avifResult r = avifDecoderSetIOMemory(decoder.get(), data, size);
    if (r != AVIF_RESULT_OK) return AvifError("cannot read", r);
    r = avifDecoderParse(decoder.get());
    if (r != AVIF_RESULT_OK) return AvifError("damaged container", r);
    const avifImage* image = decoder->image;
    const uint64_t w = image->width;
    const uint64_t h = image->height;
    if (w == 0 || h == 0) return Error("AVIF: the picture has no pixels");
    if (w * h > limits.maxPixels || w > INT32_MAX || h > INT32_MAX)
        return Error("picture too large: " + std::to_string(w) + " x " + std::to_string(h));
    // The AV1 decoder is opened for the first frame and holds its frames to the same limit.
    if (limits.maxPixels < decoder->imageSizeLimit) decoder->imageSizeLimit = static_cast<uint32_t>(limits.maxPixels);
    r = avifDecoderNextImage(decoder.get());
    if (r != AVIF_RESULT_OK) return AvifError("damaged picture data", r);
    image = decoder->image;
    // The AV1 stream has the last word on the size; it must agree with what was checked.
    if (image->width != w || image->height != h) return Error("AVIF: the picture data does not match its container");
    ReadAvifMetadata(*image, metadata);

    Bitmap24 out(static_cast<int32_t>(w), static_cast<int32_t>(h));
    if (out.Empty()) return Error("out of memory for the picture");
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.depth = 8;
    if (image->alphaPlane == nullptr) {
        rgb.format = AVIF_RGB_FORMAT_BGR;
        rgb.pixels = out.Data();
        rgb.rowBytes = static_cast<uint32_t>(out.Stride());
        r = avifImageYUVToRGB(image, &rgb);
        if (r != AVIF_RESULT_OK) return AvifError("cannot convert the colours", r);
        return out;
    }
    rgb.format = AVIF_RGB_FORMAT_BGRA;
    std::vector<uint8_t> bgra(static_cast<size_t>(w * h * 4));
    rgb.pixels = bgra.data();
    rgb.rowBytes = static_cast<uint32_t>(w * 4);
    r = avifImageYUVToRGB(image, &rgb);
    if (r != AVIF_RESULT_OK) return AvifError("cannot convert the colours", r);
    const AlphaFlattener flattener(color);
    for (int32_t y = 0; y < out.Height(); ++y)
        flattener.Row(bgra.data() + static_cast<size_t>(rgb.rowBytes) * y, out.Width(), out.Row(y));
    return out;
}

}  // namespace

Result<Bitmap24> DecodeAvif(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits,
                            const DecodeOptions& options) {
    PictureMetadata unused;
    PictureMetadata& metadata = options.metadata != nullptr ? *options.metadata : unused;
    Result<Bitmap24> decoded = DecodeOrOutOfMemory([&] { return Decode(data, size, color, limits, metadata); });
    if (decoded) SettleOrientation(*decoded, metadata, options.upright);
    return decoded;
}

}  // namespace velmor

#endif  // VELMOR_WITH_AVIF
