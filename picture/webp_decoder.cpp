// WebP decoding through libwebp: a still picture straight into the bitmap's rows (through a B, G, R,
// A buffer when it has alpha), scaled as it decodes when a size rule asks for another size; an
// animation's first frame as its canvas shows it, through the demuxer's animation decoder. The
// canvas size is checked against the pixel limit before libwebp allocates anything for it. The EXIF
// and XMP chunks come from the demuxer: the orientation is known before the first pixel, so a picture
// scaled as it decodes is scaled to its stored shape and then stood upright, small.
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "picture/codecs.h"
#include "picture/decoder_support.h"
#include "picture/fitting.h"
#include "picture/orientation.h"

namespace velmor {
namespace {

struct AnimDecoderDeleter {
    void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

// The first frame of an animation on its canvas: what the frame leaves out or makes transparent
// shows Color, as for a GIF.
Result<Bitmap24> DecodeFirstFrame(const uint8_t* data, size_t size, ColorRef color, Bitmap24& out) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return Error("WebP: the decoder library does not match its header");
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const WebPData webp{data, size};
    std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(WebPAnimDecoderNew(&webp, &options));
    if (!decoder) return Error("WebP: damaged animation");
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info) || static_cast<int64_t>(info.canvas_width) != out.Width() ||
        static_cast<int64_t>(info.canvas_height) != out.Height())
        return Error("WebP: damaged animation");
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || canvas == nullptr)
        return Error("WebP: damaged frame");
    const AlphaFlattener flattener(color);
    const size_t stride = static_cast<size_t>(out.Width()) * 4;
    for (int32_t y = 0; y < out.Height(); ++y) flattener.Row(canvas + stride * y, out.Width(), out.Row(y));
    return std::move(out);
}

// A still picture at the size target: libwebp scales while it decodes (area averaging when it
// shrinks), so a photo headed for the screen is never held at full size.
Result<Bitmap24> DecodeStill(const uint8_t* data, size_t size, const WebPBitstreamFeatures& features, ColorRef color,
                             PictureSize target) {
    if (target.width <= 0 || target.height <= 0) return Error("WebP: no size to decode the picture at");
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return Error("WebP: the decoder library does not match its header");
    if (target.width != features.width || target.height != features.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = target.width;
        config.options.scaled_height = target.height;
    }
    Bitmap24 out(target.width, target.height);
    if (out.Empty()) return Error("out of memory for the picture");
    std::vector<uint8_t> bgra;
    config.output.is_external_memory = 1;
    if (features.has_alpha) {
        bgra.resize(static_cast<size_t>(target.width) * target.height * 4);
        config.output.colorspace = MODE_BGRA;
        config.output.u.RGBA.rgba = bgra.data();
        config.output.u.RGBA.stride = target.width * 4;
        config.output.u.RGBA.size = bgra.size();
    } else {
        config.output.colorspace = MODE_BGR;
        config.output.u.RGBA.rgba = out.Data();
        config.output.u.RGBA.stride = static_cast<int>(out.Stride());
        config.output.u.RGBA.size = out.ByteSize();
    }
    const VP8StatusCode status = WebPDecode(data, size, &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) return Error("WebP: damaged or truncated picture data");
    if (features.has_alpha) {
        const AlphaFlattener flattener(color);
        for (int32_t y = 0; y < out.Height(); ++y)
            flattener.Row(bgra.data() + static_cast<size_t>(target.width) * 4 * y, out.Width(), out.Row(y));
    }
    return out;
}

struct DemuxDeleter {
    void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};

// The EXIF and XMP chunks of an extended file; a plain one has none.
void ReadWebpMetadata(const uint8_t* data, size_t size, PictureMetadata& metadata) {
    const WebPData webp{data, size};
    std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&webp));
    if (!demux) return;
    const uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
    WebPChunkIterator chunk;
    if ((flags & EXIF_FLAG) && WebPDemuxGetChunk(demux.get(), "EXIF", 1, &chunk)) {
        ReadExifBlock(chunk.chunk.bytes, chunk.chunk.size, metadata);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
    if ((flags & XMP_FLAG) && WebPDemuxGetChunk(demux.get(), "XMP ", 1, &chunk)) {
        ReadXmp(chunk.chunk.bytes, chunk.chunk.size, metadata);
        WebPDemuxReleaseChunkIterator(&chunk);
    }
}

Result<Bitmap24> Decode(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits,
                        const PictureSizeRule& sizeRule, const DecodeOptions& options) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) return Error("WebP: not a WebP file or a damaged header");
    if (features.width <= 0 || features.height <= 0) return Error("WebP: the picture has no pixels");
    const uint64_t w = static_cast<uint64_t>(features.width);
    const uint64_t h = static_cast<uint64_t>(features.height);
    if (w * h > limits.maxPixels) return Error("picture too large: " + std::to_string(w) + " x " + std::to_string(h));
    PictureMetadata unused;
    PictureMetadata& metadata = options.metadata != nullptr ? *options.metadata : unused;
    ReadWebpMetadata(data, size, metadata);
    if (!features.has_animation) {
        // The rule is asked about the upright picture; libwebp scales the stored one to match.
        const uint8_t turn = options.upright ? metadata.orientation : kOrientationUpright;
        const bool swap = SwapsAxes(turn);
        PictureSize stored{features.width, features.height};
        if (sizeRule) {
            const PictureSize upright = sizeRule(swap ? features.height : features.width, swap ? features.width : features.height);
            stored = swap ? PictureSize{upright.height, upright.width} : upright;
        }
        Result<Bitmap24> still = DecodeStill(data, size, features, color, stored);
        if (still) SettleOrientation(*still, metadata, options.upright);
        return still;
    }
    Bitmap24 canvas(features.width, features.height);
    if (canvas.Empty()) return Error("out of memory for the picture");
    Result<Bitmap24> frame = DecodeFirstFrame(data, size, color, canvas);
    if (!frame) return frame;
    SettleOrientation(*frame, metadata, options.upright);
    if (!sizeRule) return frame;
    const PictureSize target = sizeRule(frame->Width(), frame->Height());
    if (target.width == frame->Width() && target.height == frame->Height()) return frame;
    return ResampleBitmap(*frame, target.width, target.height);
}

}  // namespace

Result<Bitmap24> DecodeWebp(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits,
                            const PictureSizeRule& sizeRule, const DecodeOptions& options) {
    return DecodeOrOutOfMemory([&] { return Decode(data, size, color, limits, sizeRule, options); });
}

Result<PictureProbe> ProbeWebp(const uint8_t* data, size_t size) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) return Error("WebP: not a WebP file or a damaged header");
    if (features.width <= 0 || features.height <= 0) return Error("WebP: the header gives no size");
    PictureMetadata metadata;
    ReadWebpMetadata(data, size, metadata);
    return PictureProbe{PictureSize{features.width, features.height}, metadata.orientation};
}

}  // namespace velmor
