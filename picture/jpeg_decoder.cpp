// JPEG decoding through libjpeg(-turbo). libjpeg reports fatal errors through an error-exit
// callback that must not return; ours jumps back into RunJpegDecode, the only function that calls
// setjmp. That function holds nothing but plain C data, so the jump skips no destructor; the
// Bitmap24 lives in the caller and is reached through a callback that cannot throw.
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "picture/codecs.h"
#include "picture/decoder_support.h"
#include "picture/fitting.h"
#include "picture/orientation.h"

namespace velmor {
namespace {

// More scans than this is no real picture; each scan may cost a pass over the whole image, so a
// small file with thousands of them would hold the show for minutes.
constexpr int kMaxScans = 500;

struct JpegFailure {
    jpeg_error_mgr pub;  // first member: libjpeg hands us a pointer to it
    jmp_buf jump;
};

// Plain data shared by the decode function and its caller. The callbacks must not throw.
struct JpegJob {
    const unsigned char* data;  // the file in memory
    unsigned long size;
    uint64_t maxPixels;
    long maxMemory;
    unsigned scaleDenom;        // the picture comes out at 1/scaleDenom of its size (1, 2, 4 or 8)
    // Called once with the picture's size; 0 when the output cannot be made.
    int (*begin)(void* context, unsigned width, unsigned height);
    // Gives the row buffers for the next `count` rows (at most 16), from row `first` on.
    void (*rows)(void* context, unsigned first, unsigned count, unsigned char** out);
    // Rows first .. first + count - 1 are decoded.
    void (*done)(void* context, unsigned first, unsigned count);
    // Called for every saved APP1 and APP13 segment (metadata) before the picture's size is given.
    void (*segment)(void* context, int marker, const unsigned char* data, unsigned length);
    void* context;
    unsigned char* inkRows;  // CMYK rows before conversion (malloc), freed on every way out
    char message[JMSG_LENGTH_MAX + 64];
};

[[noreturn]] void FailJpeg(j_common_ptr cinfo) {
    JpegFailure* failure = reinterpret_cast<JpegFailure*>(cinfo->err);
    std::longjmp(failure->jump, 1);
}

// What is known about the end of the data: a file may stop right after its last scan without the
// end-of-image marker (copied or downloaded files often do), and is whole then; a file that stops
// inside a scan, or before a scan the picture still needs, is a skipped picture, not a half-grey one.
struct EndWatch {
    int dataEnded;           // the data ran out (libjpeg then acts as if the end marker followed)
    unsigned scannedMask;    // the components some scan has carried, by component index
};

EndWatch* EndWatchOf(j_common_ptr cinfo) { return static_cast<EndWatch*>(cinfo->client_data); }

// Warnings are ignored, as viewers ignore them, except where they say that the data ended early.
// The Huffman decoder reads a little ahead, so it meets the end of a file that lacks only its end
// marker while the last scan still has every bit it needs; it warns about a premature end of the
// scan only when bits are really missing. The arithmetic decoder gives no such sign, so for it the
// end of the data is always a cut.
void JpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    EndWatch* watch = EndWatchOf(cinfo);
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF) {
        watch->dataEnded = 1;
        if (!cinfo->is_decompressor || reinterpret_cast<j_decompress_ptr>(cinfo)->arith_code) FailJpeg(cinfo);
    } else if (code == JWRN_HIT_MARKER && watch->dataEnded) {
        FailJpeg(cinfo);
    }
}

// For a picture of several scans, whether the scans read before the data ended make the whole
// picture: each component carried by some scan, and in a progressive file every coefficient of
// every component refined to its last bit.
int ScansComplete(j_decompress_ptr cinfo) {
    const EndWatch* watch = EndWatchOf(reinterpret_cast<j_common_ptr>(cinfo));
    for (int c = 0; c < cinfo->num_components; ++c) {
        if ((watch->scannedMask & (1u << c)) == 0) return 0;
        if (cinfo->progressive_mode) {
            if (cinfo->coef_bits == nullptr) return 0;
            for (int k = 0; k < DCTSIZE2; ++k)
                if (cinfo->coef_bits[c][k] != 0) return 0;
        }
    }
    return 1;
}

