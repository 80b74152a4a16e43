/*
 * Decides whether a picture file enters the package untouched or as a freshly written JPEG.
 * FitPictureForPackage settles what it can from the signature and header, and decodes only what
 * must shrink or change format. The decoder fills the metadata, which UprightExif then turns into
 * a small TIFF block for EncodeJpeg, so decoding has to come first. ParsePictureFit makes the
 * limits from text, and nothing is kept between calls.
 */
#include "picture/package_picture.h"

#include <cstdio>
#include <cstring>

#include "core/file_io.h"
#include "core/text.h"
#include "picture/codecs.h"
#include "picture/fitting.h"
#include "picture/jpeg_encoder.h"

namespace velmor {
namespace {

// A little-endian TIFF structure written front to back: directories first, their values after.
class TiffOut {
public:
    struct Entry {
        uint16_t tag;
        uint16_t type;  // 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG
        // Counts values of the type, not bytes: the orientation has count 1 but 2 bytes.
        uint32_t count;
        std::string value;  // the value's bytes; up to 4 sit in the entry itself
    };
    static constexpr uint16_t kByte = 1, kAscii = 2, kShort = 3, kLong = 4;

    // The bytes of one directory at offset `at`, whose values follow it; next is the next
    // directory's offset (0: none).
    static std::string Directory(const std::vector<Entry>& entries, uint32_t at, uint32_t next) {
        std::string dir, values;
        // The values begin after a 2-byte entry count, 12 bytes per entry and the 4-byte next
        // offset: two entries at 8 put them at 8 + 2 + 24 + 4 = 38. Offsets count from the TIFF
        // header, so the position passed in must be the real one.
        const uint32_t valuesAt = at + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
        Put16(dir, static_cast<uint16_t>(entries.size()));
        // TIFF wants ascending tags and this loop keeps the order it is given, so the caller must
        // push them sorted.
        for (const Entry& e : entries) {
            Put16(dir, e.tag);
            Put16(dir, e.type);
            Put32(dir, e.count);
            if (e.value.size() <= 4) {
                std::string inline4 = e.value;
                // Zeros go after the value, which leaves a SHORT in the first two bytes, where a
                // little-endian reader looks.
                inline4.resize(4, '\0');
                dir += inline4;
            } else {
                Put32(dir, valuesAt + static_cast<uint32_t>(values.size()));
                values += e.value;
                if (values.size() % 2) values += '\0';  // values start on word boundaries
            }
        }
        Put32(dir, next);
        return dir + values;
    }
    static void Put16(std::string& s, uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    }
    static void Put32(std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
};

// Empty text passes, so the caller tests for that itself; control characters, DEL and bytes above
// it fail.
bool IsAsciiText(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x7F) return false;
    return true;
}

std::string TwoDigits(int32_t n) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(n));
    return buffer;
}

}  // namespace

Result<PictureFit> ParsePictureFit(const std::string& text) {
    const size_t x = text.find_first_of("xX*");
    int32_t w = 0, h = 0;
    // At most five digits reach stoi, so it cannot overflow or throw. In 100x200x300 the second
    // part is 200x300, which fails on its x.
    auto number = [](const std::string& s, int32_t& out) {
        if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(s);
        return out >= 16 && out <= 65500;
    };
    if (x == std::string::npos || !number(text.substr(0, x), w) || !number(text.substr(x + 1), h))
        return Error("a size is WIDTHxHEIGHT, each 16 to 65500 pixels (3840x2160): " + text);
    PictureFit fit;
    fit.maxWidth = w;
    fit.maxHeight = h;
    return fit;
}

