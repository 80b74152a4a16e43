#include "picture/codecs.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>

#include "core/file_io.h"
#include "core/text.h"
#include "picture/orientation.h"
#include "raster/bmp_reader.h"
#include "raster/bmp_writer.h"

namespace velmor {
namespace {

enum class Format { Unknown, Jpeg, Gif, Png, Bmp, Webp, Avif, Ico, Heif };

Format FormatOfExtension(const std::string& upperExt) {
    if (upperExt == ".JPG" || upperExt == ".JPEG") return Format::Jpeg;
    if (upperExt == ".GIF") return Format::Gif;
    if (upperExt == ".PNG") return Format::Png;
    if (upperExt == ".BMP" || upperExt == ".DIB" || upperExt == ".RLE") return Format::Bmp;
    if (upperExt == ".WEBP") return Format::Webp;
    if (upperExt == ".AVIF") return Format::Avif;
    if (upperExt == ".ICO") return Format::Ico;
    if (upperExt == ".HEIC" || upperExt == ".HEIF") return Format::Heif;
    return Format::Unknown;
}

// The formats this build decodes itself.
bool BuiltIn(Format format) {
    switch (format) {
        case Format::Jpeg:
        case Format::Gif:
        case Format::Png:
        case Format::Bmp:
        case Format::Webp:
        case Format::Ico: return true;
        case Format::Avif: return VELMOR_WITH_AVIF != 0;
        case Format::Heif:
        case Format::Unknown: break;
    }
    return false;
}

// An ISO media file whose type box names AVIF (a still picture or a sequence) as its major or a
// compatible brand.
bool AvifSignature(const std::string& bytes) {
    if (!StartsWith(bytes, "ftyp", 4)) return false;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint64_t boxSize = (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    const size_t end = static_cast<size_t>(std::min<uint64_t>(boxSize, bytes.size()));
    for (size_t at = 8; at + 4 <= end; at += 4) {
        if (at == 12) continue;  // the minor version, not a brand
        if (StartsWith(bytes, "avif", at) || StartsWith(bytes, "avis", at)) return true;
    }
    return false;
}

// The format the bytes announce themselves as; Unknown when no signature of the show's formats fits.
Format FormatOfSignature(const std::string& bytes) {
    if (StartsWith(bytes, "\xFF\xD8\xFF")) return Format::Jpeg;
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n")) return Format::Png;
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) return Format::Gif;
    if (StartsWith(bytes, "BM")) return Format::Bmp;
    if (StartsWith(bytes, "RIFF") && StartsWith(bytes, "WEBP", 8)) return Format::Webp;
    if (AvifSignature(bytes)) return Format::Avif;
    return Format::Unknown;
}

// Whether the bytes may be of the format the extension names: its signature, or for icons the
// directory's first two fields, which is all an icon has of one.
bool SignatureFits(Format format, const std::string& bytes) {
    if (format == Format::Ico) return StartsWith(bytes, {"\0\0\1\0", 4}) || StartsWith(bytes, {"\0\0\2\0", 4});
    return FormatOfSignature(bytes) == format;
}

// The picture at the size the rule gives for its own size; formats other than JPEG are resampled
// after decoding, with the filter the JPEG decoder resamples with as it goes.
Result<Bitmap24> ToRuledSize(Result<Bitmap24> decoded, const PictureSizeRule& sizeRule) {
    if (!decoded || !sizeRule) return decoded;
    const PictureSize size = sizeRule(decoded->Width(), decoded->Height());
    if (size.width == decoded->Width() && size.height == decoded->Height()) return decoded;
    return ResampleBitmap(*decoded, size.width, size.height);
}

// The platform's decoder for a file of the extension ext (upper case): HEIF, AVIF where libavif is
// not built in, and whatever else the platform adds. Its pixels are settled as asked, then brought to the size the rule gives.
Result<Bitmap24> DecodeOnPlatform(const std::string& path, const std::string& ext, ColorRef color,
                                  const PictureLimits& limits, const DecodeOptions& options,
                                  const PictureSizeRule& sizeRule) {
    auto platform = GetPlatformPictureDecoder();
    if (!platform || !platform->Knows(ext)) {
        switch (FormatOfExtension(ext)) {
            case Format::Heif: return Error("HEIF pictures need a codec this system does not have: " + path);
            case Format::Avif: return Error("AVIF pictures need a codec this system does not have: " + path);
            default: return Error("no decoder for the extension \"" + ext + "\"");
        }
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

}  // namespace

std::FILE* OpenPictureFile(const std::string& path) {
#ifdef _WIN32
    const std::u16string wide = Utf8ToUtf16(path);
    return _wfopen(reinterpret_cast<const wchar_t*>(wide.c_str()), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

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

bool KnowsPictureExtension(const std::string& ext) {
    std::string upper = AsciiUpper(ext);
    if (FormatOfExtension(upper) != Format::Unknown) return true;
    auto platform = GetPlatformPictureDecoder();
    return platform && platform->Knows(upper);
}

PictureRead ReadPictureFile(const std::string& path, const PictureLimits& limits, std::string& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenPictureFile(path), std::fclose);
    if (!file) return PictureRead::Missing;
    bytes.clear();
    try {
        char buffer[1 << 16];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
            if (bytes.size() + got > limits.maxFileBytes) return PictureRead::Failed;
            bytes.append(buffer, got);
        }
    } catch (const std::bad_alloc&) {
        return PictureRead::Failed;
    }
    return std::ferror(file.get()) ? PictureRead::Failed : PictureRead::Read;
}

namespace {

// A JPEG decodes at 1/jpegDenominator of its size (1 for the show; the others only for a check).
constexpr unsigned kFullSize = 1;
constexpr unsigned kCheckDenominator = 8;

// DecodePictureBytes for a file whose extension (ext, upper case) names `format`.
Result<Bitmap24> DecodeBytesAs(Format format, const std::string& path, const std::string& ext,
                               const std::string& bytes, ColorRef color, const PictureLimits& limits,
                               const DecodeOptions& options, const PictureSizeRule& sizeRule,
                               unsigned jpegDenominator = kFullSize) {
    if (!SignatureFits(format, bytes)) {
        const Format announced = FormatOfSignature(bytes);
        if (announced != Format::Unknown) format = announced;
    }
    PictureMetadata unused;
    PictureMetadata& metadata = options.metadata != nullptr ? *options.metadata : unused;
    const DecodeOptions reading{options.upright, &metadata};
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    switch (format) {
        case Format::Jpeg:
            if (jpegDenominator != kFullSize) return DecodeJpegReduced(data, size, jpegDenominator, limits, reading);
            return DecodeJpeg(data, size, limits, sizeRule, reading);
        case Format::Gif: return ToRuledSize(DecodeGif(data, size, color, limits), sizeRule);
        case Format::Png: return DecodePng(data, size, color, limits, sizeRule, reading);
        case Format::Bmp: return ToRuledSize(DecodeBmp(data, size, limits.maxPixels), sizeRule);
        case Format::Webp: return DecodeWebp(data, size, color, limits, sizeRule, reading);
        case Format::Avif:
#if VELMOR_WITH_AVIF
            return DecodeAvif(data, size, color, limits, sizeRule, reading);
#else
            // Also for a file whose extension names another format: the system's codec reads it.
            return DecodeOnPlatform(path, ".AVIF", color, limits, options, sizeRule);
#endif
        case Format::Ico: return ToRuledSize(DecodeIco(data, size, color, limits), sizeRule);
        case Format::Heif: return DecodeOnPlatform(path, ext, color, limits, options, sizeRule);
        case Format::Unknown: break;
    }
    return Error("no decoder for the extension \"" + ext + "\"");
}

}  // namespace

Result<Bitmap24> DecodePictureBytes(const std::string& path, const std::string& bytes, ColorRef color,
                                    const PictureLimits& limits, const DecodeOptions& options,
                                    const PictureSizeRule& sizeRule) {
    const std::string ext = AsciiUpper(ExtractFileExt(path));
    return DecodeBytesAs(FormatOfExtension(ext), path, ext, bytes, color, limits, options, sizeRule);
}

namespace {

Result<Bitmap24> DecodeFile(const std::string& path, ColorRef color, const PictureLimits& limits,
                            const DecodeOptions& options, const PictureSizeRule& sizeRule, unsigned jpegDenominator) {
    const std::string ext = AsciiUpper(ExtractFileExt(path));
    const Format format = FormatOfExtension(ext);
    // The platform reads the files of the extensions it owns itself; it shows icons at the system's
    // icon size where it has them.
    if (!BuiltIn(format)) return DecodeOnPlatform(path, ext, color, limits, options, sizeRule);
    if (format == Format::Ico) {
        auto platform = GetPlatformPictureDecoder();
        if (platform && platform->Knows(ext)) return DecodeOnPlatform(path, ext, color, limits, options, sizeRule);
    }
    std::string bytes;
    switch (ReadPictureFile(path, limits, bytes)) {
        case PictureRead::Read:
            return DecodeBytesAs(format, path, ext, bytes, color, limits, options, sizeRule, jpegDenominator);
        case PictureRead::Missing: return Error("picture file not found: " + path);
        case PictureRead::Failed: break;
    }
    return Error("cannot read picture file: " + path);
}

}  // namespace

Result<Bitmap24> DecodePictureFile(const std::string& path, ColorRef color, const PictureLimits& limits,
                                   const DecodeOptions& options, const PictureSizeRule& sizeRule) {
    return DecodeFile(path, color, limits, options, sizeRule, kFullSize);
}

Result<Bitmap24> DecodePictureFileReduced(const std::string& path, ColorRef color, const PictureLimits& limits,
                                          const DecodeOptions& options) {
    return DecodeFile(path, color, limits, options, {}, kCheckDenominator);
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