struct ScanGuard {
    jpeg_progress_mgr pub;  // first member: libjpeg hands us a pointer to it
    int tooManyScans;
};

// Called at least once in every scan of a picture of several scans, with that scan's components.
void JpegProgress(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    j_decompress_ptr dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    for (int i = 0; i < dinfo->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        if (dinfo->cur_comp_info[i] != nullptr && dinfo->cur_comp_info[i]->component_index < 32)
            EndWatchOf(cinfo)->scannedMask |= 1u << dinfo->cur_comp_info[i]->component_index;
    if (dinfo->input_scan_number <= kMaxScans) return;
    reinterpret_cast<ScanGuard*>(cinfo->progress)->tooManyScans = 1;
    FailJpeg(cinfo);
}

// Print workflows and some scanners store CMYK (or YCCK, which libjpeg turns into CMYK). A file
// with Adobe's marker holds its inks inverted (255 is no ink), as Adobe's applications write them;
// one without holds them as they are. Each channel is the paper's light the ink and the black let
// through.
void InkRowToBgr(const unsigned char* cmyk, unsigned width, int inverted, unsigned char* bgr) {
    const unsigned flip = inverted ? 0u : 255u;  // v ^ 255 is 255 - v for a byte
    unsigned x = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes: light * k + 128 is at most 65153 and the rounding sum
    // at most 65407, so the lanes hold exactly the numbers of the loop below.
    const __m128i zero = _mm_setzero_si128();
    const __m128i flipBytes = _mm_set1_epi8(static_cast<char>(flip));
    const __m128i half = _mm_set1_epi16(128);
    alignas(16) unsigned char light[16];
    for (; x + 4 <= width; x += 4, cmyk += 16, bgr += 12) {
        const __m128i inks = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cmyk)), flipBytes);
        __m128i lanes[2] = {_mm_unpacklo_epi8(inks, zero), _mm_unpackhi_epi8(inks, zero)};  // c m y k, c m y k
        for (__m128i& v : lanes) {
            const __m128i k = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF);
            const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, k), half);
            v = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(light), _mm_packus_epi16(lanes[0], lanes[1]));
        for (int p = 0; p < 4; ++p) {
            bgr[3 * p] = light[4 * p + 2];
            bgr[3 * p + 1] = light[4 * p + 1];
            bgr[3 * p + 2] = light[4 * p];
        }
    }
#endif
    for (; x < width; ++x, cmyk += 4, bgr += 3) {
        const unsigned k = cmyk[3] ^ flip;
        for (int c = 0; c < 3; ++c) {
            // light * k / 255, rounded to nearest, without a division
            const unsigned t = (cmyk[c] ^ flip) * k + 128;
            bgr[2 - c] = static_cast<unsigned char>((t + (t >> 8)) >> 8);
        }
    }
}

void FreeInkRows(JpegJob* job) {
    std::free(job->inkRows);
    job->inkRows = nullptr;
}

