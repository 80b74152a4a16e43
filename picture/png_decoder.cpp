// PNG reading and writing through libpng. libpng reports errors by longjmp to the setjmp of
// png_jmpbuf; RunPngDecode and RunPngEncode are the only functions that set it, and they hold
// plain C data only (pointers kept in the job, buffers from malloc), so the jump skips no
// destructor. The Bitmap24 and the output text live in the callers and are reached through
// callbacks that never throw.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <png.h>

#include "picture/codecs.h"
#include "picture/decoder_support.h"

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
    // Called once with the size; false when the bitmap cannot be made. Must not throw.
    bool (*allocate)(void* context, png_uint_32 width, png_uint_32 height);
    // Called for every row in order, as B, G, R, A bytes.
    void (*row)(void* context, png_uint_32 y, const unsigned char* bgra);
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
    // Every colour type to 8-bit B, G, R, A: palettes and low bit depths widened, a transparent
    // colour turned into alpha, grey spread over three channels, opaque pixels given alpha 255.
    png_set_expand(job->png);
    png_set_scale_16(job->png);
    png_set_gray_to_rgb(job->png);
    png_set_bgr(job->png);
    png_set_filler(job->png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);
    const size_t rowBytes = png_get_rowbytes(job->png, job->info);
    if (rowBytes < static_cast<size_t>(width) * 4) png_error(job->png, "unexpected row layout");
    if (!job->allocate(job->context, width, height)) png_error(job->png, "out of memory for the picture");
    if (passes == 1) {
        job->buffer = static_cast<unsigned char*>(std::malloc(rowBytes));
        if (job->buffer == nullptr) png_error(job->png, "out of memory for the picture");
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(job->png, job->buffer, nullptr);
            job->row(job->context, y, job->buffer);
        }
    } else {
        // Interlaced rows fill in over seven passes, so the whole picture is held until the last.
        job->buffer = static_cast<unsigned char*>(std::malloc(rowBytes * height));
        job->pointers = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
        if (job->buffer == nullptr || job->pointers == nullptr) png_error(job->png, "out of memory for the picture");
        for (png_uint_32 y = 0; y < height; ++y) job->pointers[y] = job->buffer + rowBytes * y;
        png_read_image(job->png, job->pointers);
        for (png_uint_32 y = 0; y < height; ++y) job->row(job->context, y, job->pointers[y]);
    }
    FreeDecodeJob(job);
    return 1;
}

struct DecodeTarget {
    Bitmap24* bitmap;
    AlphaFlattener flattener;
};

bool AllocateTarget(void* context, png_uint_32 width, png_uint_32 height) {
    Bitmap24* bitmap = static_cast<DecodeTarget*>(context)->bitmap;
    try {
        bitmap->Resize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return !bitmap->Empty();
}

void FlattenRow(void* context, png_uint_32 y, const unsigned char* bgra) {
    DecodeTarget* target = static_cast<DecodeTarget*>(context);
    target->flattener.Row(bgra, target->bitmap->Width(), target->bitmap->Row(static_cast<int32_t>(y)));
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

Result<Bitmap24> DecodePng(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return Error("not a PNG file");
    Bitmap24 bitmap;
    DecodeTarget target{&bitmap, AlphaFlattener(color)};
    PngDecodeJob job{};
    job.data = data;
    job.size = size;
    job.maxPixels = limits.maxPixels;
    job.allocate = AllocateTarget;
    job.row = FlattenRow;
    job.context = &target;
    if (!RunPngDecode(&job)) return Error(std::string("PNG: ") + job.message);
    return bitmap;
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

}  // namespace velmor
