// PNG reading and writing through libpng. libpng reports errors by longjmp to the setjmp of
// png_jmpbuf; RunPngDecode and RunPngEncode are the only functions that set it, and they hold
// plain C data only (pointers kept in the job, buffers from malloc), so the jump skips no
// destructor. The Bitmap24 and the output text live in the callers and are reached through
// callbacks that never throw.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <png.h>

#include "picture/codecs.h"
#include "picture/decoder_support.h"
#include "picture/fitting.h"
#include "picture/orientation.h"

namespace velmor {
namespace {

// The largest chunk whose data libpng may hold, and how many it may keep; the show reads no
// ancillary chunk at all, so these only bound what a damaged file can ask for.
constexpr png_alloc_size_t kMaxPngChunkBytes = 1u << 20;
constexpr png_uint_32 kMaxPngCachedChunks = 16;

struct PngDecodeJob {
    const unsigned char* data;
    size_t size;
    size_t position;
    uint64_t maxPixels;
    // Called once with the size and whether the rows come interlaced; false when the output cannot
    // be made. The callbacks must not throw.
    bool (*allocate)(void* context, png_uint_32 width, png_uint_32 height, bool interlaced);
    // Where row y goes, as B, G, R bytes (a picture without transparency is decoded straight there).
    unsigned char* (*target)(void* context, png_uint_32 y);
    // Blends a row of B, G, R, A bytes of a picture with transparency into its target.
    void (*flatten)(void* context, const unsigned char* bgra, unsigned char* bgr);
    // Row y is complete in its target.
    void (*done)(void* context, png_uint_32 y);
    void* context;
    png_structp png;
    png_infop info;
    unsigned char* buffer;
    png_bytep* pointers;
    char message[200];
};

void PngFail(png_structp png, png_const_charp text) {
    PngDecodeJob* job = static_cast<PngDecodeJob*>(png_get_error_ptr(png));
    if (job->message[0] == '\0') std::snprintf(job->message, sizeof job->message, "%s", text);
    png_longjmp(png, 1);
}

void PngIgnoreWarning(png_structp, png_const_charp) {}

void PngReadFromMemory(png_structp png, png_bytep out, size_t count) {
    PngDecodeJob* job = static_cast<PngDecodeJob*>(png_get_io_ptr(png));
    if (job->size - job->position < count) png_error(png, "data ends early");
    std::memcpy(out, job->data + job->position, count);
    job->position += count;
}

void FreeDecodeJob(PngDecodeJob* job) {
    png_destroy_read_struct(&job->png, job->info ? &job->info : nullptr, nullptr);
    std::free(job->buffer);
    std::free(job->pointers);
    job->buffer = nullptr;
    job->pointers = nullptr;
}

// Returns 1 on success; 0 with job->message set on failure.
int RunPngDecode(PngDecodeJob* job) {
    job->message[0] = '\0';
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, PngFail, PngIgnoreWarning);
    if (job->png == nullptr) {
        std::snprintf(job->message, sizeof job->message, "out of memory");
        return 0;
    }
    if (setjmp(png_jmpbuf(job->png))) {
        FreeDecodeJob(job);
        return 0;
    }
    job->info = png_create_info_struct(job->png);
    if (job->info == nullptr) png_error(job->png, "out of memory");
    png_set_read_fn(job->png, job, PngReadFromMemory);
    // Ancillary chunks are skipped unread: none of them changes how the picture is shown, and
    // libpng would otherwise allocate whatever length a text, profile or palette-suggestion chunk
    // claims (only warning when it is over the limit) before finding that the data is not there.
    // libpng keeps the chunks it needs for the pixels (IHDR, PLTE, tRNS, IDAT, IEND) regardless.
    png_set_keep_unknown_chunks(job->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_malloc_max(job->png, kMaxPngChunkBytes);
    png_set_chunk_cache_max(job->png, kMaxPngCachedChunks);
    png_read_info(job->png, job->info);
    const png_uint_32 width = png_get_image_width(job->png, job->info);
    const png_uint_32 height = png_get_image_height(job->png, job->info);
    if (static_cast<uint64_t>(width) * height > job->maxPixels) {
        std::snprintf(job->message, sizeof job->message, "picture too large: %u x %u", static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        png_error(job->png, job->message);
    }
    // Every colour type to 8-bit B, G, R (and A where the picture has transparency): palettes and
    // low bit depths widened, a transparent colour turned into alpha, grey spread over three
    // channels. A picture without transparency is decoded straight into the bitmap's rows.
    const png_byte colorType = png_get_color_type(job->png, job->info);
    const bool opaque = (colorType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(job->png, job->info, PNG_INFO_tRNS);
    png_set_expand(job->png);
    png_set_scale_16(job->png);
    png_set_gray_to_rgb(job->png);
    png_set_bgr(job->png);
    if (!opaque) png_set_filler(job->png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);
    const size_t rowBytes = png_get_rowbytes(job->png, job->info);
    if (rowBytes != static_cast<size_t>(width) * (opaque ? 3 : 4)) png_error(job->png, "unexpected row layout");
    if (!job->allocate(job->context, width, height, passes > 1)) png_error(job->png, "out of memory for the picture");
    if (opaque) {
        // Interlaced rows fill in over seven passes, each pass over every row.
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y) {
                png_read_row(job->png, job->target(job->context, y), nullptr);
                if (pass == passes - 1) job->done(job->context, y);
            }
    } else if (passes == 1) {
        job->buffer = static_cast<unsigned char*>(std::malloc(rowBytes));
        if (job->buffer == nullptr) png_error(job->png, "out of memory for the picture");
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(job->png, job->buffer, nullptr);
            job->flatten(job->context, job->buffer, job->target(job->context, y));
            job->done(job->context, y);
        }
    } else {
        // Interlaced rows fill in over seven passes, so the whole picture is held until the last.
        job->buffer = static_cast<unsigned char*>(std::malloc(rowBytes * height));
        job->pointers = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
        if (job->buffer == nullptr || job->pointers == nullptr) png_error(job->png, "out of memory for the picture");
        for (png_uint_32 y = 0; y < height; ++y) job->pointers[y] = job->buffer + rowBytes * y;
        png_read_image(job->png, job->pointers);
        for (png_uint_32 y = 0; y < height; ++y) {
            job->flatten(job->context, job->pointers[y], job->target(job->context, y));
            job->done(job->context, y);
        }
    }
    FreeDecodeJob(job);
    return 1;
}

// Where decoded rows go (DecodedRows); the orientation is read from the file before the first row.
// Interlaced rows arrive over seven passes and are resampled once they are all there.
struct RowSink {
    const PictureSizeRule* sizeRule;
    uint8_t turn;
    AlphaFlattener flattener;
    int32_t width;
    DecodedRows rows;
};

bool BeginRows(void* context, png_uint_32 width, png_uint_32 height, bool interlaced) {
    RowSink* sink = static_cast<RowSink*>(context);
    try {
        sink->width = static_cast<int32_t>(width);
        return sink->rows.Begin(sink->width, static_cast<int32_t>(height), sink->turn, *sink->sizeRule, !interlaced);
    } catch (...) {
        return false;
    }
}

unsigned char* RowTarget(void* context, png_uint_32 y) {
    return static_cast<RowSink*>(context)->rows.Row(static_cast<int32_t>(y));
}

void FlattenRow(void* context, const unsigned char* bgra, unsigned char* bgr) {
    RowSink* sink = static_cast<RowSink*>(context);
    sink->flattener.Row(bgra, sink->width, bgr);
}

void RowDone(void* context, png_uint_32 y) {
    RowSink* sink = static_cast<RowSink*>(context);
    sink->rows.Done(sink->rows.Row(static_cast<int32_t>(y)));
}

struct PngEncodeJob {
    const Bitmap24* bitmap;
    std::string* out;
    png_structp png;
    png_infop info;
    char message[200];
};

void PngEncodeFail(png_structp png, png_const_charp text) {
    PngEncodeJob* job = static_cast<PngEncodeJob*>(png_get_error_ptr(png));
    if (job->message[0] == '\0') std::snprintf(job->message, sizeof job->message, "%s", text);
    png_longjmp(png, 1);
}

bool AppendBytes(std::string* out, const unsigned char* data, size_t count) noexcept {
    try {
        out->append(reinterpret_cast<const char*>(data), count);
        return true;
    } catch (...) {
        return false;
    }
}

void PngWriteToText(png_structp png, png_bytep data, size_t count) {
    PngEncodeJob* job = static_cast<PngEncodeJob*>(png_get_io_ptr(png));
    if (!AppendBytes(job->out, data, count)) png_error(png, "out of memory");
}

void PngFlushNothing(png_structp) {}

int RunPngEncode(PngEncodeJob* job) {
    job->message[0] = '\0';
    job->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, PngEncodeFail, PngIgnoreWarning);
    if (job->png == nullptr) {
        std::snprintf(job->message, sizeof job->message, "out of memory");
        return 0;
    }
    if (setjmp(png_jmpbuf(job->png))) {
        png_destroy_write_struct(&job->png, job->info ? &job->info : nullptr);
        return 0;
    }
    job->info = png_create_info_struct(job->png);
    if (job->info == nullptr) png_error(job->png, "out of memory");
    png_set_write_fn(job->png, job, PngWriteToText, PngFlushNothing);
    const Bitmap24& bitmap = *job->bitmap;
    png_set_IHDR(job->png, job->info, static_cast<png_uint_32>(bitmap.Width()),
                 static_cast<png_uint_32>(bitmap.Height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(job->png, job->info);
    png_set_bgr(job->png);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        png_write_row(job->png, const_cast<png_bytep>(bitmap.Row(y)));
    png_write_end(job->png, job->info);
    png_destroy_write_struct(&job->png, &job->info);
    return 1;
}

}  // namespace

Result<Bitmap24> DecodePng(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits,
                           const PictureSizeRule& sizeRule, const DecodeOptions& options) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return Error("not a PNG file");
    PictureMetadata unused;
    PictureMetadata& metadata = options.metadata != nullptr ? *options.metadata : unused;
    return DecodeOrOutOfMemory([&]() -> Result<Bitmap24> {
        ReadPngMetadata(data, size, metadata);
        RowSink sink{&sizeRule, options.upright ? metadata.orientation : kOrientationUpright, AlphaFlattener(color), 0,
                     DecodedRows()};
        PngDecodeJob job{};
        job.data = data;
        job.size = size;
        job.maxPixels = limits.maxPixels;
        job.allocate = BeginRows;
        job.target = RowTarget;
        job.flatten = FlattenRow;
        job.done = RowDone;
        job.context = &sink;
        if (!RunPngDecode(&job)) return Error(std::string("PNG: ") + job.message);
        const bool resampled = sink.rows.Resampling();
        Bitmap24 picture = sink.rows.Finish(metadata, options.upright);
        if (!resampled && sizeRule) {
            const PictureSize ruled = sizeRule(picture.Width(), picture.Height());
            if (ruled.width != picture.Width() || ruled.height != picture.Height())
                return ResampleBitmap(picture, ruled.width, ruled.height);
        }
        return picture;
    });
}

Result<std::string> EncodePng(const Bitmap24& bitmap) {
    if (bitmap.Empty()) return Error("PNG: cannot write an empty picture");
    std::string out;
    PngEncodeJob job{};
    job.bitmap = &bitmap;
    job.out = &out;
    if (!RunPngEncode(&job)) return Error(std::string("PNG: ") + job.message);
    return out;
}

Result<PictureProbe> ProbePng(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return Error("not a PNG file");
    // The header chunk comes first: its length (13), "IHDR", then the width and height.
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return Error("damaged PNG: no header chunk");
    const auto u32 = [](const uint8_t* p) {
        return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
               (static_cast<uint32_t>(p[2]) << 8) | p[3];
    };
    const uint32_t width = u32(data + 16);
    const uint32_t height = u32(data + 20);
    // PNG allows at most 2^31 - 1 on each axis.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return Error("damaged PNG: the header chunk gives no size");
    PictureMetadata metadata;
    ReadPngMetadata(data, size, metadata);
    return PictureProbe{PictureSize{static_cast<int32_t>(width), static_cast<int32_t>(height)}, metadata.orientation};
}

}  // namespace velmor