// Returns 1 on success; 0 with job->message set on failure.
int RunJpegDecode(JpegJob* job) {
    jpeg_decompress_struct cinfo;
    JpegFailure failure;
    ScanGuard progress;
    EndWatch watch;
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&progress, 0, sizeof progress);
    std::memset(&watch, 0, sizeof watch);
    cinfo.err = jpeg_std_error(&failure.pub);
    failure.pub.error_exit = FailJpeg;
    failure.pub.emit_message = JpegMessage;
    job->message[0] = '\0';
    if (setjmp(failure.jump)) {
        if (job->message[0] == '\0') {
            if (progress.tooManyScans)
                std::snprintf(job->message, sizeof job->message, "JPEG has more than %d scans", kMaxScans);
            else
                (*failure.pub.format_message)(reinterpret_cast<j_common_ptr>(&cinfo), job->message);
        }
        jpeg_destroy_decompress(&cinfo);
        FreeInkRows(job);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.client_data = &watch;
    cinfo.mem->max_memory_to_use = job->maxMemory;
    progress.pub.progress_monitor = JpegProgress;
    cinfo.progress = &progress.pub;
    jpeg_mem_src(&cinfo, job->data, job->size);
    // Exif and XMP (APP1) and the IPTC record (APP13) are kept whole; a segment is at most 64 KB.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 13, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    if (static_cast<uint64_t>(cinfo.image_width) * cinfo.image_height > job->maxPixels) {
        std::snprintf(job->message, sizeof job->message, "picture too large: %u x %u", cinfo.image_width,
                      cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    // The show's fixed settings; a check may ask for a fraction of the size, for which libjpeg
    // still decodes every coefficient of every scan and only transforms fewer of them.
    cinfo.scale_num = 1;
    cinfo.scale_denom = job->scaleDenom;
    // 24 bits per pixel, straight into the DIB row layout; inks are converted row by row below.
    const int inks = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = inks ? JCS_CMYK : JCS_EXT_BGR;
    cinfo.quantize_colors = FALSE;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_fancy_upsampling = TRUE;
    cinfo.do_block_smoothing = TRUE;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next)
        job->segment(job->context, m->marker, m->data, m->data_length);
    jpeg_start_decompress(&cinfo);
    // A picture of several scans is read whole by now; one that ended before its last scan fails.
    if (watch.dataEnded && jpeg_has_multiple_scans(&cinfo) && !ScansComplete(&cinfo)) {
        std::snprintf(job->message, sizeof job->message, "the file ends before its last scan");
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    if (!job->begin(job->context, cinfo.output_width, cinfo.output_height)) {
        std::snprintf(job->message, sizeof job->message, "out of memory for the picture");
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    JSAMPROW rows[16];
    JSAMPROW inkRows[16];
    if (inks) {
        job->inkRows = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(cinfo.output_width) * 4 * 16));
        if (job->inkRows == nullptr) {
            std::snprintf(job->message, sizeof job->message, "out of memory for the picture");
            jpeg_destroy_decompress(&cinfo);
            return 0;
        }
        for (int i = 0; i < 16; ++i) inkRows[i] = job->inkRows + static_cast<size_t>(cinfo.output_width) * 4 * i;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION first = cinfo.output_scanline;
        JDIMENSION count = cinfo.output_height - first;
        if (count > 16) count = 16;
        job->rows(job->context, first, count, rows);
        const JDIMENSION got = jpeg_read_scanlines(&cinfo, inks ? inkRows : rows, count);
        for (JDIMENSION i = 0; inks && i < got; ++i)
            InkRowToBgr(inkRows[i], cinfo.output_width, cinfo.saw_Adobe_marker, rows[i]);
        job->done(job->context, first, got);
    }
    // Every row is there; a missing end marker after the last scan does not spoil the picture, so
    // the decompressor is not asked to read on to it.
    jpeg_destroy_decompress(&cinfo);
    FreeInkRows(job);
    return 1;
}

// Where decoded rows go (DecodedRows). The metadata arrives first, so the turn is known before the
// first row.
struct RowSink {
    const PictureSizeRule& sizeRule;
    PictureMetadata& metadata;
    bool upright;
    DecodedRows rows;
    unsigned char* pending[16];
};

void ReadSegment(void* context, int marker, const unsigned char* data, unsigned length) {
    RowSink* sink = static_cast<RowSink*>(context);
    try {
        ReadJpegSegment(marker, data, length, sink->metadata);
    } catch (...) {
        // Metadata that cannot be held is left out; the picture itself still decodes.
    }
}

