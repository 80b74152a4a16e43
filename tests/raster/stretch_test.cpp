// StretchCopy and DrawBitmap: StretchBlt's COLORONCOLOR pixel mapping (rows taken from GDI runs of
// the same copies), clipping to the bitmap and to a region, mirroring and copies within one bitmap.
#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
}  // namespace velmor
