// A JPEG written by libjpeg into memory, for the tests and benchmarks that need a picture of a kind
// no fixture file has: RGB rows stored as YCbCr, or CMYK rows stored as CMYK or YCCK, with or
// without Adobe's marker (whose writers store the inks inverted), and an APP1 segment such as Exif.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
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

}  // namespace velmor
