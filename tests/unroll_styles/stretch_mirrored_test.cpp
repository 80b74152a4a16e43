#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "effects/effect_table.h"
#include "effects/shared_routines.h"
#include "raster/stretch.h"

namespace velmor {
namespace {

int64_t Area(const Region& r) {
    int64_t a = 0;
    for (const Rect& x : r.Rects()) a += static_cast<int64_t>(x.Width()) * x.Height();
    return a;
}

std::vector<Rect> Rows(int32_t left, int32_t right, int32_t first, int32_t last, int32_t height) {
    std::vector<Rect> rows;
    for (int32_t i = first; i <= last; i += 10) rows.push_back({left, i, right, i + height});
    return rows;
}

TEST(BarsRegion, FirstSetGrowsSnapsThenSecondSetFollows) {
    // 640 x 480, Step 4: S = 28; style 60 passes 2X with kind 1 from the right.
    struct Case {
        int32_t p;
        std::vector<Rect> rows;
    };
    std::vector<Rect> fullAndSecond = Rows(0, 640, 0, 470, 5);
    for (Rect r : Rows(628, 640, 5, 475, 5)) fullAndSecond.push_back(r);
    const std::vector<Case> cases = {
        {25, Rows(320, 640, 0, 480, 5)},  // 2X = 320: first-set rows from the right half
        {48, Rows(0, 640, 0, 480, 5)},    // 2X = 614 is within S of 640: snapped to full width
        {50, Rows(0, 640, 0, 480, 5)},    // 2X = 640: still the first half, no second-set row
        {51, fullAndSecond},              // 2X = 652: second-set rows enter from x = 628
    };
    for (const Case& c : cases) {
        TEffectMetrics m = EffectMetrics(Rect{0, 0, 640, 480}, 4, c.p);
        std::optional<Region> r = BarsRegion(640, 480, 2 * m.X, 0, 1, 0, m.S);
        ASSERT_TRUE(r.has_value());
        EXPECT_TRUE(r->IsValid());
        EXPECT_EQ(*r, Region::FromRects(c.rows)) << "progress " << c.p;
    }
}

TEST(BarsRegion, SnapZeroReachesTheEdgeOnlyAtTheFullExtent) {
    // 64 x 48 at progress 50: the rows reach the edge exactly; the last lies wholly below the picture.
    EXPECT_EQ(*BarsRegion(64, 48, 64, 0, 1, 0, 3), Region::FromRects(Rows(0, 64, 0, 50, 5)));
    std::optional<Region> near = BarsRegion(64, 48, 62, 0, 1, 0, 0);
    EXPECT_EQ(near->Bounds().left, 2);  // no snap: 62 stays 62
    std::optional<Region> snapped = BarsRegion(64, 48, 62, 0, 1, 0, 3);
    EXPECT_EQ(snapped->Bounds().left, 0);
}

TEST(BarsRegion, ColumnsAreTheRowsTurned) {
    std::optional<Region> columns = BarsRegion(48, 64, 0, 40, 0, 2, 0);
    std::vector<Rect> expected;
    for (int32_t j = 0; j < 48 + 5; j += 10) expected.push_back({j, 0, j + 5, 40});
    EXPECT_EQ(*columns, Region::FromRects(expected));
}

// Style 99: where bars from the bottom and right cross bars from the top and left.
TEST(BarsRegion, CrissCrossIntersectionAtProgressOne) {
    TEffectMetrics m = EffectMetrics(Rect{0, 0, 640, 480}, 4, 1);
    Region a = *BarsRegion(640, 480, 2 * m.X, 2 * m.Y, 1, 1, m.S);
    Region b = *BarsRegion(640, 480, 2 * m.X, 2 * m.Y, 2, 2, m.S);
    Region both = Region::Combine(a, b, RegionOp::And);
    EXPECT_EQ(both, Region::FromRects({{0, 470, 5, 475}, {10, 470, 12, 475}, {630, 0, 635, 5}}));
}

TEST(BarsRegion, NoKindMakesNoRegion) { EXPECT_FALSE(BarsRegion(64, 48, 10, 10, 0, 0, 0).has_value()); }

class SeededRandom : public ::testing::Test {
protected:
    void SetUp() override { SharedRandom().SetSeed(20240611); }
    // The seed after n draws from the fixture's start.
    static uint32_t SeedAfter(int n) {
        RandomGenerator g(20240611);
        for (int i = 0; i < n; ++i) g.Next(1);
        return g.Seed();
    }
};

TEST_F(SeededRandom, ShredIsRepeatableForASeedAndNewEveryFrame) {
    Region first = *ShredRegion(640, 480, 320, 0, 2, 0);
    EXPECT_EQ(SharedRandom().Seed(), SeedAfter(96 * 2));  // two draws per 5-row strip
    Region second = *ShredRegion(640, 480, 320, 0, 2, 0);
    EXPECT_NE(first, second);
    SharedRandom().SetSeed(20240611);
    EXPECT_EQ(*ShredRegion(640, 480, 320, 0, 2, 0), first);
    // Each strip's end lies within W div 7 - 1 = 90 of the covered distance.
    for (const Rect& r : first.Rects()) {
        EXPECT_EQ(r.left, 0);
        EXPECT_GE(r.right, 230);
        EXPECT_LE(r.right, 410);
    }
}

TEST_F(SeededRandom, ShredStripsCoverAnUnevenHeight) {
    // 211 rows: strips 6 high every 5 rows, the last reaching row 216; full extent means no jitter.
    Region r = *ShredRegion(100, 211, 100, 0, 2, 0);
    EXPECT_EQ(r, Region::FromRect({0, 0, 100, 216}));
    EXPECT_EQ(SharedRandom().Seed(), SeedAfter(43 * 2));
}

TEST_F(SeededRandom, ShredCentreKindsDrawFourPerStrip) {
    ShredRegion(640, 480, 0, 240, 0, 3);
    EXPECT_EQ(SharedRandom().Seed(), SeedAfter(128 * 4));
}

TEST_F(SeededRandom, SpeckleCellsStayInTheZoneAheadOfTheFront) {
    // 640 x 480: zone 64 deep, cells of 3, 21 possible cells per band, one band per row.
    Region r = *SpeckleRegion(640, 480, 320, 0, 1, 0);
    EXPECT_EQ(SharedRandom().Seed(), SeedAfter(480 * 21));
    EXPECT_GE(r.Bounds().left, 320 - 3 * 21);
    EXPECT_EQ(Region::Combine(r, Region::FromRect({320, 0, 640, 480}), RegionOp::And), Region::FromRect({320, 0, 640, 480}));
    EXPECT_GT(Area(r), 320 * 480);
}

TEST_F(SeededRandom, RandomSquaresFollowTheProgress) {
    EXPECT_FALSE(RandomSquaresRegion(640, 480, 0).has_value());  // no square at all: old picture only
    EXPECT_EQ(SharedRandom().Seed(), SeedAfter(72 * 54));       // d = 9: 72 x 54 grid points
    SharedRandom().SetSeed(20240611);
    RandomSquaresRegion(640, 480, 50);
    EXPECT_EQ(SharedRandom().Seed(), SeedAfter(46 * 35));  // d = 14
    Region all = *RandomSquaresRegion(640, 480, 100);
    EXPECT_EQ(Region::Combine(all, Region::FromRect({0, 0, 640, 480}), RegionOp::And), Region::FromRect({0, 0, 640, 480}));
}

TEST(TriangleRegion, DiagonalRevealCoversHalfAtProgressFifty) {
    Region r = TriangleRegion(0, 0, 160, 0, 0, 120);
    EXPECT_TRUE(r.IsValid());
    EXPECT_NEAR(static_cast<double>(Area(r)), 160.0 * 120 / 2, 160.0);
    EXPECT_TRUE(r.Contains(1, 1));
    EXPECT_FALSE(r.Contains(150, 100));
}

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
