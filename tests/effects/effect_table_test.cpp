/*
 * Checks two pieces the transitions are built on: the table that gives each style number its name
 * and drawing procedure, and the arithmetic that turns a picture size, a step and a percentage
 * into lengths. Both tests call plain functions, with no display, queue or host, so a failure here
 * points at the table or the formula and not at the composing. Style numbers count from 1 while
 * the table counts from 0, and the first test pins that offset through two routes, the raw table
 * and the lookup by number. The second compares computed lengths with fixed rows chosen mostly for
 * their rounding.
 */
#include <gtest/gtest.h>

#include "effects/effect_table.h"

namespace velmor {
namespace {

// Every style's name, spelled as stored (styles 33 and 34 repeat the names of 18 and 25), and a
// procedure for every style: no fallback stands in for a style whose geometry is missing.
TEST(EffectTable, HoldsEveryStyleWithItsStoredName) {
    // Position is the style number less one, so an entry put in or taken out moves every later
    // style. The odd spellings ("Unven", "sqeeze", "apear") are part of the expected text:
    // correcting one here alone makes the test fail. Since 33 repeats 18 and 34 repeats 25, a name
    // does not identify a style; only its number does.
    const char* const names[] = {
        "Expand from right",  // 1
        "Expand from left",  // 2
        "Slide in from right",  // 3
        "Slide in from left",  // 4
        "Reveal from left",  // 5
        "Reveal from right",  // 6
        "Expand in from right",  // 7
        "Expand in from left",  // 8
        "Expand in to middle",  // 9
        "Expand out from middle",  // 10
        "Reveal out from middle",  // 11
        "Reveal in from sides",  // 12
        "Expand in from sides",  // 13
        "Unroll from left",  // 14
        "Unroll from right",  // 15
        "Build up from right",  // 16
        "Build up from left",  // 17
        "Expand from bottom",  // 18
        "Expand from top",  // 19
        "Slide in from bottom",  // 20
        "Slide in from top",  // 21
        "Reveal from top",  // 22
        "Reveal from bottom",  // 23
        "Expand in from bottom",  // 24
        "Expand in from top",  // 25
        "Expand in to middle (horiz)",  // 26
        "Expand out from middle (horiz)",  // 27
        "Reveal from middle (horiz)",  // 28
        "Slide in from top / bottom",  // 29
        "Expand in from top / bottom",  // 30
        "Unroll from top",  // 31
        "Unroll from bottom",  // 32
        "Expand from bottom",  // 33
        "Expand in from top",  // 34
        "Expand from bottom right",  // 35
        "Expand from top right",  // 36
        "Expand from top left",  // 37
        "Expand from bottom left",  // 38
        "Slide in from bottom right",  // 39
        "Slide in from top right",  // 40
        "Slide in from top left",  // 41
        "Slide in from bottom left",  // 42
        "Reveal from top left",  // 43
        "Reveal from bottom left",  // 44
        "Reveal from bottom right",  // 45
        "Reveal from top right",  // 46
        "Appear and Contract to top left",  // 47
        "Appear and Contract to bottom left",  // 48
        "Appear and Contract to bottom right",  // 49
        "Appear and Contract to top right",  // 50
        "Appear and Contract to middle",  // 51
        "Expand out from centre",  // 52
        "Reveal out from centre",  // 53
        "Reveal in to centre",  // 54
        "Quarters Reveal in to middle",  // 55
        "Quarters Expand to middle",  // 56
        "Quarters Slide in to middle",  // 57
        "Curved Reveal from left",  // 58
        "Curved Reveal from right",  // 59
        "Bars in from right",  // 60
        "Bars in from left",  // 61
        "Bars left then right",  // 62
        "Bars right then left",  // 63
        "Bars from both sides",  // 64
        "Uneven shred from right",  // 65
        "Uneven shred from left",  // 66
        "Uneven shred out from middle (horiz)",  // 67
        "Uneven shred in to middle (horiz)",  // 68
        "Curved Reveal from top",  // 69
        "Curved Reveal from bottom",  // 70
        "Bars from bottom",  // 71
        "Bars from top",  // 72
        "Bars top then bottom",  // 73
        "Bars bottom then top",  // 74
        "Bars from top and bottom",  // 75
        "Unven shred from bottom",  // 76
        "Uneven shred from top",  // 77
        "Uneven shred from horizon",  // 78
        "Uneven shred in to horizon",  // 79
        "Curved reveal from top left",  // 80
        "Curved reveal from top right",  // 81
        "Curved reveal from bottom left",  // 82
        "Curved reveal from bottom right",  // 83
        "Circular reveal from centre",  // 84
        "Circular reveal to centre",  // 85
        "Criss Cross reveal from bottom right",  // 86
        "Criss Cross reveal from top right",  // 87
        "Criss Cross reveal from bottom left",  // 88
        "Criss Cross reveal from top left",  // 89
        "Criss Cross reveal bounce from top left",  // 90
        "Criss Cross reveal bounce from bottom left",  // 91
        "Criss Cross reveal bounce from top right",  // 92
        "Criss Cross reveal bounce from bottom right",  // 93
        "Criss Cross reveal from right top and bottom",  // 94
        "Criss Cross reveal from left top and bottom",  // 95
        "Criss Cross reveal from left right and bottom",  // 96
        "Criss Cross reveal from left right and top",  // 97
        "Criss Cross reveal from top left right and bottom",  // 98
        "Criss Cross reveal from bottom left top right",  // 99
        "Uneven shred from bottom and right",  // 100
        "Uneven shred from top and right",  // 101
        "Uneven shred from bottom and left",  // 102
        "Uneven shred from top and left",  // 103
        "Uneven shred from horiz and right",  // 104
        "Uneven shred from horiz and left",  // 105
        "Uneven shred from bottom and vert middle",  // 106
        "Uneven shred from top and vert middle",  // 107
        "Uneven shred from centre",  // 108
        "Uneven shred to centre",  // 109
        "Reveal diagonal from top left",  // 110
        "Reveal diagonal from top right",  // 111
        "Reveal diagonal from bottom left",  // 112
        "Reveal diagonal from bottom right",  // 113
        "Diagonal sweep from top left bottom right anticlockwise",  // 114
        "Diagonal sweep from top left bottom right clockwise",  // 115
        "Starburst clockwise from center",  // 116
        "Triangular shred to top left",  // 117
        "Fade",  // 118
        "Pivot from top left",  // 119
        "Pivot from bottom left",  // 120
        "Pivot from top right",  // 121
        "Pivot from bottom right",  // 122
        "Speckle appear from right",  // 123
        "Speckle appear from left",  // 124
        "Speckle appear from bottom",  // 125
        "Speckle appear from top",  // 126
        "Random squares appear",  // 127
        "Push right",  // 128
        "Push left",  // 129
        "Push and squeeze right",  // 130
        "Push and squeeze left",  // 131
        "Push down",  // 132
        "Push up",  // 133
        "Push and sqeeze down",  // 134
        "Push and sqeeze up",  // 135
        "Blind vertically",  // 136
        "Blind horizontally",  // 137
        "Uneven blind from left",  // 138
        "Uneven blind from right",  // 139
        "Uneven blind from top",  // 140
        "Uneven blind from bottom",  // 141
        "Rectangular shred",  // 142
        "Sweep clockwise",  // 143
        "Sweep anticlockwise",  // 144
        "Rectangles apear from left and disapear to right",  // 145
        "Rectangles apear from right and disapear to left",  // 146
        "Rectangles apear from up and disapear to bottom",  // 147
        "Rectangles apear from bottom and disapear to up",  // 148
        "Rotational rectangle",  // 149
        "Rotational star",  // 150
    };
    // The array takes its length from its initialisers, so this stops the build when a name is
    // missing. It also catches a lost comma, which would silently join two neighbouring literals
    // into one entry, and it keeps the loop below from reading past the end.
    static_assert(sizeof names / sizeof names[0] == kStyleCount, "one name per style");
    for (int32_t style = 1; style <= kStyleCount; ++style) {
        // Style 1 sits at index 0 and style 150 at index 149. The loop must start at 1: for style
        // 0 the cast would turn -1 into a huge index.
        const StyleEntry& e = EffectTable()[static_cast<size_t>(style - 1)];
        EXPECT_EQ(e.Name, names[style - 1]) << "style " << style;
        // StyleName takes the style number itself and not an index, so a slip in its own offset
        // shows here even when the table is right.
        EXPECT_EQ(StyleName(style), names[style - 1]) << "style " << style;
        // Only the presence of a procedure is checked. What the styles draw is exercised by
        // ComposerTest, which takes each one to 100, 0 and 37.
        EXPECT_NE(e.Proc, nullptr) << "style " << style;
    }
    // The two numbers next to the valid range: unchecked, 0 would look up index -1 and 151 index
    // 150, one past the last entry. The 151 is written out, so it has to move when a style is
    // added.
    EXPECT_EQ(StyleName(0), "");
    EXPECT_EQ(StyleName(151), "");
}

// The longer side is scaled by the percentage and rounded first; the other side then follows from
// that rounded value, not from the percentage. At 640 x 480 and 99, X is 633.6, so 634, and Y is
// 634 * 480 / 640 = 475.5, so 476; scaling 480 directly would give 475.2 and so 475.
TEST(EffectMetrics, LongerSideDrivesAndAspectIsKept) {
    struct Case {
        int32_t w, h, step, p;
        StyleMetrics expected;  // W, H, X, Y, S
    };
    // The expected S values fit the longer side * step / 90, rounded: 640 * 4 / 90 = 28.4 gives
    // 28, 640 * 10 / 90 = 71.1 gives 71, and 10 * 4 / 90 = 0.44 gives 0. The rows with 4.5 and
    // 166.5 also rule out rounding halves to the even neighbour, which would give 4 and 166.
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
        // With the corner at (0, 0) the right and bottom edges equal the width and height; a
        // rectangle placed elsewhere is not covered by these rows.
        StyleMetrics m = EffectMetrics(Rect{0, 0, c.w, c.h}, static_cast<uint16_t>(c.step), c.p);
        EXPECT_EQ(m.W, c.expected.W);
        EXPECT_EQ(m.H, c.expected.H);
        EXPECT_EQ(m.X, c.expected.X) << c.w << "x" << c.h << " p" << c.p;
        EXPECT_EQ(m.Y, c.expected.Y) << c.w << "x" << c.h << " p" << c.p;
        // The message names the step instead of p because S does not move with progress: the rows
        // for 1 and 99 both expect 28.
        EXPECT_EQ(m.S, c.expected.S) << c.w << "x" << c.h << " step" << c.step;
    }
}

}  // namespace
}  // namespace velmor
