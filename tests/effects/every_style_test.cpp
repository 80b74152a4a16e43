// Every family's styles through the display component and the style table: the start frame is the
// old picture and the end frame the new one, every step between is composed without fault or hang
// from nothing but the two pictures' pixels, what a stretching style draws is repainted, and the
// table's procedures draw the composer's frames.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/random.h"
#include "tests/support/style_stage.h"

namespace velmor {
namespace {

using namespace velmor::testing;

// The styles whose frames are checked step by step: all but the expand, slide and reveal styles,
// whose pieces tests/rect_styles checks by their numbers and golden frames.
std::vector<TShowStyle> SteppedStyles() {
    std::vector<TShowStyle> styles;
    for (int s = 14; s <= 150; ++s)
        if (s <= 17 || (s >= 31 && s <= 34) || s >= 55) styles.push_back(static_cast<TShowStyle>(s));
    return styles;
}

bool IsStretch(TShowStyle s) { return s >= 1 && s <= 57; }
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

// The first pixel that is no pixel of either picture, from anywhere in them, or "": stretching and
// pushing styles move pixels about.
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
        int32_t every;      // progress increment; with more than 1, progress 1 and 99 as well
        bool checkPixels;   // look at every pixel of every frame
    };
    const SizeCase sizes[] = {
        {1, 1, 1, true},          // one pixel: empty triangles, S = 0, X = Y = 0 below progress 50
        {3, 1000, 1, true},       // very narrow portrait: Y drives, X = 0 through most of the run
        {1000, 3, 1, true},       // very flat landscape: bars of 5 rows exceed the height
        {10, 10, 4, true},        // S = 0 with Step 4
        {640, 50, 4, true},       // Y = 0 at progress 1
        {1920, 1080, 10, true},   // the full screen, at the steps of a Step 10 transition
        {1920, 1080, 4, false},   // and at those of Step 4 (too slow to look at every pixel)
    };
    for (const SizeCase& size : sizes) {
        const Bitmap24 old = PositionPicture(size.w, size.h, false);
        const Bitmap24 next = PositionPicture(size.w, size.h, true);
        std::vector<int32_t> steps;
        for (int32_t p = 0; p < 100; p += size.every) steps.push_back(p);
        if (size.every > 1) steps.insert(steps.end(), {1, 99});
        StyleStage stage(old, next);
        for (TShowStyle style : SteppedStyles()) {
            const std::string where = "style " + std::to_string(style) + " on " + std::to_string(size.w) + "x" +
                                      std::to_string(size.h);
            for (int32_t p : steps) {
                const Bitmap24& frame = stage.Compose(style, p);
                ASSERT_EQ(frame.Width(), size.w);
                if (p == 0) {
                    ASSERT_EQ(frame, old) << where;
                } else if (size.checkPixels && !IsPixelPass(style)) {
                    const std::string stray =
                        IsStretch(style) || IsPush(style) ? ForeignPixel(frame) : StrayPixel(frame, old, next);
                    ASSERT_EQ(stray, "") << where << " at " << p;
                }
            }
            ASSERT_EQ(stage.Compose(style, 100), next) << where;
        }
        EXPECT_TRUE(stage.Busy());
    }
}

// What a stretching style draws is repainted: every pixel that differs from the old picture lies in
// a rectangle invalidated by an intermediate copy or in the final one. The mirrored rolls reach one
// pixel beyond their rectangle on each side, and the build-up's edge piece precedes its slice.
TEST(EveryStyle, StretchingStylesInvalidateWhatTheyDraw) {
    struct Size {
        int32_t w, h;
        int32_t every;  // progress increment
    };
    const Size sizes[] = {{1, 1, 1}, {3, 1000, 1}, {1000, 3, 1}, {97, 61, 1}, {61, 97, 1}, {640, 480, 7}};
    for (const Size& size : sizes) {
        const Bitmap24 old = PositionPicture(size.w, size.h, false);
        const Bitmap24 next = PositionPicture(size.w, size.h, true);
        for (TShowStyle style = 1; style <= 57; ++style) {
            for (int32_t p = 1; p < 100; p += size.every) {
                Bitmap24 screen = old;
                BuiltinFrame f(screen, next, 4, p);
                std::vector<Rect> invalidated;
                f.Invalidate = [&](const Rect& r) { invalidated.push_back(r); };
                ASSERT_TRUE(RunBuiltinCase(style, f));
                FinishBuiltinFrame(style, f);
                invalidated.push_back(f.Dst);
                // The repainted pixels as a mask, one byte per pixel.
                std::vector<uint8_t> repainted(static_cast<size_t>(size.w) * size.h, 0);
                for (const Rect& r : invalidated) {
                    const Rect c = Intersect(r, screen.Bounds());
                    for (int32_t y = c.top; y < c.bottom; ++y)
                        for (int32_t x = c.left; x < c.right; ++x) repainted[static_cast<size_t>(y) * size.w + x] = 1;
                }
                for (int32_t y = 0; y < screen.Height(); ++y)
                    for (int32_t x = 0; x < screen.Width(); ++x) {
                        if (screen.Pixel(x, y) == old.Pixel(x, y)) continue;
                        ASSERT_TRUE(repainted[static_cast<size_t>(y) * size.w + x])
                            << "style " << int{style} << " " << size.w << "x" << size.h << " p" << p << " drew (" << x
                            << ", " << y << ") unrepainted";
                    }
            }
        }
    }
}

// The style table's procedure of every built-in style draws exactly the composer's frame, the random
// styles included when both start from the same seed.
TEST(EveryStyle, TableProceduresDrawTheComposersFrame) {
    const Bitmap24 old = PositionPicture(211, 157, false);
    const Bitmap24 next = PositionPicture(211, 157, true);
    for (TShowStyle style = 1; style <= 127; ++style) {
        for (int32_t p : {1, 37, 63, 99}) {
            Bitmap24 byTable = old, byComposer = old;
            SharedRandom().SetSeed(4711);
            EffectTable()[static_cast<size_t>(style - 1)].Proc(byTable, next, next.Bounds(), 4, p);
            SharedRandom().SetSeed(4711);
            BuiltinFrame f(byComposer, next, 4, p);
            ASSERT_TRUE(RunBuiltinCase(style, f));
            FinishBuiltinFrame(style, f);
            EXPECT_EQ(byTable, byComposer) << "style " << int{style} << " p" << p;
            if (p == 37) {
                EXPECT_NE(byTable, old) << "style " << int{style} << " draws nothing";
            }
        }
    }
}

}  // namespace
}  // namespace velmor
