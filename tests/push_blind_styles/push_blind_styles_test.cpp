// Pushes, blinds, the rectangular shred and the rectangle bands: the worked rectangles, the push
// copies, and what a pitch of 0 shows.
#include <gtest/gtest.h>

#include <vector>

#include "effects/push_blind_styles.h"
#include "raster/stretch.h"
#include "tests/support/style_stage.h"

namespace velmor {
namespace {

using namespace velmor::testing;

StyleMetrics Metrics(int32_t w, int32_t h, int32_t p, uint16_t step = 4) {
    return EffectMetrics({0, 0, w, h}, step, p);
}

TEST(GridStyles, WorkedRectangles) {
    struct Case {
        StyleNumber style;
        int32_t w, h, p;
        uint16_t step;
        std::vector<Rect> rects;
    };
    const Case cases[] = {
        // 160 x 120, Step 4 (S = 7): pitch 22, eight blades 5 wide at progress 25.
        {136, 160, 120, 25, 4, Every({0, 0, 5, 120}, 22, 0, 8)},
        // Pitch 17: blades at y = 0, 17, ..., 119.
        {137, 160, 120, 25, 4, Every({0, 0, 160, 4}, 0, 17, 8)},
        // X = 40 at progress 25: four blades of 10 at x = 0, 40, 80, 120.
        {138, 160, 120, 25, 4, Every({0, 0, 10, 120}, 40, 0, 4)},
        {139, 160, 120, 25, 4, Every({150, 0, 160, 120}, -40, 0, 5)},  // the last is (-10, 0, 0, 120)
        {140, 160, 120, 25, 4, Every({0, 0, 160, 7}, 0, 30, 4)},
        {141, 160, 120, 25, 4, Every({0, 113, 160, 120}, 0, -30, 5)},  // the last is (0, -7, 160, 0)
        // Bands (Q = 17, C = 8, E = 2) before the blind rectangles of 138.
        {145, 160, 120, 25, 4, Join(Every({0, 6, 160, 10}, 0, 17, 7), Every({0, 0, 10, 120}, 40, 0, 4))},
        // Bands (Q = 22, C = 11, E = 2) before the blind rectangles of 140.
        {147, 160, 120, 25, 4, Join(Every({9, 0, 13, 120}, 22, 0, 7), Every({0, 0, 160, 7}, 0, 30, 4))},
        // Step 4 on 10 x 10 gives S = 0, taken as 1: one blade across the whole pitch.
        {136, 10, 10, 50, 4, {{0, 0, 5, 10}}},
        {137, 10, 10, 50, 4, {{0, 0, 10, 5}}},
        // 640 x 50 at progress 1: Y = 0, so the uneven blinds from top and bottom open nothing.
        {140, 640, 50, 1, 4, {}},
        {141, 640, 50, 1, 4, {}},
        // Step 100 on 160 x 120: S = 178 exceeds the width, the pitch is 0 and nothing opens.
        {136, 160, 120, 50, 100, {}},
    };
    for (const Case& c : cases) {
        const std::vector<Rect> got = GridStyleRects(c.style, Metrics(c.w, c.h, c.p, c.step), c.p);
        ASSERT_EQ(got.size(), c.rects.size()) << "style " << int{c.style} << " on " << c.w << "x" << c.h;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.rects[i]) << "style " << int{c.style} << " #" << i;
    }
}

TEST(GridStyles, RectangularShredGrowsSixteenRectanglesFromTheGridPoints) {
    // 160 x 120, Step 4, progress 25: G = 3, U = 53, V = 40, half-sizes A = 5 and B = 4; from the
    // bottom-right grid point back to the top-left one.
    const std::vector<Rect> got = GridStyleRects(142, Metrics(160, 120, 25), 25);
    ASSERT_EQ(got.size(), 16u);
    EXPECT_EQ(got.front(), (Rect{154, 116, 164, 124}));
    EXPECT_EQ(got[1], (Rect{101, 116, 111, 124}));
    EXPECT_EQ(got[4], (Rect{154, 76, 164, 84}));
    EXPECT_EQ(got.back(), (Rect{-5, -4, 5, 4}));
    // S = 0 on 10 x 10 is taken as 1: rectangles of the covered distances grow from the corners.
    EXPECT_EQ(GridStyleRects(142, Metrics(10, 10, 50), 50),
              (std::vector<Rect>{{5, 5, 15, 15}, {-5, 5, 5, 15}, {5, -5, 15, 5}, {-5, -5, 5, 5}}));
}

TEST(PushStyles, WorkedCopiesAtNinetyNine) {
    // 160 x 120 at progress 99: X = 158, Y = 119.
    const PushCopies c = PushStyleCopies(128, Metrics(160, 120, 99));
    EXPECT_EQ(c.fromScreen.dst, (Rect{158, 0, 160, 120}));
    EXPECT_EQ(c.fromScreen.src, (Rect{0, 0, 2, 120}));
    EXPECT_EQ(c.fromPicture.dst, (Rect{0, 0, 158, 120}));
    EXPECT_EQ(c.fromPicture.src, (Rect{2, 0, 160, 120}));

    const Bitmap24 old = PositionPicture(160, 120, false);
    const Bitmap24 next = PositionPicture(160, 120, true);
    StyleStage stage(old, next);
    const Bitmap24& frame = stage.Compose(128, 99);
    for (int32_t y : {0, 57, 119}) {
        EXPECT_EQ(frame.Pixel(158, y), old.Pixel(0, y));
        EXPECT_EQ(frame.Pixel(159, y), old.Pixel(1, y));
        EXPECT_EQ(frame.Pixel(0, y), next.Pixel(2, y));
        EXPECT_EQ(frame.Pixel(157, y), next.Pixel(159, y));
    }
}

// The first copy reads the screen it writes: every push frame must equal the same two copies made
// from a separate copy of the old frame, both as the composer draws it (straight from the old
// frame) and through the style's procedure on a screen that holds the old frame.
TEST(PushStyles, SelfCopyReadsTheOldFrameWhole) {
    const Point sizes[] = {
        {97, 61},   // odd landscape: squeezes shrink by uneven ratios
        {45, 130},  // portrait: Y drives
        {2, 2},     // the squeeze shrinks onto a single pixel
        {301, 5},   // rows long enough to be squeezed in place several blocks at a time
    };
    for (const Point size : sizes) {
        const Bitmap24 old = PositionPicture(size.x, size.y, false);
        const Bitmap24 next = PositionPicture(size.x, size.y, true);
        StyleStage stage(old, next);
        for (StyleNumber style = 128; style <= 135; ++style) {
            for (int32_t p : {1, 23, 50, 77, 99}) {
                const PushCopies c = PushStyleCopies(style, Metrics(size.x, size.y, p));
                Bitmap24 expected = old;
                StretchCopy(expected, c.fromScreen.dst, old, c.fromScreen.src);
                StretchCopy(expected, c.fromPicture.dst, next, c.fromPicture.src);
                EXPECT_EQ(stage.Compose(style, p), expected)
                    << "style " << int{style} << " on " << size.x << "x" << size.y << " at " << p;
                Bitmap24 screen = old;
                EffectTable()[static_cast<size_t>(style - 1)].Proc(screen, next, next.Bounds(), 4, p);
                EXPECT_EQ(screen, expected)
                    << "procedure of style " << int{style} << " on " << size.x << "x" << size.y << " at " << p;
            }
        }
    }
}

TEST(PushStyles, SqueezeKeepsTheWholeOldFrameInTheRemainder) {
    // 160 x 120 at progress 50 (X = 80): style 130 shows old columns 0, 2, 4, ... in columns 80..159.
    const Bitmap24 old = PositionPicture(160, 120, false);
    const Bitmap24 next = PositionPicture(160, 120, true);
    StyleStage stage(old, next);
    const Bitmap24& frame = stage.Compose(130, 50);
    EXPECT_EQ(frame.Pixel(79, 60), next.Pixel(159, 60));
    int32_t shown = 0;
    for (int32_t x = 80; x < 160; ++x) shown += frame.Pixel(x, 60) == old.Pixel(2 * (x - 80) + 1, 60) ? 1 : 0;
    EXPECT_EQ(shown, 80);
}

TEST(PushBlindStyles, EveryStepFromTheOldPictureToTheNew) {
    ExpectEveryStepFromOldToNew(StyleRanges({{128, 142}, {145, 148}}));
}

}  // namespace
}  // namespace velmor
