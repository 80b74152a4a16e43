// The mirrored stretch copy the rolls of the unroll styles draw with.
#include <gtest/gtest.h>

#include "effects/shared_routines.h"

namespace velmor {
namespace {

// A one-row picture whose columns carry their own index in red.
Bitmap24 IndexRow(int32_t w) {
    Bitmap24 b(w, 1);
    for (int32_t x = 0; x < w; ++x) b.SetPixel(x, 0, MakeColorRef(static_cast<uint8_t>(x + 1), 0, 0));
    return b;
}

TEST(StretchMirrored, ComesOutMirroredAndClipsTheSource) {
    const Bitmap24 picture = IndexRow(16);
    Bitmap24 canvas(16, 1);
    StretchMirrored(canvas, Rect{4, 0, 8, 1}, picture, Rect{8, 0, 12, 1}, true, false);
    // The destination becomes (9, 0) with width -6: source columns 8..11 run right to left.
    int last = 1000;
    int drawn = 0;
    for (int32_t x = 0; x < 16; ++x) {
        int v = RedOf(canvas.Pixel(x, 0));
        if (v == 0) continue;
        ++drawn;
        EXPECT_GE(v, 9);
        EXPECT_LE(v, 12);
        EXPECT_LE(v, last) << "column " << x;
        last = v;
    }
    EXPECT_EQ(drawn, 6);
    // A source reaching outside the picture is clipped to it first.
    Bitmap24 clipped(16, 1), inside(16, 1);
    StretchMirrored(clipped, Rect{4, 0, 8, 1}, picture, Rect{12, 0, 20, 1}, true, false);
    StretchMirrored(inside, Rect{4, 0, 8, 1}, picture, Rect{12, 0, 16, 1}, true, false);
    EXPECT_EQ(clipped, inside);
}

TEST(StretchMirrored, TopBottomMirrorsRows) {
    Bitmap24 picture(1, 8);
    for (int32_t y = 0; y < 8; ++y) picture.SetPixel(0, y, MakeColorRef(static_cast<uint8_t>(y + 1), 0, 0));
    Bitmap24 canvas(1, 8);
    StretchMirrored(canvas, Rect{0, 2, 1, 4}, picture, Rect{0, 4, 1, 6}, false, true);
    int last = 1000;
    for (int32_t y = 0; y < 8; ++y) {
        int v = RedOf(canvas.Pixel(0, y));
        if (v == 0) continue;
        EXPECT_LE(v, last);
        last = v;
    }
    EXPECT_NE(last, 1000);
}

}  // namespace
}  // namespace velmor