std::string UprightExif(const PictureMetadata& metadata) {
    using E = TiffOut::Entry;
    std::vector<E> ifd0;
    const std::string& title = metadata.Title();
    if (!metadata.description.empty() && IsAsciiText(metadata.description))
        ifd0.push_back({0x010E, TiffOut::kAscii, static_cast<uint32_t>(metadata.description.size() + 1),
                        metadata.description + std::string(1, '\0')});
    std::string orientation;
    TiffOut::Put16(orientation, 1);
    ifd0.push_back({0x0112, TiffOut::kShort, 1, orientation});
    std::string dateTime;
    if (metadata.taken.Known()) {
        const PictureDateTime& t = metadata.taken;
        char year[8];
        // The remainder holds the year to four digits, so the text is 19 characters and a NUL,
        // matching the count of 20 given below.
        std::snprintf(year, sizeof year, "%04d", static_cast<int>(t.year % 10000));
        dateTime = std::string(year) + ":" + TwoDigits(t.month) + ":" + TwoDigits(t.day) + " " + TwoDigits(t.hour) + ":" +
                   TwoDigits(t.minute) + ":" + TwoDigits(t.second) + std::string(1, '\0');
        ifd0.push_back({0x8769, TiffOut::kLong, 1, std::string(4, '\0')});  // the offset, set below
    }
    if (!title.empty()) {
        // XPTitle: UCS-2, little-endian, ending in a NUL character.
        std::string ucs2;
        for (char16_t c : Utf8ToUtf16(title)) TiffOut::Put16(ucs2, static_cast<uint16_t>(c));
        TiffOut::Put16(ucs2, 0);
        ifd0.push_back({0x9C9B, TiffOut::kByte, static_cast<uint32_t>(ucs2.size()), ucs2});
    }
    std::string tiff = "II*";
    tiff += '\0';
    TiffOut::Put32(tiff, 8);
    // When a date is known, this pass only measures. The placeholder offset is as long as the real
    // one, so the second pass yields the same length. With orientation and date alone, the
    // directory takes 2 + 24 + 4 = 30 bytes and the Exif one starts at 8 + 30 = 38.
    std::string first = TiffOut::Directory(ifd0, 8, 0);
    if (!dateTime.empty()) {
        const uint32_t exifAt = 8 + static_cast<uint32_t>(first.size());
        for (E& e : ifd0)
            if (e.tag == 0x8769) {
                e.value.clear();
                TiffOut::Put32(e.value, exifAt);
            }
        first = TiffOut::Directory(ifd0, 8, 0);
        first += TiffOut::Directory({{0x9003, TiffOut::kAscii, 20, dateTime}}, exifAt, 0);
    }
    // The explicit length keeps both NULs, and the offsets inside count from the II after them.
    return std::string("Exif\0\0", 6) + tiff + first;
}

Result<std::optional<std::string>> FitPictureForPackage(const std::string& path, const PictureFit& fit) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, kMaxPictureFileBytes)) return Error("cannot read " + path);
    const PictureFormat* format = PictureFormatOfSignature(bytes);
    if (format == nullptr) format = PictureFormatOfExtension(ExtractFileExt(path));
    if (format == nullptr) return std::optional<std::string>();
    const bool convert = format->systemCodec && !format->everyWindows;
    if (!convert) {
        // A picture whose header says it fits goes as it is, decoded by nobody.
        Result<PictureProbe> probe = ProbePictureBytes(path, bytes);
        if (!probe) return std::optional<std::string>();  // the check names what is wrong with it
        const PictureSize upright = probe->Upright();
        if (upright.width <= fit.maxWidth && upright.height <= fit.maxHeight) return std::optional<std::string>();
    }
    bytes.clear();
    PictureMetadata metadata;
    DecodeOptions options;
    options.upright = true;
    options.metadata = &metadata;
    // Pictures that fit keep their size, since a converted one may be small already. A thin
    // 65000x10 strip scaled to 3840 wide would be 0.6 pixels high, hence the floor of 1.
    const PictureSizeRule shrink = [&fit](int32_t w, int32_t h) {
        if (w <= fit.maxWidth && h <= fit.maxHeight) return PictureSize{w, h};
        PictureSize size = ScaleToFitSize(w, h, fit.maxWidth, fit.maxHeight);
        if (size.width < 1) size.width = 1;
        if (size.height < 1) size.height = 1;
        return size;
    };
    // The platform's decoders (HEIF on Windows) read the file themselves; the rest decode here.
    Result<Bitmap24> picture = DecodePictureFile(path, 0xFFFFFF, {}, options, shrink);
    if (!picture) return Error(picture.error());
    Result<std::string> jpeg = EncodeJpeg(*picture, fit.quality, UprightExif(metadata));
    if (!jpeg) return Error(jpeg.error());
    return std::optional<std::string>(std::move(jpeg).value());
}

}  // namespace velmor
