#include <gtest/gtest.h>

#include <optional>

#include "effects/curved_styles.h"
#include "tests/support/style_stage.h"

namespace velmor {
namespace {

using namespace velmor::testing;

std::optional<RoundRectShape> Shape(int style, int32_t w, int32_t h, int32_t p) {
    const StyleMetrics m = EffectMetrics(Rect{0, 0, w, h}, 4, p);
    return CurvedStyleShape(static_cast<StyleNumber>(style), m.W, m.H, m.X, m.Y);
}

std::optional<Region> RegionAt(int style, int32_t w, int32_t h, int32_t p) {
    const StyleMetrics m = EffectMetrics(Rect{0, 0, w, h}, 4, p);
    return CurvedStyleRegion(static_cast<StyleNumber>(style), m.W, m.H, m.X, m.Y);
}

// The part of a region that lies on a w x h screen.
Region OnScreen(const Region& r, int32_t w, int32_t h) {
    return Region::Combine(r, Region::FromRect(Rect{0, 0, w, h}), RegionOp::And);
}

TEST(CurvedStyles, RoundedRectangles) {
    struct Case {
        int style, w, h, p;
        RoundRectShape shape;
    };
    const Case cases[] = {
        {58, 640, 480, 1, {-1280, -5, 12, 485, 1280, 1280}},   // the tip 2X = 12 in from the left
        {58, 640, 480, 50, {-1280, -5, 640, 485, 1280, 1280}},  // the tip reaches the right edge
        {58, 480, 640, 1, {-960, -5, 10, 645, 960, 960}},        // portrait: X = 5 from Y = 6
        {59, 640, 480, 25, {320, -5, 1920, 485, 1280, 1280}},
        {69, 640, 480, 25, {-5, -960, 645, 240, 960, 960}},
        {70, 640, 480, 25, {-5, 240, 645, 1440, 960, 960}},
        {80, 640, 480, 25, {-1280, -960, 320, 240, 1280, 960}},
        {81, 640, 480, 25, {320, -960, 1920, 240, 1280, 960}},
        {82, 640, 480, 25, {-1280, 240, 320, 1440, 1280, 960}},
        {83, 640, 480, 50, {0, 0, 1920, 1440, 960, 960}},        // 2H by 2H: a circular corner
        {84, 640, 480, 50, {0, 0, 640, 480, 576, 432}},
        {84, 640, 480, 1, {314, 235, 326, 245, 10, 9}},
        // exclusive-or with the picture: the screen area outside the rounded rectangle
        {85, 640, 480, 1, {-314, -235, 954, 715, 1141, 855, true}},
        {85, 640, 480, 33, {-109, -82, 749, 562, 772, 579, true}},
    };
    for (const Case& c : cases) {
        const std::optional<RoundRectShape> got = Shape(c.style, c.w, c.h, c.p);
        ASSERT_TRUE(got) << c.style;
        const RoundRectShape& g = *got;
        const RoundRectShape& e = c.shape;
        EXPECT_TRUE(g.left == e.left && g.top == e.top && g.right == e.right && g.bottom == e.bottom &&
                    g.ellipseWidth == e.ellipseWidth && g.ellipseHeight == e.ellipseHeight && g.outside == e.outside)
            << "style " << c.style << " p" << c.p << ": RR(" << g.left << ", " << g.top << ", " << g.right << ", "
            << g.bottom << ", " << g.ellipseWidth << ", " << g.ellipseHeight << ")" << (g.outside ? " outside" : "");
    }
}

TEST(CurvedStyles, FamilyCoversExactlyItsStyles) {
    for (int style = 0; style <= 150; ++style) {
        const bool mine = style == 58 || style == 59 || style == 69 || style == 70 || (style >= 80 && style <= 85);
        EXPECT_EQ(CurvedStyleShape(static_cast<StyleNumber>(style), 64, 48, 32, 24).has_value(), mine) << style;
    }
}

// The front of style 58 is a half-ellipse: at progress 50 its tip at mid-height reaches the right
// edge (the region leaves out its own right edge, column 639) while its ends at the top and bottom
// trail about a picture width behind.
TEST(CurvedStyles, EdgeFrontIsAHalfEllipse) {
    const Region r = *RegionAt(58, 640, 480, 50);
    EXPECT_TRUE(r.Contains(638, 240));
    EXPECT_FALSE(r.Contains(639, 0));
    EXPECT_FALSE(r.Contains(639, 479));
    EXPECT_FALSE(r.Contains(200, 0));
    EXPECT_TRUE(r.Contains(0, 0));
}

// Style 83's corner is a circle on a landscape picture: its front is the same seen along either
// axis from the corner, while style 81's elliptic front is not.
TEST(CurvedStyles, BottomRightFrontIsCircular) {
    const Region circular = *RegionAt(83, 640, 480, 50);
    const Region elliptic = *RegionAt(81, 640, 480, 50);
    int asymmetric83 = 0, asymmetric81 = 0, inside83 = 0;
    for (int32_t a = 0; a < 480; ++a)
        for (int32_t b = 0; b < 480; ++b) {
            if (circular.Contains(a, b) != circular.Contains(b, a)) ++asymmetric83;
            // style 81 grows from the top right: mirror it onto the top-left square
            if (elliptic.Contains(639 - a, b) != elliptic.Contains(639 - b, a)) ++asymmetric81;
            if (circular.Contains(a, b)) ++inside83;
        }
    EXPECT_EQ(asymmetric83, 0);
    EXPECT_GT(asymmetric81, 1000);
    EXPECT_GT(inside83, 480 * 480 / 2);   // most of the square is uncovered...
    EXPECT_FALSE(circular.Contains(0, 0));  // ...but not the far corner
}

// Style 85 uncovers the screen outside a shrinking rounded rectangle: at first the whole screen
// lies inside it; the screen's corners open after about a third; the centre stays covered.
TEST(CurvedStyles, ToCentreUncoversFromTheCorners) {
    struct Case {
        int p;
        bool corner, centre;
    };
    const Case cases[] = {
        {1, false, false},   // the rounded rectangle is larger than the screen
        {30, false, false},  // still nothing uncovered
        {40, true, false},   // the corners open
        {99, true, false},   // a small rounded rectangle is left at the centre
    };
    for (const Case& c : cases) {
        const Region r = OnScreen(*RegionAt(85, 640, 480, c.p), 640, 480);
        EXPECT_EQ(r.Contains(0, 0), c.corner) << "p" << c.p;
        EXPECT_EQ(r.Contains(639, 479), c.corner) << "p" << c.p;
        EXPECT_EQ(r.Contains(320, 240), c.centre) << "p" << c.p;
        if (c.p < 33) {
            EXPECT_TRUE(r.Empty()) << "p" << c.p;
        }
        // exclusive-or leaves nothing of the rounded rectangle's inside on the screen
        const RoundRectShape s = *Shape(85, 640, 480, c.p);
        const Region inside = Region::RoundRect(s.left, s.top, s.right, s.bottom, s.ellipseWidth, s.ellipseHeight);
        EXPECT_TRUE(Region::Combine(r, inside, RegionOp::And).Empty()) << "p" << c.p;
        EXPECT_EQ(r.Area() + OnScreen(inside, 640, 480).Area(), 640 * 480) << "p" << c.p;
    }
}

TEST(CurvedStyles, EveryStepFromTheOldPictureToTheNew) {
    ExpectEveryStepFromOldToNew(StyleRanges({{58, 59}, {69, 70}, {80, 85}}));
}

}  // namespace
}  // namespace velmor
