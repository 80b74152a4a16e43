#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "effects/bar_styles.h"
#include "effects/shared_routines.h"
#include "tests/support/style_stage.h"

namespace velmor {
namespace {

using namespace velmor::testing;

std::optional<Region> RegionAt(int style, int32_t w, int32_t h, int32_t p, uint16_t step = 4) {
    const StyleMetrics m = EffectMetrics(Rect{0, 0, w, h}, step, p);
    return BarStyleRegion(static_cast<StyleNumber>(style), m.W, m.H, m.X, m.Y, m.S);
}

std::string Describe(const std::vector<Rect>& rects) {
    std::ostringstream s;
    for (const Rect& r : rects) s << " (" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
    return s.str();
}

::testing::AssertionResult SameRegion(const std::optional<Region>& got, const std::vector<Rect>& strips) {
    if (!got) return ::testing::AssertionFailure() << "no region";
    if (!got->IsValid()) return ::testing::AssertionFailure() << "not a valid region:" << Describe(got->Rects());
    const Region want = Region::FromRects(strips);
    if (*got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got" << Describe(got->Rects()) << "\nwant" << Describe(want.Rects());
}

// Row strips (left, i, right, i + 5) for i = first, first + 10, ... while i < end.
std::vector<Rect> Rows(int32_t left, int32_t right, int32_t first, int32_t end) {
    return Every({left, first, right, first + 5}, 0, 10, (end - first + 9) / 10);
}

// Style 60 at 640 x 480 with Step 4 (S = 28): the first set of rows grows from the right during the
// first half, snaps to full width within S of it, and the second set follows from the right.
TEST(BarStyles, BarsFromTheRight) {
    struct Case {
        int32_t w, h, p;
        std::vector<Rect> strips;
    };
    const std::vector<Case> cases = {
        {640, 480, 25, Rows(320, 640, 0, 485)},  // 2X = 320: first-set strips from x = 320
        {640, 480, 48, Rows(0, 640, 0, 485)},    // 2X = 614 > 612: snapped to full width
        {640, 480, 50, Rows(0, 640, 0, 485)},    // 2X = 640: still the first half, no second-set strip
        // 2X = 652: full first-set rows and the second set from x = 628
        {640, 480, 51, Join(Rows(0, 640, 0, 480), Rows(628, 640, 5, 485))},
        // the last strip (0, 50, 64, 55) lies wholly below the picture
        {64, 48, 50, Rows(0, 64, 0, 53)},
    };
    for (const Case& c : cases) EXPECT_TRUE(SameRegion(RegionAt(60, c.w, c.h, c.p), c.strips)) << c.w << "x" << c.h << " p" << c.p;
    EXPECT_EQ(Rows(0, 64, 0, 53).back(), (Rect{0, 50, 64, 55}));
}

// Style 99 uncovers only where bars from the bottom and right cross bars from the top and left.
TEST(BarStyles, CrissCrossIntersectionAtTheStart) {
    EXPECT_TRUE(SameRegion(RegionAt(99, 640, 480, 1), {{0, 470, 5, 475}, {10, 470, 12, 475}, {630, 0, 635, 5}}));
}

TEST(BarStyles, WhichStylesSnap) {
    struct Case {
        int style;
        bool cornerUncovered;  // pixel (0, 0) at progress 99
    };
    const Case cases[] = {
        {64, false},  // snap 0: the rows from both sides stop 6 pixels short
        {75, false},  // snap 0: the columns from top and bottom stop short
        {98, false},  // snap 0: neither rows nor columns reach the corner
        {94, true},   // X = 634 is within S = 28 of the width: the rows from the right snap
        {60, true},   // the second half: the first set is complete
    };
    for (const Case& c : cases) {
        const std::optional<Region> r = RegionAt(c.style, 640, 480, 99);
        ASSERT_TRUE(r) << c.style;
        EXPECT_EQ(r->Contains(0, 0), c.cornerUncovered) << "style " << c.style;
    }
}

// The sides each style's bars come from, seen in the first quarter of the transition: a pixel next
// to an edge is uncovered only when bars enter from that edge. The probes lie on first-set strips of
// one orientation and between the first-set strips of the other.
TEST(BarStyles, BarsEnterFromTheirSides) {
    struct Case {
        int style;
        bool left, right, top, bottom;  // (7, 242), (637, 242), (322, 7), (322, 477) uncovered at 25
    };
    const Case cases[] = {
        {60, false, true, false, false},  // rows from the right
        {61, true, false, false, false},  // rows from the left
        {62, true, false, false, false},  // from the left first
        {63, false, true, false, false},  // from the right first
        {71, false, false, false, true},  // columns from the bottom
        {72, false, false, true, false},  // columns from the top
        {73, false, false, true, false},  // from the top first
        {74, false, false, false, true},  // from the bottom first
        {86, false, true, false, true},   // bottom right
        {87, false, true, true, false},   // top right
        {88, true, false, false, true},   // bottom left
        {89, true, false, true, false},   // top left
        {90, true, false, true, false},   // bounce from top left
        {91, true, false, false, true},   // bounce from bottom left
        {92, false, true, true, false},   // bounce from top right
        {93, false, true, false, true},   // bounce from bottom right
    };
    for (const Case& c : cases) {
        const std::optional<Region> r = RegionAt(c.style, 640, 480, 25);
        ASSERT_TRUE(r) << c.style;
        EXPECT_EQ(r->Contains(7, 242), c.left) << "style " << c.style << " left";
        EXPECT_EQ(r->Contains(637, 242), c.right) << "style " << c.style << " right";
        EXPECT_EQ(r->Contains(322, 7), c.top) << "style " << c.style << " top";
        EXPECT_EQ(r->Contains(322, 477), c.bottom) << "style " << c.style << " bottom";
    }
}

// The bounce styles change side for the second half: style 62's second set enters from the right,
// style 63's from the left.
TEST(BarStyles, SecondHalfComesFromTheOtherSide) {
    const Region leftThenRight = *RegionAt(62, 640, 480, 60);
    const Region rightThenLeft = *RegionAt(63, 640, 480, 60);
    EXPECT_TRUE(leftThenRight.Contains(639, 5));   // second-set row, from the right
    EXPECT_FALSE(leftThenRight.Contains(0, 5));
    EXPECT_TRUE(rightThenLeft.Contains(0, 5));
    EXPECT_FALSE(rightThenLeft.Contains(639, 5));
}

// The comb builder itself: where the snap applies, columns as turned rows, and no comb at all.
TEST(BarsRegion, SnapZeroReachesTheEdgeOnlyAtTheFullExtent) {
    // 64 x 48 at progress 50: the rows reach the edge exactly; the last lies wholly below the picture.
    EXPECT_TRUE(SameRegion(BarsRegion(64, 48, 64, 0, 1, 0, 3), Rows(0, 64, 0, 53)));
    EXPECT_EQ(BarsRegion(64, 48, 62, 0, 1, 0, 0)->Bounds().left, 2);  // no snap: 62 stays 62
    EXPECT_EQ(BarsRegion(64, 48, 62, 0, 1, 0, 3)->Bounds().left, 0);  // within 3 of the width: snapped
}

TEST(BarsRegion, ColumnsAreTheRowsTurned) {
    // Columns (j, 0, j + 5, 40) for j = 0, 10, ..., 50: the last one lies wholly right of the picture.
    EXPECT_TRUE(SameRegion(BarsRegion(48, 64, 0, 40, 0, 2, 0), Every({0, 0, 5, 40}, 10, 0, 6)));
}

TEST(BarsRegion, NoKindMakesNoRegion) { EXPECT_FALSE(BarsRegion(64, 48, 10, 10, 0, 0, 0).has_value()); }

TEST(BarStyles, FamilyCoversExactlyItsStyles) {
    for (int style = 0; style <= 150; ++style) {
        const bool mine = (style >= 60 && style <= 64) || (style >= 71 && style <= 75) || (style >= 86 && style <= 99);
        EXPECT_EQ(BarStyleCalls(static_cast<StyleNumber>(style), 32, 24, 3).count != 0, mine) << style;
    }
}

TEST(BarStyles, EveryStepFromTheOldPictureToTheNew) {
    ExpectEveryStepFromOldToNew(StyleRanges({{60, 64}, {71, 75}, {86, 99}}));
}

}  // namespace
}  // namespace velmor
