/*
 * Turns the bytes of a bitmap file into a Bitmap24, or reads just its size. DecodeBmp wraps
 * Decode, which works in a fixed order: header fields, pixel limit, depth and compression, channel
 * masks, palette, pixel offset, then the pixels. Later reads lean on bounds settled by earlier
 * checks, so the order matters. Run-length data goes to DecodeRle, which tests its input as it
 * advances; the other layouts share one row loop whose input length is proved beforehand. ProbeBmp
 * parses the size fields separately, so a change to how they are read belongs in both places.
 */
#include "picture/codecs.h"

#include <array>
#include <new>
#include <string>

namespace velmor {
namespace {

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitfields = 3;
constexpr uint32_t kAlphaBitfields = 6;

// Little-endian whatever the host's byte order or the pointer's alignment: bytes 2C 01 give 300.
// The caller must have checked that the bytes exist.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    // Widened before the shift, because a top byte of 0x80 or more would overflow a signed int
    // when moved up by 24.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// One channel of a BI_BITFIELDS pixel: the mask's bits moved down and widened or narrowed to 8 bits.
// Narrow channels widen by repeating their bits, as GDI does, so a 5-bit 31 reads 255 and a 6-bit
// 51 reads 207.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m) : mask(m) {
        // Without this return the search for the lowest set bit would never find one. Leaving bits
        // at 0 makes Read answer 0 for the channel.
        if (m == 0) return;
        while (((m >> shift) & 1u) == 0) ++shift;
        int top = 31;
        while (((m >> top) & 1u) == 0) --top;
        // The span from the lowest to the highest set bit: 0x03E0 has shift 5 and top 9, so 5
        // bits.
        bits = top - shift + 1;
    }
    uint8_t Read(uint32_t pixel) const {
        if (bits == 0) return 0;
        uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
        uint32_t out = 0;
        int filled = 0;
        // Copies of v are appended until at least 8 bits are filled, then the surplus is shifted
        // out. A 5-bit 16 becomes 528 over 10 bits, and 528 >> 2 is 132.
        for (; filled < 8; filled += bits) out = (out << bits) | v;
        return static_cast<uint8_t>(out >> (filled - 8));
    }
};

struct Palette {
    // B, G, R per entry; indices the file does not define read black, as GDI shows them.
    std::array<std::array<uint8_t, 3>, 256> entries{};
    // The mask keeps the index inside the 256 entries. The pointer lives only as long as the
    // palette.
    const uint8_t* At(uint32_t index) const { return entries[index & 0xFF].data(); }
};

// Does no bounds check of its own: x and y must already lie inside the bitmap.
void PutPixel(Bitmap24& out, int32_t x, int32_t y, const uint8_t* bgr) {
    uint8_t* p = out.Row(y) + 3 * static_cast<size_t>(x);
    p[0] = bgr[0];
    p[1] = bgr[1];
    p[2] = bgr[2];
}

