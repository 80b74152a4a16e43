#include <gtest/gtest.h>

#include <vector>

#include "effects/builtin_frame.h"
#include "effects/rect_styles.h"
#include "raster/stretch.h"

namespace velmor {
namespace {

std::vector<StretchPiece> Pieces(int style, int32_t w, int32_t h, int32_t p) {
    StyleMetrics m = EffectMetrics(Rect{0, 0, w, h}, 4, p);
    StretchPieces ps = RectStylePieces(static_cast<StyleNumber>(style), m.W, m.H, m.X, m.Y);
    return std::vector<StretchPiece>(ps.piece, ps.piece + ps.count);
}

::testing::AssertionResult PiecesAre(const std::vector<StretchPiece>& got, const std::vector<StretchPiece>& want) {
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " pieces, expected " << want.size();
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i].dst != want[i].dst || got[i].src != want[i].src) {
            const Rect& d = got[i].dst;
            const Rect& s = got[i].src;
            return ::testing::AssertionFailure() << "piece " << i << " is (" << d.left << ", " << d.top << ", "
                                                 << d.right << ", " << d.bottom << ") <- (" << s.left << ", " << s.top
                                                 << ", " << s.right << ", " << s.bottom << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(RectStyles, WorkedNumbers) {
    const Rect whole{0, 0, 640, 480};
    struct Case {
        int style, w, h, p;
        std::vector<StretchPiece> pieces;
    };
    const std::vector<Case> cases = {
        {1, 640, 480, 25, {{{480, 0, 640, 480}, whole}}},                  // expand from right
        {3, 640, 480, 25, {{{480, 0, 1120, 480}, whole}}},                 // slide, mostly outside
        {9, 640, 480, 25, {{{-480, 0, 1120, 480}, {240, 0, 400, 480}}}},   // expand in to middle
        {12, 640, 480, 1, {{{0, 0, 4, 480}, {0, 0, 4, 480}}, {{636, 0, 640, 480}, {636, 0, 640, 480}}}},
        // the two source halves overlap by one column
        {13, 640, 480, 1, {{{0, 0, 4, 480}, {0, 0, 321, 480}}, {{636, 0, 640, 480}, {320, 0, 640, 480}}}},
        // four strips leave a 6 x 4 centre uncovered
        {54, 640, 480, 99,
         {{{0, 0, 640, 238}, {0, 0, 640, 238}},
          {{0, 242, 640, 480}, {0, 242, 640, 480}},
          {{0, 0, 317, 480}, {0, 0, 317, 480}},
          {{323, 0, 640, 480}, {323, 0, 640, 480}}}},
        {51, 640, 480, 50, {{{-320, -240, 960, 720}, {160, 120, 480, 360}}}},  // a scale of 4 to 1
        // odd sizes round the centred rectangle toward zero on both sides (X = 167, Y = 106)
        {11, 333, 211, 50, {{{83, 0, 250, 211}, {83, 0, 250, 211}}}},
        {53, 333, 211, 50, {{{83, 52, 250, 158}, {83, 52, 250, 158}}}},
        // a portrait picture: Y = 160 drives, X = 120
        {35, 480, 640, 25, {{{360, 480, 480, 640}, {0, 0, 480, 640}}}},
        {20, 480, 640, 25, {{{0, 480, 480, 1120}, {0, 0, 480, 640}}}},
        // the negative half of a centred rectangle truncates toward zero
        {26, 640, 480, 25, {{{0, -360, 640, 840}, {0, 180, 640, 300}}}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(PiecesAre(Pieces(c.style, c.w, c.h, c.p), c.pieces)) << "style " << c.style << " p" << c.p;
}

// Style 17 + k is style k with the axes exchanged, on every size and progress.
TEST(RectStyles, VerticalStylesAreTheHorizontalOnesTurned) {
    auto turned = [](const Rect& r) { return Rect{r.top, r.left, r.bottom, r.right}; };
    const int32_t sizes[][2] = {{640, 480}, {333, 211}, {57, 130}};
    for (const auto& size : sizes) {
        for (int32_t p = 1; p < 100; p += 7) {
            for (int k = 1; k <= 13; ++k) {
                StyleMetrics m = EffectMetrics(Rect{0, 0, size[0], size[1]}, 4, p);
                StretchPieces horizontal = RectStylePieces(static_cast<StyleNumber>(k), m.H, m.W, m.Y, m.X);
                StretchPieces vertical = RectStylePieces(static_cast<StyleNumber>(17 + k), m.W, m.H, m.X, m.Y);
                ASSERT_EQ(vertical.count, horizontal.count) << k;
                for (size_t i = 0; i < vertical.count; ++i) {
                    EXPECT_EQ(vertical.piece[i].dst, turned(horizontal.piece[i].dst)) << "style " << 17 + k << " p" << p;
                    EXPECT_EQ(vertical.piece[i].src, turned(horizontal.piece[i].src)) << "style " << 17 + k << " p" << p;
                }
            }
        }
    }
}

TEST(RectStyles, FamilyCoversExactlyItsStyles) {
    for (int style = 0; style <= 150; ++style) {
        const bool mine = (style >= 1 && style <= 13) || (style >= 18 && style <= 30) || (style >= 35 && style <= 54);
        EXPECT_EQ(RectStylePieces(static_cast<StyleNumber>(style), 64, 48, 32, 24).count != 0, mine) << style;
    }
}

// The composer's case draws the intermediate pieces at once, invalidating each, and leaves the last
// piece as the frame's final copy.
TEST(RectStyles, IntermediatePiecesAreDrawnAndInvalidatedAtOnce) {
    Bitmap24 screen(640, 480), picture(640, 480);
    picture.Fill(0xFFFFFF);
    BuiltinFrame f(screen, picture, 4, 99);
    std::vector<Rect> invalidated;
    f.Invalidate = [&](const Rect& r) { invalidated.push_back(r); };
    ASSERT_TRUE(RunBuiltinCase(54, f));
    EXPECT_EQ(invalidated, (std::vector<Rect>{{0, 0, 640, 238}, {0, 242, 640, 480}, {0, 0, 317, 480}}));
    EXPECT_EQ(f.Dst, (Rect{323, 0, 640, 480}));
    EXPECT_EQ(screen.Pixel(0, 0), 0xFFFFFFu);   // drawn by an intermediate piece
    EXPECT_EQ(screen.Pixel(639, 240), 0u);      // the final piece is the composer's to draw
    FinishBuiltinFrame(54, f);
    EXPECT_EQ(screen.Pixel(639, 240), 0xFFFFFFu);
    EXPECT_EQ(screen.Pixel(319, 240), 0u);      // the uncovered centre
}

}  // namespace
}  // namespace velmor
