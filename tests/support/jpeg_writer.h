// A JPEG written by libjpeg into memory, for the tests and benchmarks that need a picture of a kind
// no fixture file has: RGB rows stored as YCbCr, or CMYK rows stored as CMYK or YCCK, with or
// without Adobe's marker (whose writers store the inks inverted), and an APP1 segment such as Exif,
// also the Exif block a camera writes with a preview JPEG in it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace velmor {

struct JpegWriting {
    int width = 0;
    int height = 0;
    bool inks = false;                    // rows of C, M, Y, K samples instead of R, G, B
    J_COLOR_SPACE stored = JCS_UNKNOWN;   // JCS_UNKNOWN: libjpeg's choice for the rows (YCbCr, CMYK)
    bool adobeMarker = true;              // for ink rows; libjpeg writes it for CMYK and YCCK
    int quality = 90;
    std::string app1;                     // the data of an APP1 segment, none when empty
};

// `fillRow(y, row)` writes row y's samples (3 or 4 a pixel).
inline std::string WriteJpeg(const JpegWriting& w, const std::function<void(int, unsigned char*)>& fillRow) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w.width);
    cinfo.image_height = static_cast<JDIMENSION>(w.height);
    cinfo.input_components = w.inks ? 4 : 3;
    cinfo.in_color_space = w.inks ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (w.stored != JCS_UNKNOWN) jpeg_set_colorspace(&cinfo, w.stored);
    if (w.inks) cinfo.write_Adobe_marker = w.adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&cinfo, w.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    if (!w.app1.empty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(w.app1.data()),
                          static_cast<unsigned int>(w.app1.size()));
    std::vector<unsigned char> row(static_cast<size_t>(w.width) * cinfo.input_components);
    while (cinfo.next_scanline < cinfo.image_height) {
        fillRow(static_cast<int>(cinfo.next_scanline), row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// The Exif block of a camera's APP1 segment ("Exif", two NULs, then a little-endian TIFF block):
// IFD0 with the orientation, linked to IFD1, whose JPEGInterchangeFormat and Length point to the
// preview that follows the directories.
struct ExifPreviewWriting {
    std::string preview;      // the preview's bytes, as a JPEG of its own
    uint16_t orientation = 1;
    // For broken blocks: the offset (from the TIFF header) and length IFD1 gives, and where IFD0's
    // link points, instead of the true ones.
    std::optional<uint32_t> offset, length, ifd1;
};

inline std::string ExifWithPreview(const ExifPreviewWriting& w) {
    auto u16 = [](uint32_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; };
    auto u32 = [&](uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        return u16(tag) + u16(type) + u32(1) + (type == 3 ? u16(value) + u16(0) : u32(value));
    };
    constexpr uint32_t kIfd0 = 8, kIfd1 = kIfd0 + 2 + 12 + 4, kPreview = kIfd1 + 2 + 2 * 12 + 4;
    std::string tiff = "II" + u16(42) + u32(kIfd0);
    tiff += u16(1) + entry(0x0112, 3, w.orientation) + u32(w.ifd1.value_or(kIfd1));
    tiff += u16(2) + entry(0x0201, 4, w.offset.value_or(kPreview)) +
            entry(0x0202, 4, w.length.value_or(static_cast<uint32_t>(w.preview.size()))) + u32(0);
    return std::string("Exif\0\0", 6) + tiff + w.preview;
}

}  // namespace velmor
