// Our own reader of icon files (.ICO): the directory, then the one image it picks, a PNG (through
// the PNG decoder) or a DIB without file header whose height counts the colour rows and the mask
// rows. Every count, offset and size is checked against the file before it is used, and the pixel
// limit before any allocation.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "picture/codecs.h"
#include "picture/decoder_support.h"

namespace velmor {
namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr uint32_t kInfoHeaderSize = 40;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return static_cast<uint32_t>(U16(p)) | (static_cast<uint32_t>(U16(p + 2)) << 16); }

struct IconEntry {
    uint32_t width;   // 1 to 256, as the directory states it
    uint32_t height;
    uint16_t bits;
    uint32_t offset;
    uint32_t size;
};

// The best image of the icon: the largest, and among equally large ones the deepest colour; the
// earliest of full ties.
bool Better(const IconEntry& a, const IconEntry& b) {
    const uint64_t areaA = static_cast<uint64_t>(a.width) * a.height;
    const uint64_t areaB = static_cast<uint64_t>(b.width) * b.height;
    if (areaA != areaB) return areaA > areaB;
    return a.bits > b.bits;
}

// A DIB image of an icon: BITMAPINFOHEADER (or a later header of that family), a palette for up
// to 8 bits a pixel, the colour rows and the 1-bit mask rows, both bottom-up. Alpha in 32-bit
// images decides transparency when any pixel has some; otherwise the mask does.
Result<Bitmap24> DecodeIconDib(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits) {
    if (size < kInfoHeaderSize) return Error("icon image header is cut short");
    const uint32_t headerSize = U32(data);
    if (headerSize < kInfoHeaderSize || headerSize > size) return Error("icon image header has an unknown size");
    const int32_t width = static_cast<int32_t>(U32(data + 4));
    const int32_t doubleHeight = static_cast<int32_t>(U32(data + 8));
    const uint16_t bits = U16(data + 14);
    const uint32_t compression = U32(data + 16);
    const uint32_t colorsUsed = U32(data + 32);
    if (width <= 0 || doubleHeight < 2) return Error("icon image has no pixels");
    const int32_t height = doubleHeight / 2;
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > limits.maxPixels)
        return Error("picture too large: " + std::to_string(width) + " x " + std::to_string(height));
    if (compression != 0) return Error("compressed icon images are not supported");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return Error("icon image with " + std::to_string(bits) + " bits per pixel is not supported");

    uint64_t paletteCount = bits <= 8 ? (1u << bits) : 0;
    if (colorsUsed != 0 && colorsUsed < paletteCount) paletteCount = colorsUsed;
    const uint64_t colourStride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    const uint64_t maskStride = (static_cast<uint64_t>(width) + 31) / 32 * 4;
    const uint64_t colourAt = headerSize + paletteCount * 4;
    const uint64_t maskAt = colourAt + colourStride * height;
    if (maskAt > size) return Error("icon image is cut short");
    // 32-bit images carry their transparency in alpha; some writers leave the mask out.
    const bool hasMask = maskAt + maskStride * height <= size;
    if (!hasMask && bits != 32) return Error("icon mask is cut short");

    bool useAlpha = false;
    if (bits == 32)
        for (int32_t y = 0; y < height && !useAlpha; ++y) {
            const uint8_t* row = data + colourAt + colourStride * y;
            for (int32_t x = 0; x < width; ++x)
                if (row[4 * x + 3] != 0) {
                    useAlpha = true;
                    break;
                }
        }

    Bitmap24 out(width, height);
    if (out.Empty()) return Error("out of memory for the picture");
    const uint8_t* palette = data + headerSize;
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * 4);
    const AlphaFlattener flattener(color);
    for (int32_t y = 0; y < height; ++y) {
        const int32_t stored = height - 1 - y;  // rows are stored bottom-up
        const uint8_t* row = data + colourAt + colourStride * stored;
        const uint8_t* mask = hasMask ? data + maskAt + maskStride * stored : nullptr;
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &bgra[4 * static_cast<size_t>(x)];
            if (bits <= 8) {
                const uint64_t bit = static_cast<uint64_t>(x) * bits;
                const uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index < paletteCount) {
                    std::memcpy(p, palette + 4 * index, 3);
                } else {
                    p[0] = p[1] = p[2] = 0;  // an index beyond the palette shows black
                }
            } else {
                std::memcpy(p, row + static_cast<size_t>(x) * (bits / 8), 3);
            }
            if (useAlpha) {
                p[3] = row[4 * x + 3];
            } else {
                const bool masked = mask != nullptr && ((mask[x / 8] >> (7 - x % 8)) & 1) != 0;
                p[3] = masked ? 0 : 255;
            }
        }
        flattener.Row(bgra.data(), width, out.Row(y));
    }
    return out;
}

Result<Bitmap24> Decode(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits) {
    if (size < kDirectorySize || U16(data) != 0 || (U16(data + 2) != 1 && U16(data + 2) != 2))
        return Error("not an icon file");
    const size_t count = U16(data + 4);
    if (count == 0) return Error("the icon holds no image");
    if (count > (size - kDirectorySize) / kEntrySize) return Error("the icon directory is cut short");
    bool found = false;
    IconEntry best{};
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + kDirectorySize + i * kEntrySize;
        const IconEntry entry{e[0] == 0 ? 256u : e[0], e[1] == 0 ? 256u : e[1], U16(e + 6), U32(e + 12), U32(e + 8)};
        // A file cut short leaves its last images outside; it is skipped like any truncated picture.
        if (entry.size == 0 || entry.offset > size || entry.size > size - entry.offset)
            return Error("an image of the icon lies outside the file");
        if (!found || Better(entry, best)) best = entry;
        found = true;
    }
    const uint8_t* image = data + best.offset;
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (best.size >= 8 && std::memcmp(image, kPngSignature, 8) == 0) return DecodePng(image, best.size, color, limits);
    return DecodeIconDib(image, best.size, color, limits);
}

}  // namespace

Result<Bitmap24> DecodeIco(const uint8_t* data, size_t size, ColorRef color, const PictureLimits& limits) {
    return DecodeOrOutOfMemory([&] { return Decode(data, size, color, limits); });
}

Result<PictureProbe> ProbeIco(const uint8_t* data, size_t size) {
    if (size < kDirectorySize || U16(data) != 0 || (U16(data + 2) != 1 && U16(data + 2) != 2))
        return Error("not an icon file");
    const size_t count = U16(data + 4);
    if (count == 0) return Error("the icon holds no image");
    if (count > (size - kDirectorySize) / kEntrySize) return Error("the icon directory is cut short");
    // The directory's entry for the image the decoder picks; an icon records no orientation.
    IconEntry best{};
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + kDirectorySize + i * kEntrySize;
        const IconEntry entry{e[0] == 0 ? 256u : e[0], e[1] == 0 ? 256u : e[1], U16(e + 6), U32(e + 12), U32(e + 8)};
        if (i == 0 || Better(entry, best)) best = entry;
    }
    return PictureProbe{PictureSize{static_cast<int32_t>(best.width), static_cast<int32_t>(best.height)},
                        kOrientationUpright};
}

}  // namespace velmor
