#include "picture/codecs.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "core/file_io.h"
#include "core/text.h"
#include "picture/orientation.h"
#include "picture/tiff_block.h"

namespace velmor {
namespace {

// An ISO media file whose type box names AVIF (a still picture or a sequence) as its major or a
// compatible brand.
bool AvifSignature(const std::string& bytes) {
    if (!StartsWith(bytes, {"ftyp", 4}, 4)) return false;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint64_t boxSize = (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    const size_t end = static_cast<size_t>(std::min<uint64_t>(boxSize, bytes.size()));
    for (size_t at = 8; at + 4 <= end; at += 4) {
        if (at == 12) continue;  // the minor version, not a brand
        if (StartsWith(bytes, {"avif", 4}, at) || StartsWith(bytes, {"avis", 4}, at)) return true;
    }
    return false;
}

constexpr uint16_t kTagImageWidth = 256;
constexpr uint16_t kTagImageLength = 257;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
constexpr uint16_t kTagOrientation = 274;

// The size and turn a TIFF file's first directory records, read without its codec.
Result<PictureProbe> ProbeTiff(const std::string& bytes) {
    TiffBlock tiff(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    uint32_t ifd = 0;
    if (!tiff.Open(ifd)) return Error("not a TIFF file: no TIFF header");
    uint16_t count = 0;
    if (!tiff.U16(ifd, count)) return Error("damaged TIFF: its first directory lies outside the file");
    if (!tiff.DirectoryFits(ifd)) return Error("damaged TIFF: its first directory is cut short");
    uint32_t width = 0, height = 0;
    uint8_t orientation = kOrientationUpright;
    bool sizeIsNumber = true;
    tiff.ForEachEntry(ifd, [&](const TiffBlock::Entry& e) {
        if (e.tag == kTagOrientation) {
            if (e.type == kTypeShort && IsOrientation(tiff.ValueU16(e))) orientation = static_cast<uint8_t>(tiff.ValueU16(e));
            return;
        }
        if (e.tag != kTagImageWidth && e.tag != kTagImageLength) return;
        uint32_t value = 0;
        if (e.type == kTypeShort) value = tiff.ValueU16(e);
        else if (e.type == kTypeLong) value = tiff.ValueU32(e);
        else sizeIsNumber = false;
        (e.tag == kTagImageWidth ? width : height) = value;
    });
    if (!sizeIsNumber) return Error("damaged TIFF: the picture's size is not a number");
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return Error("damaged TIFF: no picture size in its first directory");
    return PictureProbe{PictureSize{static_cast<int32_t>(width), static_cast<int32_t>(height)}, orientation};
}

// The picture at the size the rule gives for its own size, for the decoders that do not resample as
// they decode: resampled after, with the filter the JPEG decoder resamples with as it goes.
Result<Bitmap24> ToRuledSize(Result<Bitmap24> decoded, const PictureSizeRule& sizeRule) {
    if (!decoded || !sizeRule) return decoded;
    const PictureSize size = sizeRule(decoded->Width(), decoded->Height());
    if (size.width == decoded->Width() && size.height == decoded->Height()) return decoded;
    return ResampleBitmap(*decoded, size.width, size.height);
}

const uint8_t* Data(const std::string& bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }

// The probe of a format whose header look takes the bytes as a pointer and a size.
template <Result<PictureProbe> (*Probe)(const uint8_t*, size_t)>
Result<PictureProbe> ProbeBytes(const std::string& bytes) {
    return Probe(Data(bytes), bytes.size());
}

Result<PictureProbe> ProbeJpegXr(const std::string& bytes) {
    // Its header tells no size without the codec: the size is left 0 x 0.
    if (!StartsWith(bytes, {"II\xBC", 3}, 0)) return Error("not a JPEG XR file: no JPEG XR header");
    return PictureProbe{};
}

using Request = PictureFormat::Request;

const std::vector<PictureFormat>& Formats() {
    static const std::vector<PictureFormat> formats = {
        {"JPEG", {".JPG", ".JPEG"},
         [](const std::string& b) { return StartsWith(b, {"\xFF\xD8\xFF", 3}, 0); },
         [](const uint8_t* data, size_t size, const Request& r) {
             // A check reads every scan at an eighth of the size; the show decodes in full.
             constexpr unsigned kCheckDenominator = 8;
             if (r.options.reduced) return DecodeJpegReduced(data, size, kCheckDenominator, r.limits, r.options);
             return DecodeJpeg(data, size, r.limits, r.sizeRule, r.options);
         },
         ProbeBytes<ProbeJpeg>, false, false, nullptr, false},
        {"GIF", {".GIF"},
         [](const std::string& b) { return StartsWith(b, {"GIF87a", 6}, 0) || StartsWith(b, {"GIF89a", 6}, 0); },
         [](const uint8_t* data, size_t size, const Request& r) {
             return ToRuledSize(DecodeGif(data, size, r.color, r.limits), r.sizeRule);
         },
         ProbeBytes<ProbeGif>, false, false, nullptr, false},
        {"PNG", {".PNG"},
         [](const std::string& b) { return StartsWith(b, {"\x89PNG\r\n\x1A\n", 8}, 0); },
         [](const uint8_t* data, size_t size, const Request& r) {
             return DecodePng(data, size, r.color, r.limits, r.sizeRule, r.options);
         },
         ProbeBytes<ProbePng>, false, false, nullptr, false},
        {"BMP", {".BMP", ".DIB", ".RLE"},
         [](const std::string& b) { return StartsWith(b, {"BM", 2}, 0); },
         [](const uint8_t* data, size_t size, const Request& r) {
             return ToRuledSize(DecodeBmp(data, size, r.limits.maxPixels), r.sizeRule);
         },
         ProbeBytes<ProbeBmp>, false, false, nullptr, false},
        {"WebP", {".WEBP"},
         [](const std::string& b) { return StartsWith(b, {"RIFF", 4}, 0) && StartsWith(b, {"WEBP", 4}, 8); },
         [](const uint8_t* data, size_t size, const Request& r) {
             return DecodeWebp(data, size, r.color, r.limits, r.sizeRule, r.options);
         },
         ProbeBytes<ProbeWebp>, false, false, nullptr, false},
        // The Windows runtime leaves AVIF to the system's codecs; the native tools decode it themselves.
        {"AVIF", {".AVIF"}, AvifSignature,
#if VELMOR_WITH_AVIF
         [](const uint8_t* data, size_t size, const Request& r) {
             return DecodeAvif(data, size, r.color, r.limits, r.sizeRule, r.options);
         },
         ProbeBytes<ProbeAvif>,
#else
         nullptr, nullptr,
#endif
         true, false, "the \"AV1 Video Extension\" from the Microsoft Store", true},
        {"icon", {".ICO"}, nullptr,
         [](const uint8_t* data, size_t size, const Request& r) {
             return ToRuledSize(DecodeIco(data, size, r.color, r.limits), r.sizeRule);
         },
         ProbeBytes<ProbeIco>, false, false, nullptr, false},
        {"HEIF", {".HEIC", ".HEIF"}, nullptr, nullptr, nullptr, true, false,
         "the \"HEIF Image Extensions\" and \"HEVC Video Extensions\" from the Microsoft Store", true},
        {"TIFF", {".TIF", ".TIFF"}, nullptr, nullptr, ProbeTiff, true, true, nullptr, false},
        {"JPEG XR", {".JXR", ".WDP", ".HDP"}, nullptr, nullptr, ProbeJpegXr, true, true, nullptr, false},
    };
    return formats;
}

// The platform's decoder for a file of the extension ext (upper case): the formats this build
// leaves to the system's codecs, and whatever else the platform adds. Its pixels are settled as
// asked, then brought to the size the rule gives.
Result<Bitmap24> DecodeOnPlatform(const std::string& path, const std::string& ext, const PictureFormat* format,
                                  ColorRef color, const PictureLimits& limits, const DecodeOptions& options,
                                  const PictureSizeRule& sizeRule) {
    auto platform = GetPlatformPictureDecoder();
    if (!platform || !platform->Knows(ext)) {
        if (format != nullptr && format->systemCodec)
            return Error(std::string(format->name) + " pictures need a codec this system does not have: " + path);
        return Error("no decoder for the extension \"" + ext + "\"");
    }
    PictureMetadata unused;
    PictureMetadata& metadata = options.metadata != nullptr ? *options.metadata : unused;
    Result<Bitmap24> decoded = platform->Decode(path, ext, color, limits, metadata);
    if (decoded) SettleOrientation(*decoded, metadata, options.upright);
    return ToRuledSize(std::move(decoded), sizeRule);
}

// Installed once at start by the Win32 layer and read by picture loads afterwards; the mutex only
// makes a late installation safe.
std::mutex& DecoderMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<const PlatformPictureDecoder>& DecoderSlot() {
    static std::shared_ptr<const PlatformPictureDecoder> slot;
    return slot;
}

// The format of a file: the one its bytes announce, otherwise the one its extension names.
const PictureFormat* DecideFormat(const PictureFormat* named, const std::string& bytes) {
    const PictureFormat* announced = PictureFormatOfSignature(bytes);
    return announced != nullptr ? announced : named;
}

// Reads a picture file whole, once, through the core file helpers.
Status ReadPicture(const std::string& path, const PictureLimits& limits, std::string& bytes) {
    UniqueFile file = OpenFileUtf8(path, "rb");
    if (!file) return Error("picture file not found: " + path);
    try {
        if (!ReadOpenFile(file.get(), bytes, limits.maxFileBytes)) return Error("cannot read picture file: " + path);
    } catch (const std::bad_alloc&) {
        return Error("cannot read picture file: " + path);
    }
    return Status();
}

}  // namespace

void SetPlatformPictureDecoder(std::shared_ptr<const PlatformPictureDecoder> decoder) {
    std::lock_guard<std::mutex> lock(DecoderMutex());
    DecoderSlot() = std::move(decoder);
}

std::shared_ptr<const PlatformPictureDecoder> GetPlatformPictureDecoder() {
    std::lock_guard<std::mutex> lock(DecoderMutex());
    return DecoderSlot();
}

std::set<std::string> SplitExtensionList(const std::string& list) {
    std::set<std::string> extensions;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find_first_of(",;", start);
        if (end == std::string::npos) end = list.size();
        size_t first = start, last = end;
        while (first < last && (list[first] == ' ' || list[first] == '\t')) ++first;
        while (last > first && (list[last - 1] == ' ' || list[last - 1] == '\t')) --last;
        const std::string ext = AsciiUpper(list.substr(first, last - first));
        if (ext.size() > 1 && ext[0] == '.') extensions.insert(ext);
        start = end + 1;
    }
    return extensions;
}

const PictureFormat* PictureFormatOfExtension(const std::string& ext) {
    const std::string upper = AsciiUpper(ext);
    for (const PictureFormat& format : Formats())
        if (std::find(format.extensions.begin(), format.extensions.end(), upper) != format.extensions.end())
            return &format;
    return nullptr;
}

const PictureFormat* PictureFormatOfSignature(const std::string& bytes) {
    for (const PictureFormat& format : Formats())
        if (format.announcedBy != nullptr && format.announcedBy(bytes)) return &format;
    return nullptr;
}

bool KnowsPictureExtension(const std::string& ext) {
    const std::string upper = AsciiUpper(ext);
    const PictureFormat* format = PictureFormatOfExtension(upper);
    if (format != nullptr && (format->decode != nullptr || format->listedWithoutCodec)) return true;
    auto platform = GetPlatformPictureDecoder();
    return platform && platform->Knows(upper);
}

Result<Bitmap24> DecodePictureBytes(const std::string& path, const std::string& bytes, ColorRef color,
                                    const PictureLimits& limits, const DecodeOptions& options,
                                    const PictureSizeRule& sizeRule) {
    const std::string ext = AsciiUpper(ExtractFileExt(path));
    const PictureFormat* named = PictureFormatOfExtension(ext);
    const PictureFormat* format = DecideFormat(named, bytes);
    if (format == nullptr) return Error("no decoder for the extension \"" + ext + "\"");
    // A format this build leaves to the system's codecs, also for a file whose extension names
    // another format: the codec reads it by its content.
    if (format->decode == nullptr)
        return DecodeOnPlatform(path, format == named ? ext : format->extensions.front(), format, color, limits,
                                options, sizeRule);
    PictureMetadata unused;
    DecodeOptions reading = options;
    if (reading.metadata == nullptr) reading.metadata = &unused;
    return format->decode(Data(bytes), bytes.size(), Request{color, limits, sizeRule, reading});
}

Result<Bitmap24> DecodePictureFile(const std::string& path, ColorRef color, const PictureLimits& limits,
                                   const DecodeOptions& options, const PictureSizeRule& sizeRule) {
    const std::string ext = AsciiUpper(ExtractFileExt(path));
    const PictureFormat* named = PictureFormatOfExtension(ext);
    // The platform reads the files of the extensions it owns itself: those this build has no decoder
    // for, and icons, which it shows at the system's icon size where it has them.
    const bool ours = named != nullptr && named->decode != nullptr;
    if (!ours || named->extensions.front() == ".ICO") {
        auto platform = GetPlatformPictureDecoder();
        if (!ours || (platform && platform->Knows(ext)))
            return DecodeOnPlatform(path, ext, named, color, limits, options, sizeRule);
    }
    std::string bytes;
    const Status read = ReadPicture(path, limits, bytes);
    if (!read) return Error(read.error());
    return DecodePictureBytes(path, bytes, color, limits, options, sizeRule);
}

Result<PictureProbe> ProbePictureBytes(const std::string& path, const std::string& bytes) {
    const std::string ext = AsciiUpper(ExtractFileExt(path));
    const PictureFormat* format = DecideFormat(PictureFormatOfExtension(ext), bytes);
    if (format == nullptr) return Error("no decoder for the extension \"" + ext + "\"");
    if (format->probe == nullptr)
        return Error("no look at \"" + format->extensions.front() + "\" pictures without their codec");
    return format->probe(bytes);
}

Result<PictureProbe> ProbePictureFile(const std::string& path, const PictureLimits& limits) {
    std::string bytes;
    const Status read = ReadPicture(path, limits, bytes);
    if (!read) return Error(read.error());
    return ProbePictureBytes(path, bytes);
}

Status SavePng(const std::string& path, const Bitmap24& bitmap) {
    Result<std::string> png = EncodePng(bitmap);
    if (!png) return Error(png.error());
    if (!WriteWholeFile(path, *png)) return Error("cannot write " + path);
    return Status();
}

Status SaveBmp(const std::string& path, const Bitmap24& bitmap) {
    if (!WriteWholeFile(path, EncodeBmp(bitmap))) return Error("cannot write " + path);
    return Status();
}

}  // namespace velmor
