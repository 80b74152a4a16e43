#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/codecs.h"

namespace velmor {
namespace {

// Describes a BMP file; MakeBmp lays it out byte by byte, so each case below shows exactly what the
// reader meets.
struct BmpLayout {
    uint32_t headerSize;
    int32_t width;
    int32_t height;  // negative: rows stored top-down
    uint16_t bpp;
    uint32_t compression;
    std::vector<uint32_t> palette;  // 0xRRGGBB
    std::vector<uint32_t> masks;    // red, green, blue: after a 40-byte header, inside a larger one
    std::vector<uint8_t> pixels;    // as stored
    uint32_t colorsUsed = 0;
};

void Put(std::vector<uint8_t>& out, size_t at, uint32_t v, int bytes) {
    if (out.size() < at + bytes) out.resize(at + bytes);
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> MakeBmp(const BmpLayout& s) {
    std::vector<uint8_t> out(14 + s.headerSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put(out, 14, s.headerSize, 4);
    if (s.headerSize == 12) {
        Put(out, 18, static_cast<uint32_t>(s.width), 2);
        Put(out, 20, static_cast<uint32_t>(s.height), 2);
        Put(out, 22, 1, 2);
        Put(out, 24, s.bpp, 2);
    } else {
        Put(out, 18, static_cast<uint32_t>(s.width), 4);
        Put(out, 22, static_cast<uint32_t>(s.height), 4);
        Put(out, 26, 1, 2);
        Put(out, 28, s.bpp, 2);
        Put(out, 30, s.compression, 4);
        Put(out, 46, s.colorsUsed, 4);
        for (size_t i = 0; i < s.masks.size(); ++i) {
            if (s.headerSize >= 52) Put(out, 54 + 4 * i, s.masks[i], 4);
            else Put(out, out.size(), s.masks[i], 4);
        }
    }
    for (uint32_t c : s.palette) {
        size_t at = out.size();
        Put(out, at, c & 0xFFFFFF, s.headerSize == 12 ? 3 : 4);
    }
    Put(out, 10, static_cast<uint32_t>(out.size()), 4);
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
    Put(out, 2, static_cast<uint32_t>(out.size()), 4);
    return out;
}

// Pixels as 0xRRGGBB, the top row first.
std::vector<uint32_t> PixelsOf(const Bitmap24& b) {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x) {
            ColorRef c = b.Pixel(x, y);
            out.push_back((RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c));
        }
    return out;
}

struct DecodeCase {
    const char* name;
    BmpLayout layout;
    std::vector<uint32_t> expected;
};

TEST(BmpReader, DecodesEveryCommonVariant) {
    const uint32_t c1 = 0x102030, c2 = 0x405060, c3 = 0x708090;
    const DecodeCase cases[] = {
        // rows stored bottom-up, each padded to 4 bytes
        {"24-bit bottom-up", {40, 2, 2, 24, 0, {}, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}},
         {0x090807, 0x0C0B0A, 0x030201, 0x060504}},
        // a negative height stores the top row first
        {"24-bit top-down", {40, 2, -2, 24, 0, {}, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}},
         {0x030201, 0x060504, 0x090807, 0x0C0B0A}},
        // the most significant bit is the leftmost pixel
        {"1-bit palette", {40, 3, 2, 1, 0, {c1, c2}, {}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0}},
         {c1, c2, c1, c2, c1, c2}},
        {"4-bit palette", {40, 3, 1, 4, 0, {0, c1, c2, c3}, {}, {0x12, 0x30, 0, 0}}, {c1, c2, c3}},
        // an index beyond the colours the file defines reads black
        {"8-bit index past the palette", {40, 2, 1, 8, 0, {c1, c2}, {}, {1, 5, 0, 0}, 2}, {c2, 0}},
        // 5-5-5 by default; a 5-bit 31 widens to 255 and a 5-bit 1 to 8
        {"16-bit 5-5-5", {40, 3, 1, 16, 0, {}, {}, {0x00, 0x7C, 0x1F, 0x00, 0x21, 0x04, 0, 0}},
         {0xFF0000, 0x0000FF, 0x080808}},
        // 5-6-5 through masks after a 40-byte header; 6 bits widen by repeating them (51 reads 207)
        {"16-bit 5-6-5 bit fields",
         {40, 4, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0xE0, 0x07, 0x20, 0x00, 0x60, 0x06}},
         {0xFF0000, 0x00FF00, 0x000400, 0x00CF00}},
        // B, G, R and an unused byte
        {"32-bit", {40, 2, 1, 32, 0, {}, {}, {1, 2, 3, 99, 4, 5, 6, 99}}, {0x030201, 0x060504}},
        // masks inside a V5 header, red in the lowest byte
        {"32-bit V5 bit fields", {124, 1, 1, 32, 3, {}, {0x000000FF, 0x0000FF00, 0x00FF0000}, {1, 2, 3, 4}}, {0x010203}},
        // run of 2, absolute run of 3 (the third pixel falls off the row), end of line, delta (1, 1),
        // run of 1, end of bitmap; pixels never written stay black
        {"RLE8 runs, delta and clipping",
         {40, 4, 3, 8, 1, {0, c1, c2, c3}, {}, {2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 1, 1, 1, 2, 0, 1}},
         {0, c2, 0, 0, 0, 0, 0, 0, c1, c1, c2, c3}},
        // a run alternates its two nibbles; an absolute run of 3 takes 2 bytes
        {"RLE4", {40, 5, 1, 4, 2, {0, c1, c2, c3}, {}, {2, 0x12, 0, 3, 0x31, 0x20, 0, 1}}, {c1, c2, c3, c1, c2}},
        // OS/2 1.x: 16-bit sizes and 3-byte palette entries
        {"OS/2 core header", {12, 2, 1, 8, 0, {c1, c2}, {}, {1, 0, 0, 0}}, {c2, c1}},
        // OS/2 2.x: a 64-byte header with the fields of BITMAPINFOHEADER first
        {"OS/2 2.x header", {64, 1, 1, 24, 0, {}, {}, {1, 2, 3, 0}}, {0x030201}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> file = MakeBmp(c.layout);
        Result<Bitmap24> r = DecodeBmp(file.data(), file.size(), 1000);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error();
        EXPECT_EQ(PixelsOf(*r), c.expected) << c.name;
    }
}

