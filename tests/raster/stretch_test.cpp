// StretchCopy and DrawBitmap: StretchBlt's COLORONCOLOR pixel mapping (rows taken from GDI runs of
// the same copies), clipping to the bitmap and to a region, mirroring and copies within one bitmap.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "raster/stretch.h"

namespace velmor {
namespace {

// A bitmap of one row whose pixel x holds the value x + 1 (0 means "not written").
Bitmap24 NumberedRow(int32_t width) {
    Bitmap24 b(width, 1);
    for (int32_t x = 0; x < width; ++x) b.SetPixel(x, 0, static_cast<ColorRef>(x + 1));
    return b;
}

// The source column each destination pixel shows, -1 where nothing was drawn.
std::vector<int> SourceColumns(const Bitmap24& row) {
    std::vector<int> out;
    for (int32_t x = 0; x < row.Width(); ++x) out.push_back(static_cast<int>(row.Pixel(x, 0)) - 1);
    return out;
}

struct AxisCase {
    int dstWidth, srcWidth;
    int dx, dw, sx, sw;
    std::vector<int> expected;
};

// Each row is a one-line StretchBlt whose result GDI produced.
const AxisCase kAxisCases[] = {
    {10, 10, 0, 10, 0, 2, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},        // enlarge 2 -> 10
    {10, 10, 0, 7, 0, 3, {0, 0, 1, 1, 1, 2, 2, -1, -1, -1}},      // enlarge 3 -> 7
    {10, 4, 0, 10, 0, 4, {0, 0, 0, 1, 1, 2, 2, 2, 3, 3}},         // exact halves go to the lower pixel
    {3, 2, 0, 3, 0, 2, {0, 0, 1}},                                // 2 -> 3, a tie at the middle
    {10, 10, 0, 2, 0, 10, {4, 9, -1, -1, -1, -1, -1, -1, -1, -1}},  // shrink: the last pixel of a run wins
    {10, 10, 0, 3, 0, 10, {2, 6, 9, -1, -1, -1, -1, -1, -1, -1}},   // shrink 10 -> 3
    {5, 20, 0, 5, 0, 20, {3, 7, 11, 15, 19}},                     // shrink 20 -> 5
    {10, 10, 9, -10, 0, 10, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},       // mirrored destination
    {10, 10, 0, 10, 9, -10, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},       // mirrored source
    {20, 4, -3, 10, 0, 4, {1, 1, 2, 2, 2, 3, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},  // cut on the left
    {10, 4, 4, 10, 0, 4, {-1, -1, -1, -1, 0, 0, 0, 1, 1, 2}},     // cut on the right
    {5, 20, -2, 5, 0, 20, {11, 15, 19, -1, -1}},                  // shrinking, cut on the left
    {10, 4, 0, 10, -1, 4, {-1, -1, -1, 0, 0, 1, 1, 1, 2, 2}},     // source starts left of its bitmap
    {10, 4, 0, 10, -1, 6, {-1, -1, 0, 1, 1, 2, 2, 3, -1, -1}},    // source cut on both sides
    {12, 8, 0, 3, -4, 16, {0, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1}},  // shrinking: last visible source pixel
    {12, 8, 0, 3, 4, 16, {7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},  // a run wholly outside draws nothing
    {12, 8, 0, 8, 9, -8, {7, 6, 5, 4, 3, 2, -1, -1, -1, -1, -1, -1}},  // mirrored source cut: not flipped into place
    {12, 8, 0, 8, 8, -8, {-1, 7, 6, 5, 4, 3, 2, 1, -1, -1, -1, -1}},  // cut by one column: flipped as usual
    {12, 8, 0, 8, 6, -8, {-1, 6, 5, 4, 3, 2, 1, 0, -1, -1, -1, -1}},  // mirrored source cut on the left
    {12, 8, 11, -8, 2, 8, {-1, -1, -1, -1, 7, 6, 5, 4, 3, 2, -1, -1}},  // mirrored destination, source cut
    {12, 8, 11, -12, 2, 8, {7, 6, 6, 5, 4, 4, 3, 2, 2, -1, -1, -1}},  // the same, enlarging
    {12, 8, 0, 12, 9, -8, {7, 7, 6, 5, 5, 4, 3, 3, 2, -1, -1, -1}},  // mirrored source, enlarging and cut
    {12, 8, 11, -12, -1, 8, {-1, 6, 5, 5, 4, 3, 3, 2, 1, 1, 0, -1}},  // mirrored destination, source cut left
    {12, 8, 11, -12, -2, 8, {-1, -1, -1, 5, 4, 4, 3, 2, 2, 1, 0, 0}},  // mirrored destination, cut two columns
    {1, 20, 0, 1, 0, 16, {14}},                                   // one column: the last source pixel is left out
    {1, 10, 0, 1, -4, 5, {-1}},                                   // ... so a run of only that pixel draws nothing
    {1, 10, 0, 1, 0, 16, {9}},                                    // ... the last visible one otherwise
    {3, 10, 1, -1, 0, 10, {-1, 9, -1}},                           // one mirrored column keeps the last pixel
    {3, 10, 1, 1, 9, -10, {-1, 0, -1}},                           // so does a mirrored source
};

TEST(StretchCopyTest, MapsColumnsLikeStretchBlt) {
    for (const AxisCase& c : kAxisCases) {
        Bitmap24 src = NumberedRow(c.srcWidth);
        Bitmap24 dst(c.dstWidth, 1);
        StretchCopy(dst, c.dx, 0, c.dw, 1, src, c.sx, 0, c.sw, 1);
        EXPECT_EQ(SourceColumns(dst), c.expected)
            << "dst " << c.dstWidth << " src " << c.srcWidth << " (" << c.dx << ", " << c.dw << ") <- (" << c.sx
            << ", " << c.sw << ")";
    }
}

// A bitmap whose every pixel has its own colour, so a pixel taken from the wrong place shows.
Bitmap24 Pattern(int32_t width, int32_t height, uint8_t tag) {
    Bitmap24 b(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            b.SetPixel(x, y, MakeColorRef(static_cast<uint8_t>(x), static_cast<uint8_t>(y), tag));
    return b;
}

TEST(StretchCopyTest, ShrunkRowsKeepTheFirstRowOfARun) {
    // Columns keep the last pixel of a run, rows the first: 4 x 4 onto 2 x 2.
    Bitmap24 src = Pattern(4, 4, 0);
    Bitmap24 dst(2, 2);
    StretchCopy(dst, 0, 0, 2, 2, src, 0, 0, 4, 4);
    EXPECT_EQ(dst.Pixel(0, 0), src.Pixel(1, 0));
    EXPECT_EQ(dst.Pixel(1, 0), src.Pixel(3, 0));
    EXPECT_EQ(dst.Pixel(0, 1), src.Pixel(1, 2));
    EXPECT_EQ(dst.Pixel(1, 1), src.Pixel(3, 2));
}

struct Copy {
    int32_t dx, dy, dw, dh, sx, sy, sw, sh;
};

Copy RandomCopy(std::mt19937& engine, int32_t w, int32_t h) {
    auto between = [&engine](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(engine); };
    auto extent = [&between](int32_t size) {
        int32_t e = 0;
        while (e == 0) e = between(-2 * size, 2 * size);
        return e;
    };
    return Copy{between(-w, 2 * w), between(-h, 2 * h), extent(w), extent(h),
                between(-w / 2, w),  between(-h / 2, h), extent(w), extent(h)};
}

TEST(StretchCopyTest, ClipRegionOnlyMasksTheUnclippedCopy) {
    std::mt19937 engine(11);
    for (int i = 0; i < 500; ++i) {
        Bitmap24 src = Pattern(37, 29, 1);
        Bitmap24 before = Pattern(41, 31, 2);
        Copy c = RandomCopy(engine, 41, 31);
        std::vector<Rect> rects;
        for (int k = 0; k < 20; ++k) {
            int32_t l = static_cast<int32_t>(engine() % 50) - 5, t = static_cast<int32_t>(engine() % 40) - 5;
            rects.push_back(Rect{l, t, l + static_cast<int32_t>(engine() % 12), t + static_cast<int32_t>(engine() % 9)});
        }
        Region clip = Region::FromRects(rects);
        Bitmap24 whole = before, clipped = before;
        StretchCopy(whole, c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy, c.sw, c.sh);
        StretchCopy(clipped, c.dx, c.dy, c.dw, c.dh, src, c.sx, c.sy, c.sw, c.sh, &clip);
        for (int32_t y = 0; y < before.Height(); ++y)
            for (int32_t x = 0; x < before.Width(); ++x)
                ASSERT_EQ(clipped.Pixel(x, y), clip.Contains(x, y) ? whole.Pixel(x, y) : before.Pixel(x, y))
                    << "case " << i << " at (" << x << ", " << y << ")";
    }
}

TEST(StretchCopyTest, CopyWithinOneBitmapReadsTheSourceAsItWas) {
    // The push styles move the frame over itself: every pixel must come from the frame before the
    // copy, never from pixels the same copy has already written.
    std::mt19937 engine(12);
    for (int i = 0; i < 500; ++i) {
        Copy c = RandomCopy(engine, 33, 27);
        Bitmap24 frame = Pattern(33, 27, 3);
        Bitmap24 viaCopy = frame;
        const Bitmap24 snapshot = frame;
        StretchCopy(frame, c.dx, c.dy, c.dw, c.dh, frame, c.sx, c.sy, c.sw, c.sh);
        StretchCopy(viaCopy, c.dx, c.dy, c.dw, c.dh, snapshot, c.sx, c.sy, c.sw, c.sh);
        ASSERT_EQ(frame, viaCopy) << "case " << i;
    }
}

TEST(StretchCopyTest, BothExtentsNegativeIsAPlainCopy) {
    Bitmap24 src = Pattern(20, 10, 4);
    Bitmap24 a(30, 20), b(30, 20);
    StretchCopy(a, 5, 3, 20, 10, src, 0, 0, 20, 10);
    StretchCopy(b, 24, 12, -20, -10, src, 19, 9, -20, -10);
    EXPECT_EQ(a, b);
    StretchCopy(a, 2, 1, 27, 13, src, 3, 2, 11, 7);
    StretchCopy(b, 28, 13, -27, -13, src, 13, 8, -11, -7);
    EXPECT_EQ(a, b);
}

TEST(StretchCopyTest, EdgeCasesDrawNothingOrStayInside) {
    const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    Bitmap24 src = Pattern(8, 6, 5);
    Bitmap24 empty;
    Bitmap24 dst(10, 10);
    const Bitmap24 blank(10, 10);
    StretchCopy(dst, 0, 0, 10, 10, empty, 0, 0, 8, 6);   // empty source
    StretchCopy(empty, 0, 0, 10, 10, src, 0, 0, 8, 6);   // empty destination
    StretchCopy(dst, 0, 0, 0, 10, src, 0, 0, 8, 6);      // zero width
    StretchCopy(dst, 0, 0, 10, 10, src, 0, 0, 8, 0);     // zero source height
    StretchCopy(dst, lo, lo, 5, 5, src, 0, 0, 8, 6);     // far outside
    StretchCopy(dst, hi, hi, hi, hi, src, 0, 0, 8, 6);   // far outside, the far edge beyond the range
    StretchCopy(dst, 0, 0, 10, 10, src, hi, hi, hi, hi); // source far outside its bitmap
    Region none;
    StretchCopy(dst, 0, 0, 10, 10, src, 0, 0, 8, 6, &none);  // an empty clip
    EXPECT_EQ(dst, blank);

    // One pixel enlarged across the whole coordinate range covers the bitmap with its colour.
    Bitmap24 one(1, 1);
    one.SetPixel(0, 0, MakeColorRef(9, 8, 7));
    StretchCopy(dst, lo / 2, lo / 2, hi, hi, one, 0, 0, 1, 1);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(dst.Pixel(x, y), MakeColorRef(9, 8, 7));
    // And a source spanning the whole range shrunk onto one pixel: of the visible source, the last
    // column and the first row.
    Bitmap24 tiny(1, 1);
    StretchCopy(tiny, 0, 0, 1, 1, src, lo / 2, lo / 2, hi, hi);
    EXPECT_EQ(tiny.Pixel(0, 0), src.Pixel(7, 0));
}

TEST(DrawBitmapTest, CopiesThroughTheClipAtAnOffset) {
    Bitmap24 src = Pattern(6, 4, 6);
    Bitmap24 dst(10, 8);
    Region clip = Region::FromRects({{0, 0, 10, 2}, {0, 5, 3, 8}});
    DrawBitmap(dst, -2, 1, src, &clip);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            bool inside = x < 4 && y >= 1 && y < 5 && clip.Contains(x, y);
            EXPECT_EQ(dst.Pixel(x, y), inside ? src.Pixel(x + 2, y - 1) : 0u) << "(" << x << ", " << y << ")";
        }
}

}  // namespace
}  // namespace velmor
