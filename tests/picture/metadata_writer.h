// A tiny writer of picture metadata for the tests: Exif TIFF blocks in either byte order, the JPEG
// segments that carry Exif, XMP and IPTC, and PNG chunks. Fixtures are made from the committed plain
// pictures by putting these in, so no tool is needed and every case says exactly what it holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <webp/encode.h>
#include <zlib.h>

#include "raster/bitmap24.h"

namespace velmor::picture_test {

struct TiffEntry {
    uint16_t tag;
    uint16_t type;           // 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG
    uint32_t count;
    std::string value;       // the value's bytes in the block's byte order (see Short, Long)
    bool rawOffset = false;  // value holds the 4 offset bytes as they are (for broken blocks)
};

class TiffWriter {
public:
    explicit TiffWriter(bool bigEndian) : big_(bigEndian) {}

    std::string Short(uint16_t v) const {
        return big_ ? std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}
                    : std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    }
    std::string Long(uint32_t v) const {
        return big_ ? Short(static_cast<uint16_t>(v >> 16)) + Short(static_cast<uint16_t>(v))
                    : Short(static_cast<uint16_t>(v)) + Short(static_cast<uint16_t>(v >> 16));
    }

    // IFD0 with its entries and, when exif is not empty, an Exif directory it points to. Values
    // longer than 4 bytes follow the directories.
    std::string Block(std::vector<TiffEntry> ifd0, const std::vector<TiffEntry>& exif = {}) const {
        const uint32_t ifd0At = 8;
        if (!exif.empty()) ifd0.push_back({0x8769, 4, 1, ""});
        const uint32_t exifAt = ifd0At + DirectorySize(ifd0);
        if (!exif.empty()) ifd0.back().value = Long(exifAt);
        uint32_t dataAt = exifAt + (exif.empty() ? 0 : DirectorySize(exif));
        std::string data;
        std::string out = std::string(big_ ? "MM" : "II") + Short(42) + Long(ifd0At);
        out += Directory(ifd0, dataAt, data);
        if (!exif.empty()) out += Directory(exif, dataAt, data);
        return out + data;
    }

private:
    static uint32_t DirectorySize(const std::vector<TiffEntry>& entries) {
        return static_cast<uint32_t>(2 + 12 * entries.size() + 4);
    }
    std::string Directory(const std::vector<TiffEntry>& entries, uint32_t& dataAt, std::string& data) const {
        std::string out = Short(static_cast<uint16_t>(entries.size()));
        for (const TiffEntry& e : entries) {
            out += Short(e.tag) + Short(e.type) + Long(e.count);
            if (e.rawOffset || e.value.size() <= 4) {
                out += (e.value + std::string(4, '\0')).substr(0, 4);
            } else {
                out += Long(dataAt);
                data += e.value;
                dataAt += static_cast<uint32_t>(e.value.size());
            }
        }
        return out + Long(0);  // no next directory
    }
    bool big_;
};

// A JPEG marker segment: marker, length, payload.
inline std::string JpegSegment(uint8_t marker, const std::string& payload) {
    const size_t length = payload.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           payload;
}
inline std::string ExifSegment(const std::string& tiff) { return JpegSegment(0xE1, std::string("Exif\0\0", 6) + tiff); }
inline std::string XmpSegment(const std::string& xml) {
    return JpegSegment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + xml);
}
// An IPTC data set 2:120 (Caption-Abstract), with the UTF-8 marker 1:90 first when asked.
inline std::string IptcCaption(const std::string& text, bool utf8Marker) {
    auto set = [](uint8_t record, uint8_t dataset, const std::string& value) {
        return std::string{'\x1C', static_cast<char>(record), static_cast<char>(dataset),
                           static_cast<char>(value.size() >> 8), static_cast<char>(value.size() & 0xFF)} +
               value;
    };
    return (utf8Marker ? set(1, 90, "\x1B%G") : std::string()) + set(2, 120, text);
}
// One 8BIM resource of the given id (empty name), its data padded to an even length.
inline std::string PhotoshopResource(uint16_t id, const std::string& data) {
    std::string out = "8BIM";
    out += {static_cast<char>(id >> 8), static_cast<char>(id & 0xFF), '\0', '\0'};
    const uint32_t n = static_cast<uint32_t>(data.size());
    out += {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
    out += data;
    if (n & 1) out += '\0';
    return out;
}
// A Photoshop resource block with one 8BIM resource of the given id.
inline std::string PhotoshopBlock(uint16_t id, const std::string& data) {
    return std::string("Photoshop 3.0\0", 14) + PhotoshopResource(id, data);
}
// The JPEG with the segments put right after its start-of-image marker.
inline std::string WithSegments(const std::string& jpeg, const std::string& segments) {
    return jpeg.substr(0, 2) + segments + jpeg.substr(2);
}

// A PNG chunk with its CRC.
inline std::string PngChunk(const std::string& type, const std::string& data) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    std::string body = type + data;
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    return be(n) + body + be(crc);
}
// The PNG with the chunks put right after its header chunk (signature 8 bytes, IHDR 25).
inline std::string WithChunks(const std::string& png, const std::string& chunks) {
    return png.substr(0, 33) + chunks + png.substr(33);
}
inline std::string XmpChunk(const std::string& xml) {
    return PngChunk("iTXt", std::string("XML:com.adobe.xmp\0\0\0\0\0", 22) + xml);
}

// An Exif block holding only an orientation.
inline std::string OrientationExif(uint16_t orientation, bool bigEndian = false) {
    TiffWriter w(bigEndian);
    return w.Block({{0x0112, 3, 1, w.Short(orientation)}});
}

// A RIFF chunk: its four-character name, its size (little-endian) and its data, padded to even.
inline std::string RiffChunk(const std::string& name, const std::string& data) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    std::string chunk = name + std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                                           static_cast<char>(n >> 24)} + data;
    if (n & 1) chunk += '\0';
    return chunk;
}

// The picture as a lossless WebP in the extended layout, with an EXIF chunk holding exif.
inline std::string WebpWithExif(const Bitmap24& picture, const std::string& exif) {
    uint8_t* encoded = nullptr;
    const size_t size = WebPEncodeLosslessBGR(picture.Data(), picture.Width(), picture.Height(),
                                              static_cast<int>(picture.Stride()), &encoded);
    // The simple file is "RIFF", its size, "WEBP" and then the one VP8L chunk.
    const std::string simple(reinterpret_cast<const char*>(encoded), size);
    WebPFree(encoded);
    const uint32_t w = static_cast<uint32_t>(picture.Width() - 1), h = static_cast<uint32_t>(picture.Height() - 1);
    const std::string vp8x = RiffChunk("VP8X", std::string{0x08, 0, 0, 0, static_cast<char>(w), static_cast<char>(w >> 8),
                                                           static_cast<char>(w >> 16), static_cast<char>(h),
                                                           static_cast<char>(h >> 8), static_cast<char>(h >> 16)});
    const std::string body = "WEBP" + vp8x + simple.substr(12) + RiffChunk("EXIF", exif);
    return RiffChunk("RIFF", body);
}

}  // namespace velmor::picture_test