struct FailCase {
    const char* name;
    std::vector<uint8_t> file;
    uint64_t maxPixels;
};

TEST(BmpReader, RefusesFilesItCannotTrust) {
    const std::vector<uint8_t> good = MakeBmp({40, 2, 2, 24, 0, {}, {}, std::vector<uint8_t>(16, 1)});
    std::vector<uint8_t> farOffset = good;
    farOffset[10] = 0xFF;
    farOffset[11] = 0xFF;
    std::vector<uint8_t> hugeHeader = good;
    hugeHeader[14] = 0xC8;
    const FailCase cases[] = {
        {"pixel data cut short", std::vector<uint8_t>(good.begin(), good.end() - 9), 1000},
        {"more pixels than allowed", good, 3},
        {"pixel offset past the end", farOffset, 1000},
        {"header larger than the file", hugeHeader, 1000},
        {"embedded JPEG", MakeBmp({40, 1, 1, 24, 4, {}, {}, {0, 0, 0, 0}}), 1000},
        {"2 bits per pixel", MakeBmp({40, 1, 1, 2, 0, {0, 0, 0, 0}, {}, {0, 0, 0, 0}}), 1000},
        {"no width", MakeBmp({40, 0, 1, 24, 0, {}, {}, {0, 0, 0, 0}}), 1000},
        // the stream ends before the end-of-bitmap escape and before the last row
        {"RLE8 cut short", MakeBmp({40, 2, 2, 8, 1, {0, 0x102030}, {}, {2, 1}}), 1000},
        {"not a bitmap", {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1000},
    };
    for (const auto& c : cases) {
        Result<Bitmap24> r = DecodeBmp(c.file.data(), c.file.size(), c.maxPixels);
        EXPECT_FALSE(r.ok()) << c.name;
    }
}

TEST(BmpReader, GiantSizesAreRefusedBeforeAllocating) {
    // 65535 x 65535 at 24 bits would need 12 GB; the limit stops it with the size in the message.
    std::vector<uint8_t> file = MakeBmp({40, 65535, 65535, 24, 0, {}, {}, {0, 0, 0, 0}});
    Result<Bitmap24> r = DecodeBmp(file.data(), file.size(), 100'000'000);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "picture too large: 65535 x 65535");
}

TEST(BmpWriter, WritesWhatTheReaderReadsBack) {
    Bitmap24 b(5, 3);  // 15 bytes a row: one byte of padding
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) b.SetPixel(x, y, MakeColorRef(x * 40, y * 80, 7));
    std::string file = EncodeBmp(b);
    ASSERT_EQ(file.size(), 54u + 16u * 3u);
    Result<Bitmap24> back = DecodeBmp(reinterpret_cast<const uint8_t*>(file.data()), file.size(), 1000);
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, b);
}

}  // namespace
}  // namespace velmor
