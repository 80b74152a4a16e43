#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "effects/builtin_frame.h"
#include "effects/unroll_styles.h"
#include "tests/support/style_stage.h"

namespace velmor {
namespace {

using namespace velmor::testing;

std::string Describe(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    return s.str();
}

std::vector<UnrollPiece> Pieces(int style, int32_t w, int32_t h, int32_t p) {
    const StyleMetrics m = EffectMetrics(Rect{0, 0, w, h}, 4, p);
    const UnrollPieces ps = UnrollStylePieces(static_cast<StyleNumber>(style), m.W, m.H, m.X, m.Y);
    return std::vector<UnrollPiece>(ps.piece, ps.piece + ps.count);
}

::testing::AssertionResult PiecesAre(const std::vector<UnrollPiece>& got, const std::vector<UnrollPiece>& want) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " pieces, expected " << want.size();
    for (size_t i = 0; i < got.size(); ++i) {
        const UnrollPiece& g = got[i];
        const UnrollPiece& w = want[i];
        if (g.dst != w.dst || g.src != w.src || g.mirrorLeftRight != w.mirrorLeftRight ||
            g.mirrorTopBottom != w.mirrorTopBottom)
            return ::testing::AssertionFailure() << "piece " << i << " is " << Describe(g.dst) << " <- " << Describe(g.src)
                                                 << (g.mirrorLeftRight ? " mirrored left-right" : "")
                                                 << (g.mirrorTopBottom ? " mirrored top-bottom" : "");
    }
    return ::testing::AssertionSuccess();
}

UnrollPiece Same(Rect r) { return {r, r, false, false}; }
UnrollPiece Copy(Rect d, Rect s) { return {d, s, false, false}; }
UnrollPiece LeftRight(Rect d, Rect s) { return {d, s, true, false}; }
UnrollPiece TopBottom(Rect d, Rect s) { return {d, s, false, true}; }

TEST(UnrollStyles, WorkedNumbers) {
    struct Case {
        int style, w, h, p;
        std::vector<UnrollPiece> pieces;
    };
    const std::vector<Case> cases = {
        // X = 160, RX = 64: the next 64 columns folded back in front of the revealed part
        {14, 640, 480, 25, {LeftRight({160, 0, 224, 480}, {224, 0, 288, 480}), Same({0, 0, 160, 480})}},
        // X = 6, RX = 3
        {14, 640, 480, 1, {LeftRight({6, 0, 9, 480}, {9, 0, 12, 480}), Same({0, 0, 6, 480})}},
        // the roll in front of the revealed right part, its source further left
        {15, 640, 480, 50, {LeftRight({256, 0, 320, 480}, {192, 0, 256, 480}), Same({320, 0, 640, 480})}},
        // X = 634 is past the last fifth: RX = 3, the roll shrinks to nothing
        {15, 640, 480, 99, {LeftRight({3, 0, 6, 480}, {0, 0, 3, 480}), Same({6, 0, 640, 480})}},
        // Y = 120, RY = 48
        {31, 640, 480, 25, {TopBottom({0, 120, 640, 168}, {0, 168, 640, 216}), Same({0, 0, 640, 120})}},
        {32, 640, 480, 50, {TopBottom({0, 192, 640, 240}, {0, 144, 640, 192}), Same({0, 240, 640, 480})}},
        // the W div 20 = 32 columns beyond the revealed edge stretched over the rest
        {16, 640, 480, 1, {Same({0, 0, 6, 480}), Copy({6, 0, 640, 480}, {6, 0, 38, 480})}},
        // X = 634: the slice (634, 0, 666, 480) reaches 26 columns past the edge, over which the
        // picture's last column is stretched first
        {16, 640, 480, 99,
         {Same({0, 0, 634, 480}), Copy({634, 0, 640, 480}, {639, 0, 640, 480}),
          Copy({634, 0, 640, 480}, {634, 0, 666, 480})}},
        // X = 608 + 32 = 640: the slice ends exactly at the edge, no edge piece
        {16, 640, 480, 95, {Same({0, 0, 608, 480}), Copy({608, 0, 640, 480}, {608, 0, 640, 480})}},
        {17, 640, 480, 50, {Same({320, 0, 640, 480}), Copy({0, 0, 320, 480}, {288, 0, 320, 480})}},
        {17, 640, 480, 99,
         {Same({6, 0, 640, 480}), Copy({0, 0, 6, 480}, {0, 0, 1, 480}), Copy({0, 0, 6, 480}, {-26, 0, 6, 480})}},
        // Y = 476, H div 20 = 24
        {33, 640, 480, 99,
         {Same({0, 0, 640, 476}), Copy({0, 476, 640, 480}, {0, 479, 640, 480}),
          Copy({0, 476, 640, 480}, {0, 476, 640, 500})}},
        {34, 640, 480, 25, {Same({0, 360, 640, 480}), Copy({0, 0, 640, 360}, {0, 336, 640, 360})}},
        {34, 640, 480, 99,
         {Same({0, 4, 640, 480}), Copy({0, 0, 640, 4}, {0, 0, 640, 1}), Copy({0, 0, 640, 4}, {0, -20, 640, 4})}},
        // the corners in place, each one pixel past half the covered distance
        {55, 640, 480, 50,
         {Same({0, 0, 161, 121}), Same({0, 359, 161, 480}), Same({479, 359, 640, 480}), Same({479, 0, 640, 121})}},
        // 4 x 3 at the top left, 4 x 2 at the bottom left: the bottom pieces lack the extra row
        {56, 640, 480, 1,
         {Copy({0, 0, 4, 3}, {0, 0, 321, 241}), Copy({0, 478, 4, 480}, {0, 241, 321, 480}),
          Copy({637, 478, 640, 480}, {321, 241, 640, 480}), Copy({637, 0, 640, 3}, {321, 0, 640, 241})}},
        // the pinwheel halfway: each quarter half in from its own side
        {57, 640, 480, 50,
         {Copy({-160, 0, 161, 241}, {0, 0, 321, 241}), Copy({319, -120, 640, 121}, {319, 0, 640, 241}),
          Copy({480, 239, 800, 480}, {321, 239, 640, 480}), Copy({0, 360, 321, 600}, {0, 241, 321, 480})}},
        // portrait 480 x 640 at 25: Y = 160 drives and X = 120; RX = 48 (X >= W div 5 = 96)
        {14, 480, 640, 25, {LeftRight({120, 0, 168, 640}, {168, 0, 216, 640}), Same({0, 0, 120, 640})}},
        // RY = 64 (Y >= H div 5 = 128)
        {31, 480, 640, 25, {TopBottom({0, 160, 480, 224}, {0, 224, 480, 288}), Same({0, 0, 480, 160})}},
        // H div 20 = 32 from the portrait height
        {33, 480, 640, 25, {Same({0, 0, 480, 160}), Copy({0, 160, 480, 640}, {0, 160, 480, 192})}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(PiecesAre(Pieces(c.style, c.w, c.h, c.p), c.pieces)) << "style " << c.style << " " << c.w << "x"
                                                                          << c.h << " p" << c.p;
}

TEST(UnrollStyles, RollWidthChangesRuleAtTheFifths) {
    struct Case {
        int32_t covered, side, roll;
    };
    const Case cases[] = {
        {0, 640, 0},     // nothing covered, no roll
        {127, 640, 63},  // still growing: X div 2
        {128, 640, 64},  // X = W div 5: a tenth of the width from here
        {512, 640, 64},  // X = W - W div 5: still a tenth
        {513, 640, 63},  // shrinking: (W - X) div 2
        {640, 640, 0},   // fully covered, no roll
        {3, 3, 0},       // a tiny side never rolls more than it has
    };
    for (const Case& c : cases) EXPECT_EQ(RollExtent(c.covered, c.side), c.roll) << c.covered << " of " << c.side;
}

TEST(UnrollStyles, FamilyCoversExactlyItsStyles) {
    for (int style = 0; style <= 150; ++style) {
        const bool mine = (style >= 14 && style <= 17) || (style >= 31 && style <= 34) || (style >= 55 && style <= 57);
        EXPECT_EQ(UnrollStylePieces(static_cast<StyleNumber>(style), 64, 48, 32, 24).count != 0, mine) << style;
    }
}

// A picture whose pixel tells its own column and row, and an old frame no new pixel can match.
class UnrollFrame : public ::testing::Test {
protected:
    // Green's high nibble holds the row's high bits, never 15 on this picture.
    static constexpr ColorRef kOld = MakeColorRef(0, 0xF0, 0);

    void SetUp() override {
        picture.Resize(640, 480);
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                picture.SetPixel(x, y, MakeColorRef(static_cast<uint8_t>(x), static_cast<uint8_t>((x >> 8) | ((y >> 8) << 4)),
                                                    static_cast<uint8_t>(y)));
        screen.Resize(640, 480);
        screen.Fill(kOld);
    }

    // Composes one frame the way the composer does, recording the invalidated rectangles.
    void Compose(StyleNumber style, int32_t p) {
        BuiltinFrame f(screen, picture, 4, p);
        f.Invalidate = [this](const Rect& r) { invalidated.push_back(r); };
        ASSERT_TRUE(RunBuiltinCase(style, f));
        FinishBuiltinFrame(style, f);
        finalDst = f.Dst;
    }

    static int32_t ColumnOf(ColorRef c) { return RedOf(c) | ((GreenOf(c) & 0xF) << 8); }
    static int32_t RowOf(ColorRef c) { return BlueOf(c) | ((GreenOf(c) >> 4) << 8); }

    Bitmap24 picture, screen;
    std::vector<Rect> invalidated;
    Rect finalDst;
};

// The roll is the next RX columns folded back: at 640 x 480, progress 25, the blit goes to x = 225
// with width -66, so the roll covers columns 160 to 225 with source columns 287 down to 224.
TEST_F(UnrollFrame, RollShowsTheNextColumnsFoldedBack) {
    Compose(14, 25);
    EXPECT_EQ(ColumnOf(screen.Pixel(159, 100)), 159);  // revealed in place
    EXPECT_EQ(ColumnOf(screen.Pixel(160, 100)), 287);  // the fold's far end
    EXPECT_EQ(ColumnOf(screen.Pixel(225, 100)), 224);  // the fold's near end, one past the roll
    EXPECT_EQ(screen.Pixel(226, 100), kOld);
    for (int32_t x = 161; x <= 225; ++x)
        EXPECT_LE(ColumnOf(screen.Pixel(x, 100)), ColumnOf(screen.Pixel(x - 1, 100))) << "not mirrored at " << x;
    // The roll is invalidated at once, with the pixel it spills on each side; the reveal is final.
    ASSERT_EQ(invalidated.size(), 1u);
    EXPECT_LE(invalidated[0].left, 160);
    EXPECT_GE(invalidated[0].right, 226);
    EXPECT_EQ(finalDst, (Rect{0, 0, 160, 480}));
}

// At progress 1 the blit goes to x = 10 with width -5, from the columns 9 to 11.
TEST_F(UnrollFrame, FirstRollIsFiveColumnsWide) {
    Compose(14, 1);
    std::vector<int32_t> columns;
    for (int32_t x = 6; x <= 10; ++x) columns.push_back(ColumnOf(screen.Pixel(x, 0)));
    EXPECT_EQ(columns, (std::vector<int32_t>{11, 11, 10, 9, 9}));
    EXPECT_EQ(screen.Pixel(11, 0), kOld);
}

// In the last frames of a build-up the slice reaches past the picture: no pixel of the unrevealed
// part keeps the old picture, and each shows a column of the slice that lies inside the picture.
TEST_F(UnrollFrame, BuildUpSlicePastTheEdgeLeavesNoOldPicture) {
    struct Case {
        StyleNumber style;
        int32_t p;
        Rect fill;
        int32_t lo, hi;  // the columns or rows of the picture the fill may show
        bool rows;
    };
    const Case cases[] = {
        {16, 99, {634, 0, 640, 480}, 634, 639, false},  // 26 of the 32 slice columns lie beyond the right edge
        {16, 97, {621, 0, 640, 480}, 621, 639, false},  // X = 621: 13 beyond
        {17, 99, {0, 0, 6, 480}, 0, 5, false},          // the slice starts 26 columns left of the picture
        {33, 99, {0, 476, 640, 480}, 476, 479, true},   // 20 of the 24 slice rows beyond the bottom
        {34, 99, {0, 0, 640, 4}, 0, 3, true},
    };
    for (const Case& c : cases) {
        SetUp();
        invalidated.clear();
        Compose(c.style, c.p);
        for (int32_t y = c.fill.top; y < c.fill.bottom; y += 7)
            for (int32_t x = c.fill.left; x < c.fill.right; ++x) {
                const ColorRef px = screen.Pixel(x, y);
                ASSERT_NE(px, kOld) << "style " << int{c.style} << " at (" << x << ", " << y << ")";
                const int32_t from = c.rows ? RowOf(px) : ColumnOf(px);
                EXPECT_GE(from, c.lo) << "style " << int{c.style} << " at " << x;
                EXPECT_LE(from, c.hi) << "style " << int{c.style} << " at " << x;
            }
    }
}

TEST(UnrollStyles, EveryStepFromTheOldPictureToTheNew) {
    ExpectEveryStepFromOldToNew(StyleRanges({{14, 17}, {31, 34}, {55, 57}}));
}

}  // namespace
}  // namespace velmor
