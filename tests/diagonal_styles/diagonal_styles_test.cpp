// Triangles, sweeps and turning shapes: the worked corners and polygons, the regions they fill, and
// what the frames show.
#include <gtest/gtest.h>

#include <vector>

#include "effects/diagonal_styles.h"
#include "effects/shared_routines.h"
#include "tests/support/style_stage.h"

namespace velmor {
namespace {

using namespace velmor::testing;

TEST(PolygonStyles, WorkedPolygonsAt160x120) {
    struct Case {
        StyleNumber style;
        int32_t p;
        std::vector<Point> points;
    };
    const Case cases[] = {
        // Sweeps at progress 5: radius 100, one point per 3.6 degrees from twelve o'clock.
        {143, 5, {{80, 60}, {80, -40}, {86, -40}, {93, -39}, {99, -38}, {105, -37}}},
        {144, 5, {{80, 60}, {80, -40}, {74, -40}, {67, -39}, {61, -38}, {55, -37}}},
        // Progress 10 (X = 16, Y = 12), turned by 36 degrees clockwise.
        {149, 10, {{77, 50}, {90, 60}, {83, 70}, {70, 60}}},
        {150, 10, {{54, 41}, {77, 50}, {94, 41}, {90, 60}, {106, 79}, {83, 70}, {66, 79}, {70, 60}}},
        // At progress 1 the sweep is the centre and one point: nothing is uncovered.
        {143, 1, {{80, 60}, {80, -40}}},
    };
    for (const Case& c : cases) {
        const StyleMetrics m = EffectMetrics({0, 0, 160, 120}, 4, c.p);
        const std::vector<Point> got = c.style <= 144 ? SweepPolygon(c.style, 160, 120, c.p)
                                                      : RotatingPolygon(c.style, 160, 120, m.X, m.Y, c.p);
        ASSERT_EQ(got.size(), c.points.size()) << "style " << int{c.style};
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.points[i].x) << "style " << int{c.style} << " point " << i;
            EXPECT_EQ(got[i].y, c.points[i].y) << "style " << int{c.style} << " point " << i;
        }
    }
}

TEST(PolygonStyles, WorkedTriangles) {
    struct Case {
        StyleNumber style;
        int32_t w, h, p;
        uint16_t step;
        size_t count;
        std::vector<Triangle> first;  // the first triangles of the style
    };
    const Case cases[] = {
        // Progress 50: the long side is the picture's diagonal.
        {110, 160, 120, 50, 4, 1, {{{0, 0}, {160, 0}, {0, 120}}}},
        // Portrait 57 x 130 at 99 with Step 10 (Y = 129, X = 57): bases 11, heights 25.
        {117, 57, 130, 99, 10, 100, {{{0, 0}, {11, 0}, {0, 25}}, {{5, 0}, {16, 0}, {5, 25}}}},
        // Progress 1: four thin wedges open clockwise from the corners about the centre.
        {116, 160, 120, 1, 4, 4,
         {{{80, 60}, {0, 120}, {0, 118}}, {{0, 0}, {2, 0}, {80, 60}}, {{158, 120}, {80, 60}, {160, 120}},
          {{80, 60}, {160, 0}, {160, 2}}}},
    };
    for (const Case& c : cases) {
        const StyleMetrics m = EffectMetrics({0, 0, c.w, c.h}, c.step, c.p);
        const std::vector<Triangle> got = StyleTriangles(c.style, c.w, c.h, m.X, m.Y);
        ASSERT_EQ(got.size(), c.count) << "style " << int{c.style};
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(got[i], c.first[i]) << "style " << int{c.style} << " #" << i;
    }
}

TEST(PolygonStyles, DiagonalRevealCoversHalfThePictureAtFifty) {
    const std::optional<Region> r = CaseRegion(110, 160, 120, 50);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->IsValid());
    EXPECT_EQ(*r, TriangleRegion(0, 0, 160, 0, 0, 120));
    EXPECT_NEAR(static_cast<double>(r->Area()), 160.0 * 120 / 2, 160.0);
    EXPECT_TRUE(r->Contains(0, 0));
    EXPECT_FALSE(r->Contains(159, 119));
}

// The triangle grid is built by moving one triangle region about; it must equal the union of the
// hundred triangles each filled on its own.
TEST(PolygonStyles, TriangleGridEqualsTheUnionOfItsTriangles) {
    struct Case {
        int32_t w, h, p;
    };
    const Case cases[] = {{57, 130, 99}, {160, 120, 37}, {643, 479, 71}, {10, 10, 50}};
    for (const Case& c : cases) {
        const StyleMetrics m = EffectMetrics({0, 0, c.w, c.h}, 4, c.p);
        Region expected;
        for (const Triangle& t : StyleTriangles(117, c.w, c.h, m.X, m.Y))
            expected = Region::Combine(expected, TriangleRegion(t.a.x, t.a.y, t.b.x, t.b.y, t.c.x, t.c.y), RegionOp::Or);
        const std::optional<Region> got = CaseRegion(117, c.w, c.h, c.p);
        ASSERT_EQ(got.has_value(), !expected.Empty());
        if (got) {
            EXPECT_EQ(*got, expected) << c.w << "x" << c.h << " at " << c.p;
        }
    }
}

TEST(PolygonStyles, SweepAtProgressOneShowsOnlyTheOldPicture) {
    const Bitmap24 old = PositionPicture(160, 120, false);
    StyleStage stage(old, PositionPicture(160, 120, true));
    EXPECT_EQ(stage.Compose(143, 1), old);
    EXPECT_EQ(stage.Compose(144, 1), old);
}

TEST(PolygonStyles, SweepOpensClockwiseFromTwelveOClock) {
    // Progress 26: the sweep covers 90 degrees, the upper right quarter of the picture.
    const Bitmap24 next = PositionPicture(160, 120, true);
    StyleStage stage(PositionPicture(160, 120, false), next);
    const Bitmap24& clockwise = stage.Compose(143, 26);
    EXPECT_EQ(clockwise.Pixel(150, 10), next.Pixel(150, 10));  // upper right: new
    EXPECT_NE(clockwise.Pixel(10, 10), next.Pixel(10, 10));    // upper left: old
    EXPECT_NE(clockwise.Pixel(150, 110), next.Pixel(150, 110));
    const Bitmap24& anticlockwise = stage.Compose(144, 26);
    EXPECT_EQ(anticlockwise.Pixel(10, 10), next.Pixel(10, 10));
    EXPECT_NE(anticlockwise.Pixel(150, 10), next.Pixel(150, 10));
}

TEST(DiagonalStyles, EveryStepFromTheOldPictureToTheNew) {
    ExpectEveryStepFromOldToNew(StyleRanges({{110, 117}, {143, 144}, {149, 150}}));
}

}  // namespace
}  // namespace velmor
