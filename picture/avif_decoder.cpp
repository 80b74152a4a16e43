// AVIF decoding through libavif (and the AV1 decoder it is built with): a still picture, or the
// first frame of a sequence. The size in the container is checked against the pixel limit before
// anything is decoded, and the AV1 decoder is held to the same limit for what its stream claims.
// The colours are converted a band of rows at a time (alpha flattened onto Color), into the bitmap
// or, for a picture headed for the scaling fit, through the resampler, as JPEG rows are.
// libavif leaves the container's rotation (irot) and mirror (imir) to its caller; they become the
// picture's orientation, and an Exif orientation counts only where the container has neither, so an
// encoder that writes both (as converters from JPEG do) does not get its picture turned twice.
#include "picture/codecs.h"

#if VELMOR_WITH_AVIF

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <avif/avif.h>

#include "picture/decoder_support.h"
#include "picture/fitting.h"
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

struct AvifImageDeleter {
    void operator()(avifImage* image) const { avifImageDestroy(image); }
};

// Rows handed out per conversion, and the rows converted beyond each side of a band: the chroma
// upsampling of 4:2:0 and 4:2:2 pictures reads the neighbouring chroma rows, so with them in view
// every row of the band comes out as converting the whole picture at once would give it.
constexpr int32_t kBandRows = 32;
constexpr int32_t kBandMargin = 4;

// Converts the picture to B, G, R rows band by band, alpha flattened onto the colour: row y goes
// where target(y) points, then done(y) is called. Only one band of converted rows is held.
template <typename Target, typename Done>
Status ConvertInBands(const avifImage* image, ColorRef color, Target target, Done done) {
    const int32_t w = static_cast<int32_t>(image->width);
    const int32_t h = static_cast<int32_t>(image->height);
    const bool alpha = image->alphaPlane != nullptr;
    const size_t rowBytes = static_cast<size_t>(w) * (alpha ? 4 : 3);
    std::vector<uint8_t> band(rowBytes * (kBandRows + 2 * kBandMargin));
    std::unique_ptr<avifImage, AvifImageDeleter> view(avifImageCreateEmpty());
    if (!view) throw std::bad_alloc();
    const AlphaFlattener flattener(color);
    for (int32_t top = 0; top < h; top += kBandRows) {
        const int32_t end = std::min(h, top + kBandRows);
        const int32_t from = std::max(0, top - kBandMargin);  // even, as 4:2:0 needs
        const int32_t to = std::min(h, end + kBandMargin);
        const avifCropRect rect{0, static_cast<uint32_t>(from), static_cast<uint32_t>(w), static_cast<uint32_t>(to - from)};
        avifResult r = avifImageSetViewRect(view.get(), image, &rect);
        if (r != AVIF_RESULT_OK) return AvifError("cannot convert the colours", r);
        avifRGBImage rgb;
        avifRGBImageSetDefaults(&rgb, view.get());
        rgb.depth = 8;
        rgb.format = alpha ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_BGR;
        rgb.pixels = band.data();
        rgb.rowBytes = static_cast<uint32_t>(rowBytes);
        r = avifImageYUVToRGB(view.get(), &rgb);
        if (r != AVIF_RESULT_OK) return AvifError("cannot convert the colours", r);
        for (int32_t y = top; y < end; ++y) {
            const uint8_t* converted = band.data() + rowBytes * static_cast<size_t>(y - from);
            uint8_t* row = target(y);
            if (alpha)
                flattener.Row(converted, w, row);
            else
                std::memcpy(row, converted, rowBytes);
            done(y);
        }
    }
    return Status();
}

Result<Bitmap24> Decode(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits,
                        const PictureSizeRule& sizeRule, bool upright, PictureMetadata& metadata) {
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

    // At the size the rule gives for the upright picture: resampled row by row as the rows are
    // converted (stood upright on the way), so the full-size picture is never held.
    const int32_t width = static_cast<int32_t>(w);
    const int32_t height = static_cast<int32_t>(h);
    const uint8_t turn = upright ? metadata.orientation : kOrientationUpright;
    DecodedRows rows;
    if (!rows.Begin(width, height, turn, sizeRule)) return Error("out of memory for the picture");
    Status converted = ConvertInBands(image, color, [&](int32_t y) { return rows.Row(y); },
                                      [&](int32_t y) { rows.Done(rows.Row(y)); });
    if (!converted) return Error(converted.error());
    return rows.Finish(metadata, upright);
}

}  // namespace

Result<Bitmap24> DecodeAvif(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits,
                            const PictureSizeRule& sizeRule, const DecodeOptions& options) {
    PictureMetadata unused;
    PictureMetadata& metadata = options.metadata != nullptr ? *options.metadata : unused;
    return DecodeOrOutOfMemory([&] { return Decode(data, size, color, limits, sizeRule, options.upright, metadata); });
}

Result<PictureProbe> ProbeAvif(const uint8_t* data, size_t size) {
    std::unique_ptr<avifDecoder, AvifDecoderDeleter> decoder(avifDecoderCreate());
    if (!decoder) return Error("out of memory for the picture");
    avifResult r = avifDecoderSetIOMemory(decoder.get(), data, size);
    if (r != AVIF_RESULT_OK) return AvifError("cannot read", r);
    // Parsing reads the container's boxes only; no frame is decoded.
    r = avifDecoderParse(decoder.get());
    if (r != AVIF_RESULT_OK) return AvifError("damaged container", r);
    const avifImage& image = *decoder->image;
    if (image.width == 0 || image.height == 0 || image.width > INT32_MAX || image.height > INT32_MAX)
        return Error("AVIF: the picture has no pixels");
    PictureMetadata metadata;
    ReadAvifMetadata(image, metadata);
    return PictureProbe{PictureSize{static_cast<int32_t>(image.width), static_cast<int32_t>(image.height)},
                        metadata.orientation};
}

}  // namespace velmor

#endif  // VELMOR_WITH_AVIF
