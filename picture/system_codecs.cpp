/*
 * Sorts upper-case file extensions into picture formats read through system codecs and takes a
 * cheap look at such a file's header. The other functions look the extension up first and tell
 * formats apart by the address of the table entry they get back, not by its name. For TIFF the
 * look walks the first directory until it has passed every entry; for JPEG XR it checks only the
 * leading bytes.
 */
#include "picture/system_codecs.h"

#include <cstdint>

namespace velmor {
namespace {

// Callers compare the addresses of these entries, so each format needs exactly one object, shared
// by all its extensions.
const SystemCodecFormat kTiff{"TIFF", true, nullptr};
const SystemCodecFormat kJpegXr{"JPEG XR", true, nullptr};
const SystemCodecFormat kHeif{"HEIF", false,
                              "the \"HEIF Image Extensions\" and \"HEVC Video Extensions\" from the Microsoft Store"};
const SystemCodecFormat kAvif{"AVIF", false, "the \"AV1 Video Extension\" from the Microsoft Store"};

// TIFF's fields, in the byte order its header names.
class TiffReader {
public:
    explicit TiffReader(const std::string& bytes) : b_(bytes) {}
    bool Open() {
        if (b_.size() < 8) return false;
        if (b_.compare(0, 2, "II") == 0) little_ = true;
        else if (b_.compare(0, 2, "MM") == 0) little_ = false;
        else return false;
        uint32_t magic = 0;
        return U16(2, magic) && magic == 42;
    }
    bool U16(size_t at, uint32_t& v) const { return Read(at, 2, v); }
    bool U32(size_t at, uint32_t& v) const { return Read(at, 4, v); }

private:
    // Subtracting after the first test keeps the bounds check from wrapping for a large offset.
    // Bytes are taken most significant first: 01 02 gives 0x0201 in an "II" file and 0x0102 in an
    // "MM" file.
    bool Read(size_t at, size_t n, uint32_t& v) const {
        if (at > b_.size() || b_.size() - at < n) return false;
        v = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t byte = static_cast<uint8_t>(b_[at + (little_ ? n - 1 - i : i)]);
            v = (v << 8) | byte;
        }
        return true;
    }
    // Only a reference, so the string must outlive the reader.
    const std::string& b_;
    bool little_ = true;
};

constexpr uint32_t kTagImageWidth = 256;
constexpr uint32_t kTagImageLength = 257;
constexpr uint32_t kTypeShort = 3;
constexpr uint32_t kTypeLong = 4;

Result<PictureSize> ProbeTiff(const std::string& bytes) {
    TiffReader tiff(bytes);
    if (!tiff.Open()) return Error("not a TIFF file: no TIFF header");
    uint32_t ifd = 0, count = 0;
    if (!tiff.U32(4, ifd) || !tiff.U16(ifd, count)) return Error("damaged TIFF: its first directory lies outside the file");
    uint32_t width = 0, height = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Entries are 12 bytes each after the 2-byte count: with the directory at 8, the second
        // entry starts at 22.
        const size_t entry = static_cast<size_t>(ifd) + 2 + 12 * static_cast<size_t>(i);
        uint32_t tag = 0, type = 0, value = 0;
        if (!tiff.U16(entry, tag) || !tiff.U16(entry + 2, type)) return Error("damaged TIFF: its first directory is cut short");
        if (tag != kTagImageWidth && tag != kTagImageLength) continue;
        if (type == kTypeShort) {
            // A SHORT fills only the first two bytes of the value field. Reading four in an "MM"
            // file would turn 640 into 640 * 65536.
            if (!tiff.U16(entry + 8, value)) return Error("damaged TIFF: its first directory is cut short");
        } else if (type == kTypeLong) {
            if (!tiff.U32(entry + 8, value)) return Error("damaged TIFF: its first directory is cut short");
        } else {
            return Error("damaged TIFF: the picture's size is not a number");
        }
        (tag == kTagImageWidth ? width : height) = value;
    }
    // Zero also means the tag never appeared; the upper bound keeps the casts below in range.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return Error("damaged TIFF: no picture size in its first directory");
    return PictureSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

}  // namespace

const SystemCodecFormat* SystemCodecFormatOf(const std::string& upperExt) {
    if (upperExt == ".TIF" || upperExt == ".TIFF") return &kTiff;
    if (upperExt == ".JXR" || upperExt == ".WDP" || upperExt == ".HDP") return &kJpegXr;
    if (upperExt == ".HEIC" || upperExt == ".HEIF") return &kHeif;
    if (upperExt == ".AVIF") return &kAvif;
    return nullptr;
}

bool BuildDecodesItself(const std::string& upperExt) {
    return SystemCodecFormatOf(upperExt) == &kAvif && VELMOR_WITH_AVIF != 0;
}

Result<PictureSize> ProbeSystemCodecPicture(const std::string& upperExt, const std::string& bytes) {
    const SystemCodecFormat* format = SystemCodecFormatOf(upperExt);
    if (format == &kTiff) return ProbeTiff(bytes);
    if (format == &kJpegXr) {
        if (bytes.size() < 4 || bytes.compare(0, 3, "II\xBC") != 0) return Error("not a JPEG XR file: no JPEG XR header");
        return PictureSize{};
    }
    // HEIF, AVIF and unknown extensions all end here, even AVIF in a build that decodes it itself.
    return Error("no look at \"" + upperExt + "\" pictures without their codec");
}

}  // namespace velmor
