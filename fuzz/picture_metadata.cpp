// The metadata readers of picture files on outside bytes: the data is read as a JPEG APP1 payload
// (Exif or XMP by its prefix), an APP13 payload (Photoshop resources with IPTC), a bare TIFF block,
// an XMP packet and a whole PNG file. Whatever they find must be sane: an orientation of 1 to 8,
// a date within its calendar ranges, titles that are well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "picture/picture_metadata.h"

namespace {

using namespace velmor;

bool WellFormedUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || s.size() - i < len) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

void Check(const PictureMetadata& m) {
    if (!IsOrientation(m.orientation)) std::abort();
    const PictureDateTime& t = m.taken;
    if (t.Known() && (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59))
        std::abort();
    for (const std::string* text : {&m.description, &m.xpTitle, &m.xpComment, &m.iptcCaption, &m.xmpTitle,
                                    &m.xmpDescription})
        if (!WellFormedUtf8(*text)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int marker : {0xE1, 0xED}) {
        PictureMetadata m;
        ReadJpegSegment(marker, data, size, m);
        Check(m);
    }
    PictureMetadata exif, xmp, png;
    ReadExif(data, size, exif);
    ReadXmp(data, size, xmp);
    ReadPngMetadata(data, size, png);
    Check(exif);
    Check(xmp);
    Check(png);
    return 0;
}