// Run-length streams: pairs (count, value) and escapes 0/0 end of line, 0/1 end of bitmap,
// 0/2 delta, 0/n an absolute run of n pixels padded to a 16-bit boundary. Rows count from the
// bottom; pixels outside the bitmap are dropped, and every step consumes input, so no stream hangs.
Status DecodeRle(const uint8_t* data, size_t size, size_t offset, bool four, bool topDown, const Palette& palette,
                 Bitmap24& out) {
    const int64_t w = out.Width();
    const int64_t h = out.Height();
    int64_t x = 0;
    int64_t y = 0;
    // p never passes size: the caller hands in an offset below size, and each advance follows a
    // check of the bytes left. That keeps the unsigned size - p from wrapping.
    size_t p = offset;
    auto put = [&](int64_t px, uint32_t index) {
        if (px < w && y < h) PutPixel(out, static_cast<int32_t>(px), static_cast<int32_t>(topDown ? y : h - 1 - y),
                                      palette.At(index));
    };
    // Ends without an end-of-bitmap escape once y reaches h, through an end of line or a delta.
    // Filling the last row is not enough, since a run never moves y; one more escape must follow.
    while (y < h) {
        if (size - p < 2) return Error("BMP run-length data ends early");
        uint32_t count = data[p];
        uint32_t value = data[p + 1];
        p += 2;
        if (count > 0) {
            // In 4-bit streams the two halves of value alternate, high half first: count 3 with
            // value 0x12 paints 1, 2, 1. The loop stops at the right edge, yet x advances by the
            // full count below, so the rest of the row is dropped instead of wrapping.
            for (uint32_t i = 0; i < count && x + i < w; ++i)
                put(x + i, four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            x += count;
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return Status();
        } else if (value == 2) {
            if (size - p < 2) return Error("BMP run-length data ends early");
            x += data[p];
            y += data[p + 1];
            p += 2;
        } else {
            size_t bytes = four ? (value + 1) / 2 : value;
            // Five 4-bit pixels take 3 bytes, padded to 4. Only the 3 are required, so a stream
            // whose final pad byte is missing is still read.
            size_t padded = (bytes + 1) & ~static_cast<size_t>(1);
            if (size - p < bytes) return Error("BMP run-length data ends early");
            for (uint32_t i = 0; i < value && x + i < w; ++i) {
                uint32_t index = four ? ((i & 1) ? (data[p + i / 2] & 0x0F) : (data[p + i / 2] >> 4)) : data[p + i];
                put(x + i, index);
            }
            x += value;
            p += (size - p < padded) ? bytes : padded;
        }
    }
    return Status();
}

Result<Bitmap24> Decode(const uint8_t* data, size_t size, uint64_t maxPixels) {
    if (size < 18) return Error("BMP file too short");
    if (data[0] != 'B' || data[1] != 'M') return Error("not a BMP file");
    const uint32_t offBits = U32(data + 10);
    const uint32_t headerSize = U32(data + 14);
    // The subtraction cannot wrap, as size is at least 18 here. From now on the whole declared
    // header lies in the file, and fields need checking only against headerSize.
    if (headerSize < 12 || headerSize > size - 14) return Error("BMP header size " + std::to_string(headerSize) + " does not fit");
    const uint8_t* h = data + 14;

    // 64 bits wide so that negating the lowest 32-bit height, -2147483648, does not overflow.
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bpp = 0;
    uint32_t compression = kRgb;
    uint32_t colorsUsed = 0;
    size_t entrySize = 4;
    bool topDown = false;
    const bool core = headerSize == 12;
    // Any length other than 12 and the listed Windows ones counts as OS/2 2.x, which decides how
    // compression 3 is understood below.
    const bool os2v2 = !core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
                       headerSize != 124;
    if (core) {
        width = U16(h + 4);
        height = U16(h + 6);
        bpp = U16(h + 10);
        entrySize = 3;
    } else {
        // Lengths 13 to 15 end before the bit depth, which fills bytes 14 and 15 of the header.
        if (headerSize < 16) return Error("BMP header size " + std::to_string(headerSize) + " is unknown");
        width = static_cast<int32_t>(U32(h + 4));
        height = static_cast<int32_t>(U32(h + 8));
        bpp = U16(h + 14);
        // Shorter headers are allowed to omit these fields; the defaults then mean uncompressed
        // and a full palette.
        if (headerSize >= 20) compression = U32(h + 16);
        if (headerSize >= 36) colorsUsed = U32(h + 32);
        if (height < 0) {
            topDown = true;
            height = -height;
        }
        // OS/2 2.x numbers its own compressions: 3 is Huffman 1D there, not bit fields.
        if (os2v2 && compression == 3) return Error("OS/2 Huffman-compressed BMP is not supported");
        if (os2v2 && compression == 4) return Error("OS/2 RLE24 BMP is not supported");
    }
    if (width <= 0 || height <= 0) return Error("BMP has no pixels");
    // Both factors are positive and at most 2^31, so the 64-bit product cannot wrap past the
    // limit.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > maxPixels)
        return Error("picture too large: " + std::to_string(width) + " x " + std::to_string(height));

    const bool fields = compression == kBitfields || compression == kAlphaBitfields;
    bool valid = false;
    switch (bpp) {
        case 1: valid = compression == kRgb; break;
        case 4: valid = compression == kRgb || compression == kRle4; break;
        case 8: valid = compression == kRgb || compression == kRle8; break;
        case 16:
        case 32: valid = compression == kRgb || fields; break;
        case 24: valid = compression == kRgb; break;
        default: break;
    }
    if (!valid)
        return Error("BMP with " + std::to_string(bpp) + " bits per pixel and compression " +
                     std::to_string(compression) + " is not supported");

    // Bit-field masks sit inside V2 and later headers, or follow a 40-byte header.
    size_t paletteOffset = 14 + headerSize;
    uint32_t masks[3] = {0, 0, 0};
    // Default layouts for uncompressed pixels, 5-5-5 and 8-8-8, replaced below when the file
    // brings its own masks. Order is red, green, blue.
    if (bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    if (fields) {
        const uint8_t* m = nullptr;
        if (headerSize >= 52) {
            m = h + 40;
        } else {
            // The alpha variant stores a fourth mask. It is stepped over but not read, so that
            // paletteOffset lands behind it.
            size_t extra = compression == kAlphaBitfields ? 16 : 12;
            if (size - paletteOffset < extra) return Error("BMP bit-field masks are missing");
            m = data + paletteOffset;
            paletteOffset += extra;
        }
        for (int i = 0; i < 3; ++i) masks[i] = U32(m + 4 * i);
    }

    Palette palette;
    if (bpp <= 8) {
        uint64_t count = 1u << bpp;
        if (colorsUsed != 0 && colorsUsed < count) count = colorsUsed;
        // A palette that runs into the pixels or past the end of the file is read as far as it goes.
        size_t limit = size;
        // With a 40-byte header the palette starts at 54; pixels at 118 leave 64 bytes, so 16
        // four-byte entries are read even if 256 are declared.
        if (offBits > paletteOffset && offBits < size) limit = offBits;
        for (uint64_t i = 0; i < count && paletteOffset + (i + 1) * entrySize <= limit; ++i) {
            const uint8_t* e = data + paletteOffset + i * entrySize;
            palette.entries[i] = {e[0], e[1], e[2]};
        }
    }

    // Measured against the end of the headers and masks, not of the palette, so pixels may begin
    // before a full palette would end.
    if (offBits < paletteOffset || offBits >= size) return Error("BMP pixel data offset " + std::to_string(offBits) + " is outside the file");
    // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, giving a stride of 12 while
    // lastRow is 9.
    const uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
    const bool rle = compression == kRle4 || compression == kRle8;
    if (!rle) {
        // The last row may lack its padding; everything before it must be there.
        uint64_t lastRow = (static_cast<uint64_t>(width) * bpp + 7) / 8;
        const uint64_t room = size - offBits;
        // Dividing the room avoids multiplying height by stride. Two such rows need 12 + 9 = 21
        // bytes.
        if (lastRow > room || static_cast<uint64_t>(height - 1) > (room - lastRow) / stride)
            return Error("BMP pixel data is truncated");
    }

    Bitmap24 out(static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (out.Empty()) return Error("out of memory for the picture");
    if (rle) {
        Status s = DecodeRle(data, size, offBits, compression == kRle4, topDown, palette, out);
        if (!s) return Error(s.error());
        return out;
    }

    const Channel red(masks[0]);
    const Channel green(masks[1]);
    const Channel blue(masks[2]);
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* src = data + offBits + static_cast<size_t>(y) * stride;
        // src follows file order; only the destination row is flipped for bottom-up files.
        uint8_t* dst = out.Row(static_cast<int32_t>(topDown ? y : height - 1 - y));
        for (int64_t x = 0; x < width; ++x, dst += 3) {
            switch (bpp) {
                case 1:
                case 4:
                case 8: {
                    uint64_t bit = static_cast<uint64_t>(x) * bpp;
                    uint32_t byte = src[bit / 8];
                    // Leftmost pixels sit in the high bits. At 4 bits, x = 3 starts at bit 12:
                    // byte 1, shift 8 - 4 - 4 = 0, the low half.
                    uint32_t index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                    const uint8_t* c = palette.At(index);
                    dst[0] = c[0];
                    dst[1] = c[1];
                    dst[2] = c[2];
                    break;
                }
                case 24:
                    dst[0] = src[3 * x];
                    dst[1] = src[3 * x + 1];
                    dst[2] = src[3 * x + 2];
                    break;
                default: {
                    uint32_t px = bpp == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
                    dst[0] = blue.Read(px);
                    dst[1] = green.Read(px);
                    dst[2] = red.Read(px);
                    break;
                }
            }
        }
    }
    return out;
}

}  // namespace

Result<Bitmap24> DecodeBmp(const uint8_t* data, size_t size, uint64_t maxPixels) {
    // A failed allocation inside Decode reaches the caller as an error result, not as an
    // exception.
    try {
        return Decode(data, size, maxPixels);
    } catch (const std::bad_alloc&) {
        return Error("out of memory for the picture");
    }
}

// Looks at the signature and size fields only. Depth, compression and pixel data go unchecked, so
// a successful probe does not promise that DecodeBmp accepts the file.
Result<PictureProbe> ProbeBmp(const uint8_t* data, size_t size) {
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return Error("not a BMP file");
    if (size < 14 + 4) return Error("damaged BMP: its headers are cut short");
    const uint32_t headerSize = U32(data + 14);
    int64_t width = 0, height = 0;
    if (headerSize == 12) {
        // The OS/2 core header: 16-bit unsigned sizes.
        if (size < 14 + 12) return Error("damaged BMP: its headers are cut short");
        width = U16(data + 18);
        height = U16(data + 20);
    } else if (headerSize >= 16) {
        if (size < 14 + 12) return Error("damaged BMP: its headers are cut short");
        width = static_cast<int32_t>(U32(data + 18));
        // A negative height stores the rows top-down.
        height = static_cast<int32_t>(U32(data + 22));
        if (height < 0) height = -height;
    } else {
        return Error("damaged BMP: unknown header size " + std::to_string(headerSize));
    }
    // The upper bound catches a stored height of -2147483648, whose negation no longer fits the
    // 32-bit result.
    if (width <= 0 || height <= 0 || height > INT32_MAX) return Error("damaged BMP: the header gives no size");
    return PictureProbe{PictureSize{static_cast<int32_t>(width), static_cast<int32_t>(height)}, kOrientationUpright};
}

}  // namespace velmor
