#include <gtest/gtest.h>

#include "effects/effect_table.h"

namespace velmor {
namespace {

TEST(EffectTable, HoldsEveryStyleWithItsStoredName) {
    struct Case {
        int style;
        const char* name;
    };
    const Case cases[] = {
        {1, "Expand from right"},
        {18, "Expand from bottom"},
        {25, "Expand in from top"},
        {33, "Expand from bottom"},   // shares the name of 18
        {34, "Expand in from top"},   // shares the name of 25
        {51, "Appear and Contract to middle"},
        {76, "Unven shred from bottom"},  // spelled as stored
        {116, "Starburst clockwise from center"},
        {134, "Push and sqeeze down"},
        {145, "Rectangles apear from left and disapear to right"},
        {150, "Rotational star"},
    };
    for (const Case& c : cases) EXPECT_EQ(StyleName(c.style), c.name) << "style " << c.style;
    EXPECT_EQ(StyleName(0), "");
    EXPECT_EQ(StyleName(151), "");
    for (const TEffect& e : EffectTable()) {
        EXPECT_FALSE(e.Name.empty());
        EXPECT_NE(e.Proc, nullptr);
    }
}

TEST(EffectTable, StylesWithoutGeometryLeaveTheOldFrame) {
    Bitmap24 screen(32, 24), picture(32, 24);
    screen.Fill(0x102030);
    picture.Fill(0xFFFFFF);
    const Bitmap24 before = screen;
    LeaveOldFrame(screen, picture, screen.Bounds(), 4, 50);
    EXPECT_EQ(screen, before);
}

TEST(EffectMetrics, LongerSideDrivesAndAspectIsKept) {
    struct Case {
        int32_t w, h, step, p;
        TEffectMetrics expected;  // W, H, X, Y, S
    };
    const Case cases[] = {
        {640, 480, 4, 1, {640, 480, 6, 5, 28}},      // the half of 4.5 rounds up
        {640, 480, 4, 99, {640, 480, 634, 476, 28}},
        {640, 480, 10, 25, {640, 480, 160, 120, 71}},
        {480, 640, 4, 25, {480, 640, 120, 160, 28}},  // portrait: Y first, S from H
        {300, 300, 4, 50, {300, 300, 150, 150, 13}},  // square: the first rule
        {333, 211, 4, 50, {333, 211, 167, 106, 15}},  // 166.5 rounds up
        {10, 10, 4, 50, {10, 10, 5, 5, 0}},           // S is 0 on tiny pictures
    };
    for (const Case& c : cases) {
        TEffectMetrics m = EffectMetrics(Rect{0, 0, c.w, c.h}, static_cast<uint16_t>(c.step), c.p);
        EXPECT_EQ(m.W, c.expected.W);
        EXPECT_EQ(m.H, c.expected.H);
        EXPECT_EQ(m.X, c.expected.X) << c.w << "x" << c.h << " p" << c.p;
        EXPECT_EQ(m.Y, c.expected.Y) << c.w << "x" << c.h << " p" << c.p;
        EXPECT_EQ(m.S, c.expected.S) << c.w << "x" << c.h << " step" << c.step;
    }
}

}  // namespace
}  // namespace velmor
