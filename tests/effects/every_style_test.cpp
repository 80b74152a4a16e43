// Every style through the display component and the style table: what a stretching style draws is
// repainted, and the table's procedures draw the composer's frames. (Each family's program steps its
// own styles from the old picture to the new with ExpectEveryStepFromOldToNew.)
#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "tests/support/style_stage.h"

namespace velmor {
namespace {

using namespace velmor::testing;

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
        for (StyleNumber style = 1; style <= 57; ++style) {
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
    for (StyleNumber style = 1; style <= 127; ++style) {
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
