#include "picture/codecs.h"

#include <mutex>

#include "core/file_io.h"
#include "core/text.h"
#include "picture/orientation.h"
#include "raster/bmp_reader.h"
#include "raster/bmp_writer.h"

namespace velmor {
namespace {

enum class Format { Unknown, Jpeg, Gif, Png, Bmp };

Format FormatOf(const std::string& upperExt) {
    if (upperExt == ".JPG" || upperExt == ".JPEG") return Format::Jpeg;
    if (upperExt == ".GIF") return Format::Gif;
    if (upperExt == ".PNG") return Format::Png;
    if (upperExt == ".BMP" || upperExt == ".DIB" || upperExt == ".RLE") return Format::Bmp;
    return Format::Unknown;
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
    if (FormatOf(upper) != Format::Unknown) return true;
    auto platform = GetPlatformPictureDecoder();
    return platform && platform->Knows(upper);
}

Result<Bitmap24> DecodePictureFile(const std::string& path, ColorRef color, const PictureLimits& limits,
                                   const DecodeOptions& options) {
    PictureMetadata unused;
    PictureMetadata& metadata = options.metadata != nullptr ? *options.metadata : unused;
    const std::string ext = AsciiUpper(ExtractFileExt(path));
    const Format format = FormatOf(ext);
    if (format == Format::Unknown) {
        auto platform = GetPlatformPictureDecoder();
        if (!platform || !platform->Knows(ext))
            return Error("no decoder for the extension \"" + ext + "\"");
        Result<Bitmap24> decoded = platform->Decode(path, ext, color, limits, metadata);
        if (decoded) SettleOrientation(*decoded, metadata, options.upright);
        return decoded;
    }
    if (format == Format::Jpeg) return DecodeJpegFile(path, limits, {}, DecodeOptions{options.upright, &metadata});
    std::string data;
    if (!FileExists(path)) return Error("picture file not found: " + path);
    if (!ReadWholeFile(path, data, limits.maxFileBytes)) return Error("cannot read picture file: " + path);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
    switch (format) {
        case Format::Jpeg: break;
        case Format::Gif: return DecodeGif(bytes, data.size(), color, limits);
        case Format::Png: {
            Result<Bitmap24> decoded = DecodePng(bytes, data.size(), color, limits);
            if (!decoded) return decoded;
            ReadPngMetadata(bytes, data.size(), metadata);
            SettleOrientation(*decoded, metadata, options.upright);
            return decoded;
        }
        case Format::Bmp: return DecodeBmp(bytes, data.size(), limits.maxPixels);
        case Format::Unknown: break;
    }
    return Error("no decoder for the extension \"" + ext + "\"");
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
