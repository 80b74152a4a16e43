// Fade and the corner pivots through the component: the blended bytes and the turned pixels.
#include <gtest/gtest.h>

#include "tests/support/style_stage.h"

namespace velmor {
namespace {

using namespace velmor::testing;

TEST(FadeStyle, BlendsTheOldFrameAndTheNewPictureAfresh) {
    struct Case {
        int32_t p;
        uint8_t old, next, shown;
    };
    const Case cases[] = {
        {50, 255, 0, 127},  // 127 + 0
        {50, 1, 1, 0},      // both halves truncate to 0
        {99, 200, 100, 101},  // 2 + 99: one percent of the old frame stays
        {1, 100, 200, 101},   // 99 + 2
    };
    for (const Case& c : cases) {
        Bitmap24 old(2, 1), next(2, 1);
        old.Fill(MakeColorRef(c.old, c.old, c.old));
        next.Fill(MakeColorRef(c.next, c.next, c.next));
        StyleStage stage(old, next);
        stage.Compose(118, 30);  // an earlier frame must not accumulate into this one
        const Bitmap24& frame = stage.Compose(118, c.p);
        EXPECT_EQ(frame.Pixel(1, 0), MakeColorRef(c.shown, c.shown, c.shown)) << "progress " << c.p;
    }
}

TEST(PivotStyles, PixelsTurnAboutAPointOutsideTheCorner) {
    // 8 x 6 at progress 50 (an eighth of a turn); the screen pixel takes the new picture's pixel at
    // the source position, or keeps the old frame when that falls outside.
    struct Case {
        StyleNumber style;
        Point screen;
        Point source;  // (-1, -1) for the old frame
    };
    const Case cases[] = {
        {119, {3, 2}, {0, 4}},    // about (-1, -1): 4 and 3 pixels away -> (-1 + 1, -1 + 5)
        {120, {3, 1}, {5, 5}},    // about (-1, 6)
        {121, {4, 4}, {2, 0}},    // about (8, -1)
        {122, {4, 3}, {7, 1}},    // about (8, 6)
        {121, {4, 2}, {-1, -1}},  // turns to row -2: the old frame stays
    };
    const Bitmap24 old = PositionPicture(8, 6, false);
    const Bitmap24 next = PositionPicture(8, 6, true);
    StyleStage stage(old, next);
    for (const Case& c : cases) {
        const Bitmap24& frame = stage.Compose(c.style, 50);
        const ColorRef expected = c.source.x < 0 ? old.Pixel(c.screen.x, c.screen.y) : next.Pixel(c.source.x, c.source.y);
        EXPECT_EQ(frame.Pixel(c.screen.x, c.screen.y), expected) << "style " << int{c.style};
    }
}

TEST(PivotStyles, EarlyFramesKeepMostOfTheOldPicture) {
    const Bitmap24 old = PositionPicture(64, 48, false);
    StyleStage stage(old, PositionPicture(64, 48, true));
    for (StyleNumber style = 119; style <= 122; ++style) {
        const Bitmap24& frame = stage.Compose(style, 4);
        int32_t kept = 0;
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x) kept += frame.Pixel(x, y) == old.Pixel(x, y) ? 1 : 0;
        EXPECT_GT(kept, 64 * 48 * 8 / 10) << "style " << int{style};
    }
}

TEST(FadePivotStyles, EveryStepFromTheOldPictureToTheNew) {
    ExpectEveryStepFromOldToNew(StyleRanges({{118, 122}}));
}

}  // namespace
}  // namespace velmor
