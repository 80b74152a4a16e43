// Every style of the shred, speckle, square, polygon, fade, pivot, push, blind and grid families on
// small, odd and large pictures: progress 0 shows the old picture, 100 the new one, and every step
// in between is composed without fault or hang from nothing but the two pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/style_stage.h"

namespace velmor::styles10 {
namespace {

std::vector<TShowStyle> OwnStyles() {
    std::vector<TShowStyle> styles = {65, 66, 67, 68, 76, 77, 78, 79};
    for (int s = 100; s <= 150; ++s) styles.push_back(static_cast<TShowStyle>(s));
    return styles;
}

bool IsPush(TShowStyle s) { return s >= 128 && s <= 135; }
bool IsPixelPass(TShowStyle s) { return s >= 118 && s <= 122; }

// The first pixel that is neither the old nor the new picture's pixel at the same place, or "".
std::string StrayPixel(const Bitmap24& frame, const Bitmap24& old, const Bitmap24& next) {
    for (int32_t y = 0; y < frame.Height(); ++y) {
        const uint8_t* f = frame.Row(y);
        const uint8_t* o = old.Row(y);
        const uint8_t* n = next.Row(y);
        for (int32_t x = 0; x < frame.Width(); ++x, f += 3, o += 3, n += 3)
            if (std::memcmp(f, o, 3) != 0 && std::memcmp(f, n, 3) != 0)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
    return "";
}

// A push frame holds only pixels of the two pictures, from anywhere in them.
std::string ForeignPixel(const Bitmap24& frame) {
    const int32_t w = frame.Width(), h = frame.Height();
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const ColorRef c = frame.Pixel(x, y);
            const uint8_t high = BlueOf(c);
            const int32_t sx = RedOf(c) | ((high & 7) << 8);
            const int32_t sy = GreenOf(c) | (((high >> 3) & 7) << 8);
            if (sx >= w || sy >= h || PositionColor(sx, sy, (high & 0x80) != 0) != c)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return "";
}

TEST(EveryStyle, StartEndAndEveryStepOnSmallOddAndLargePictures) {
    struct SizeCase {
        int32_t w, h;
        uint16_t step;
        bool checkPixels;  // look at every pixel of every frame (too slow at full size)
    };
    const SizeCase sizes[] = {
        {1, 1, 4, true},          // one pixel: empty triangles, S = 0, X = Y = 0 below progress 50
        {3, 1000, 4, true},       // very narrow portrait: X = 0 through most of the run
        {1000, 3, 4, true},       // very flat landscape: Y = 0 through most of the run
        {10, 10, 4, true},        // S = 0 with Step 4
        {640, 50, 4, true},       // Y = 0 at progress 1
        {1920, 1080, 4, false},   // full screen
    };
    for (const SizeCase& size : sizes) {
        const Bitmap24 old = PositionPicture(size.w, size.h, false);
        const Bitmap24 next = PositionPicture(size.w, size.h, true);
        StyleStage stage(old, next);
        for (TShowStyle style : OwnStyles()) {
            const std::string where = "style " + std::to_string(style) + " on " + std::to_string(size.w) + "x" +
                                      std::to_string(size.h);
            for (int32_t p = 0; p <= 100; p += size.step) {
                const Bitmap24& frame = stage.Compose(style, p, size.step);
                ASSERT_EQ(frame.Width(), size.w);
                if (p == 0) {
                    ASSERT_EQ(frame, old) << where;
                } else if (size.checkPixels && !IsPixelPass(style)) {
                    const std::string stray = IsPush(style) ? ForeignPixel(frame) : StrayPixel(frame, old, next);
                    ASSERT_EQ(stray, "") << where << " at " << p;
                }
            }
            ASSERT_EQ(stage.Compose(style, 100, size.step), next) << where;
        }
        EXPECT_TRUE(stage.Busy());
    }
}

}  // namespace
}  // namespace velmor::styles10
