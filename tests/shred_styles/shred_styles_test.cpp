// Shreds, speckles and random squares: the worked sizes of their random edges, the order in which
// they draw from the shared generator, and fresh patterns on every frame without reseeding.
#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "effects/shared_routines.h"
#include "tests/support/style_stage.h"

namespace velmor {
namespace {

using namespace velmor::testing;

constexpr uint32_t kSeed = 977;

class RandomStyles : public ::testing::Test {
protected:
    void SetUp() override { SharedRandom().SetSeed(kSeed); }
    // How many draws the shared generator has made since the fixture seeded it (up to a limit).
    static int DrawsSinceSeed() {
        RandomGenerator g(kSeed);
        for (int n = 0; n <= 1000000; ++n) {
            if (g.Seed() == SharedRandom().Seed()) return n;
            g.Next(1);
        }
        return -1;
    }
};

const StyleNumber kRandomStyles[] = {65,  66,  67,  68,  76,  77,  78,  79,  100, 101, 102, 103,
                                    104, 105, 106, 107, 108, 109, 123, 124, 125, 126, 127};

TEST_F(RandomStyles, ShredEndsJitterByTheAmplitudeAroundTheCoveredDistance) {
    // 640 x 480 at progress 50: X = 320, Y = 240; amplitude W div 7 = 91 for rows, H div 7 = 68 for
    // columns, so an end lies within amplitude - 1 of its place.
    struct Case {
        StyleNumber style;
        bool rows;       // row strips (else column strips)
        int32_t place;   // where the moving end sits without jitter
        int draws;       // draws per frame
    };
    const Case cases[] = {
        {65, true, 640 - 320, 96 * 2},   // from the right: left ends around W - X
        {66, true, 320, 96 * 2},         // from the left: right ends around X
        {76, false, 480 - 240, 128 * 2},  // from the bottom: top ends around H - Y
        {77, false, 240, 128 * 2},        // from the top: bottom ends around Y
    };
    for (const Case& c : cases) {
        SharedRandom().SetSeed(kSeed);
        const int32_t amplitude = c.rows ? 91 : 68;
        int32_t lowest = 1 << 30, highest = -(1 << 30);
        for (int frame = 0; frame < 20; ++frame) {
            const std::optional<Region> r = CaseRegion(c.style, 640, 480, 50);
            ASSERT_TRUE(r.has_value());
            ASSERT_TRUE(r->IsValid());
            for (const Rect& piece : r->Rects()) {
                const int32_t moving = c.style == 65 ? piece.left : c.style == 66 ? piece.right
                                     : c.style == 76 ? piece.top : piece.bottom;
                lowest = std::min(lowest, moving);
                highest = std::max(highest, moving);
            }
            if (frame == 0) {
                EXPECT_EQ(DrawsSinceSeed(), c.draws) << "style " << int{c.style};
            }
        }
        EXPECT_GE(lowest, c.place - (amplitude - 1)) << "style " << int{c.style};
        EXPECT_LE(highest, c.place + (amplitude - 1)) << "style " << int{c.style};
        // Twenty frames reach well into both sides of the amplitude.
        EXPECT_LT(lowest, c.place - amplitude / 2) << "style " << int{c.style};
        EXPECT_GT(highest, c.place + amplitude / 2) << "style " << int{c.style};
    }
}

TEST_F(RandomStyles, UnevenHeightGivesStripsSixRowsHighEveryFiveRows) {
    // 211 rows: 43 strips from row 0 to 210, the last reaching row 216; two draws each.
    const std::optional<Region> r = CaseRegion(65, 100, 211, 50);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(DrawsSinceSeed(), 43 * 2);
    EXPECT_EQ(r->Bounds().top, 0);
    EXPECT_EQ(r->Bounds().bottom, 216);
    EXPECT_EQ(r->Bounds().right, 100);
    // Every band edge is a strip's top (a multiple of 5) or bottom (a multiple of 5, plus 1).
    for (const Rect& piece : r->Rects()) {
        EXPECT_TRUE(piece.top % 5 == 0 || piece.top % 5 == 1) << piece.top;
        EXPECT_TRUE(piece.bottom % 5 == 0 || piece.bottom % 5 == 1) << piece.bottom;
    }
    // At the full extent there is no jitter: the strips join into one rectangle, still two draws each.
    SharedRandom().SetSeed(kSeed);
    EXPECT_EQ(*ShredRegion(100, 211, 100, 0, 2, 0), Region::FromRect({0, 0, 100, 216}));
    EXPECT_EQ(DrawsSinceSeed(), 43 * 2);
}

// The kinds that grow from the centre move both ends of a strip: four draws per strip.
TEST_F(RandomStyles, CentreShredsDrawFourPerStrip) {
    ShredRegion(640, 480, 0, 240, 0, 3);
    EXPECT_EQ(DrawsSinceSeed(), 128 * 4);
}

TEST_F(RandomStyles, SpeckleZoneIsATenthDeepWithThreePixelCells) {
    // 640 x 480 at progress 50, from the right: the solid front from x = 320, cells of 3 pixels up
    // to 21 cells (63 pixels) ahead of it, one band per row with 21 draws each.
    const std::optional<Region> r = CaseRegion(123, 640, 480, 50);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(DrawsSinceSeed(), 480 * 21);
    EXPECT_EQ(Region::Combine(*r, Region::FromRect({320, 0, 640, 480}), RegionOp::And),
              Region::FromRect({320, 0, 640, 480}));
    EXPECT_GE(r->Bounds().left, 320 - 63);
    // Cells lie on the 3-pixel grid counted from the front.
    for (const Rect& piece : r->Rects()) EXPECT_EQ((320 - piece.left) % 3, 0) << piece.left;
    // The near 16 cells are likely and the far ones rare: the column next to the front is mostly
    // covered, the farthest cell's column seldom.
    int64_t near = 0, far = 0;
    for (int32_t y = 0; y < 480; ++y) {
        near += r->Contains(318, y) ? 1 : 0;
        far += r->Contains(258, y) ? 1 : 0;
    }
    EXPECT_GT(near, 400);
    EXPECT_LT(far, 200);
}

TEST_F(RandomStyles, RandomSquaresLieOnTheProgressGrid) {
    // 640 x 480 at progress 50: step 14, squares 28 x 28 centred on 46 x 35 grid points.
    const std::optional<Region> r = CaseRegion(127, 640, 480, 50);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(DrawsSinceSeed(), 46 * 35);
    for (const Rect& piece : r->Rects()) {
        EXPECT_EQ(piece.left % 14, 0);
        EXPECT_EQ(piece.right % 14, 0);
        EXPECT_EQ(piece.top % 14, 0);
        EXPECT_EQ(piece.bottom % 14, 0);
    }
    EXPECT_EQ(r->Bounds().left, -14);
    EXPECT_EQ(r->Bounds().top, -14);
    // At progress 0 no square is chosen (old picture only) after one draw per point of the d = 9
    // grid; at 100 every square is, and together they cover the picture.
    SharedRandom().SetSeed(kSeed);
    EXPECT_FALSE(RandomSquaresRegion(640, 480, 0).has_value());
    EXPECT_EQ(DrawsSinceSeed(), 72 * 54);
    const Region all = *RandomSquaresRegion(640, 480, 100);
    EXPECT_EQ(Region::Combine(all, Region::FromRect({0, 0, 640, 480}), RegionOp::And), Region::FromRect({0, 0, 640, 480}));
}

TEST_F(RandomStyles, SameSeedSameRegionAndEveryFrameANewOne) {
    for (StyleNumber style : kRandomStyles) {
        SharedRandom().SetSeed(kSeed);
        const std::optional<Region> first = CaseRegion(style, 640, 480, 50);
        const std::optional<Region> next = CaseRegion(style, 640, 480, 50);
        SharedRandom().SetSeed(kSeed);
        const std::optional<Region> again = CaseRegion(style, 640, 480, 50);
        ASSERT_TRUE(first && next && again) << "style " << int{style};
        EXPECT_EQ(*again, *first) << "style " << int{style};
        EXPECT_NE(*next, *first) << "style " << int{style};
    }
}

TEST_F(RandomStyles, NoRandomSquareChosenLeavesTheOldPicture) {
    // 1 x 1 at progress 1: one grid point, chosen only when its draw is 0.
    uint32_t seed = 1;
    for (;; ++seed) {
        RandomGenerator g(seed);
        if (g.Next(100) >= 1) break;
    }
    const Bitmap24 old = PositionPicture(1, 1, false);
    StyleStage stage(old, PositionPicture(1, 1, true));
    stage.Compose(127, 2);
    SharedRandom().SetSeed(seed);
    EXPECT_EQ(stage.Compose(127, 1), old);
    RandomGenerator oneDraw(seed);
    oneDraw.Next(100);
    EXPECT_EQ(SharedRandom().Seed(), oneDraw.Seed());
}

TEST(ShredStyles, EveryStepFromTheOldPictureToTheNew) {
    ExpectEveryStepFromOldToNew(StyleRanges({{65, 68}, {76, 79}, {100, 109}, {123, 127}}));
}

}  // namespace
}  // namespace velmor
