/*
 * Walks a JPEG's marker segments up to the scan and follows the TIFF directories of an Exif
 * segment to the preview's bytes. FindJpegExifPreview checks each segment's bounds before handing
 * its payload to ReadJpegSegment or, past a six-byte prefix, to FindExifPreview. Offsets found
 * there count from the TIFF header, and the answer is valid only while the caller's buffer lives.
 */
#include "picture/exif_preview.h"

#include <cstring>

#include "picture/tiff_block.h"

namespace velmor {
namespace {

constexpr uint16_t kTagJpegInterchangeFormat = 0x0201;
constexpr uint16_t kTagJpegInterchangeFormatLength = 0x0202;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

}  // namespace

std::optional<ByteRange> FindExifPreview(const uint8_t* tiff, size_t size) {
    TiffBlock block(tiff, size);
    uint32_t ifd0 = 0, ifd1 = 0;
    if (!block.Open(ifd0) || !block.NextDirectory(ifd0, ifd1) || ifd1 == 0 || ifd1 == ifd0) return std::nullopt;
    // One directory is visited after IFD0 and no chain beyond it is followed.
    bool haveOffset = false, haveLength = false;
    uint32_t offset = 0, length = 0;
    block.ForEachEntry(ifd1, [&](const TiffBlock::Entry& e) {
        if (e.count != 1 || (e.type != kTypeLong && e.type != kTypeShort)) return;
        const uint32_t value = e.type == kTypeLong ? block.ValueU32(e) : block.ValueU16(e);
        if (e.tag == kTagJpegInterchangeFormat) {
            offset = value;
            haveOffset = true;
        } else if (e.tag == kTagJpegInterchangeFormatLength) {
            length = value;
            haveLength = true;
        }
    });
    // The offset is tested first so that size - offset cannot wrap: with size 1000 and offset 900,
    // a length of 100 passes and 101 is refused.
    if (!haveOffset || !haveLength || length == 0 || offset >= size || length > size - offset) return std::nullopt;
    return ByteRange{tiff + offset, length};
}

std::optional<ByteRange> FindJpegExifPreview(const uint8_t* file, size_t size, PictureMetadata* metadata) {
    if (size < 4 || file[0] != 0xFF || file[1] != 0xD8) return std::nullopt;
    static const char kExif[] = "Exif";  // and its NUL, then a pad byte
    std::optional<ByteRange> preview;
    size_t at = 2;
    // Each step moves at least two bytes on, and the walk ends at the scan or the file's end.
    for (;;) {
        while (at + 1 < size && file[at] == 0xFF && file[at + 1] == 0xFF) ++at;  // fill bytes
        if (at + 4 > size || file[at] != 0xFF) return preview;
        const int marker = file[at + 1];
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9 || marker == 0xDA) return preview;
        const size_t length = (static_cast<size_t>(file[at]) << 8) | file[at + 1];
        // The length counts its own two bytes, so a value below 2 would make payloadSize wrap.
        if (length < 2 || length > size - at) return preview;
        const uint8_t* payload = file + at + 2;
        const size_t payloadSize = length - 2;
        if (metadata) ReadJpegSegment(marker, payload, payloadSize, *metadata);
        // Five bytes are compared, the NUL included; the sixth is skipped unchecked.
        if (!preview && marker == 0xE1 && payloadSize >= 6 && std::memcmp(payload, kExif, sizeof kExif) == 0)
            preview = FindExifPreview(payload + 6, payloadSize - 6);
        // With metadata to fill, the walk goes on so that later segments are read too.
        if (preview && !metadata) return preview;
        at += length;
    }
}

}  // namespace velmor