int BeginRows(void* context, unsigned width, unsigned height) {
    RowSink* sink = static_cast<RowSink*>(context);
    try {
        const uint8_t turn = sink->upright ? sink->metadata.orientation : kOrientationUpright;
        return sink->rows.Begin(static_cast<int32_t>(width), static_cast<int32_t>(height), turn, sink->sizeRule) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

void RowBuffers(void* context, unsigned first, unsigned count, unsigned char** out) {
    RowSink* sink = static_cast<RowSink*>(context);
    for (unsigned i = 0; i < count; ++i)
        out[i] = sink->pending[i] = sink->rows.Row(static_cast<int32_t>(first + i), static_cast<int32_t>(i));
}

void RowsDone(void* context, unsigned, unsigned count) {
    RowSink* sink = static_cast<RowSink*>(context);
    for (unsigned i = 0; i < count; ++i) sink->rows.Done(sink->pending[i]);
}

Result<Bitmap24> RunJob(JpegJob& job, const PictureLimits& limits, const PictureSizeRule& sizeRule,
                        const DecodeOptions& options) {
    PictureMetadata unused;
    PictureMetadata& metadata = options.metadata != nullptr ? *options.metadata : unused;
    RowSink sink{sizeRule, metadata, options.upright, DecodedRows(), {}};
    job.maxPixels = limits.maxPixels;
    if (job.scaleDenom == 0) job.scaleDenom = 1;
    // Progressive files keep every coefficient of the picture (six bytes a pixel for full-resolution
    // colour); anything beyond that is no picture we would show.
    const uint64_t memory = limits.maxPixels * 8 + (64u << 20);
    job.maxMemory = memory > static_cast<uint64_t>(LONG_MAX) ? LONG_MAX : static_cast<long>(memory);
    job.begin = BeginRows;
    job.rows = RowBuffers;
    job.done = RowsDone;
    job.segment = ReadSegment;
    job.context = &sink;
    if (!RunJpegDecode(&job)) return Error(std::string("JPEG: ") + job.message);
    return sink.rows.Finish(metadata, options.upright);
}

Result<Bitmap24> DecodeJpegInMemory(const uint8_t* data, size_t size, unsigned denominator, const PictureLimits& limits,
                                    const PictureSizeRule& sizeRule, const DecodeOptions& options) {
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return Error("not a JPEG file");
    if (size > ULONG_MAX) return Error("JPEG file too large");
    JpegJob job{};
    job.data = data;
    job.size = static_cast<unsigned long>(size);
    job.scaleDenom = denominator;
    return RunJob(job, limits, sizeRule, options);
}

}  // namespace

Result<Bitmap24> DecodeJpeg(const uint8_t* data, size_t size, const PictureLimits& limits,
                            const PictureSizeRule& sizeRule, const DecodeOptions& options) {
    return DecodeJpegInMemory(data, size, 1, limits, sizeRule, options);
}

Result<Bitmap24> DecodeJpegReduced(const uint8_t* data, size_t size, unsigned denominator, const PictureLimits& limits,
                                   const DecodeOptions& options) {
    if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8)
        return Error("JPEG: no reduction to 1/" + std::to_string(denominator));
    return DecodeJpegInMemory(data, size, denominator, limits, {}, options);
}

Result<PictureProbe> ProbeJpeg(const uint8_t* data, size_t size) {
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8) return Error("not a JPEG file");
    PictureMetadata metadata;
    size_t at = 2;
    for (;;) {
        // Fill bytes (0xFF runs) may stand before a marker.
        while (at < size && data[at] == 0xFF && at + 1 < size && data[at + 1] == 0xFF) ++at;
        if (at + 2 > size) return Error("damaged JPEG: it ends before its frame header");
        if (data[at] != 0xFF) return Error("damaged JPEG: no marker where one belongs");
        const int marker = data[at + 1];
        at += 2;
        // Markers that stand alone, without a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || marker == 0xDA) return Error("damaged JPEG: no frame header before its scan");
        if (at + 2 > size) return Error("damaged JPEG: it ends before its frame header");
        const size_t length = (static_cast<size_t>(data[at]) << 8) | data[at + 1];
        if (length < 2 || length > size - at) return Error("damaged JPEG: a segment runs past the end of the file");
        const uint8_t* payload = data + at + 2;
        const size_t payloadSize = length - 2;
        // Start of frame: every SOFn but the DHT (C4), JPG (C8) and DAC (CC) markers of that range.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (payloadSize < 5) return Error("damaged JPEG: its frame header is cut short");
            const int32_t height = (payload[1] << 8) | payload[2];
            const int32_t width = (payload[3] << 8) | payload[4];
            if (width == 0 || height == 0) return Error("damaged JPEG: the frame header gives no size");
            return PictureProbe{PictureSize{width, height}, metadata.orientation};
        }
        ReadJpegSegment(marker, payload, payloadSize, metadata);
        at += length;
    }
}

}  // namespace velmor
