// The Studio's window at high scaling: a window larger than its monitor is shrunk into the work
// area, and a row of buttons wider than its page wraps instead of running off the page's edge.
#include <gtest/gtest.h>

#include "studio/window_layout.h"

namespace velmor::studio {
namespace {

TEST(StudioWindowLayout, TheWindowLiesInsideTheWorkArea) {
    struct Case {
        const char* what;
        Rect wanted, workArea, expected;
    } cases[] = {
        {"fits: left where asked", {100, 50, 1200, 770}, {0, 0, 1920, 1040}, {100, 50, 1200, 770}},
        {"150 % on a 1280 x 1024 screen: both sides shrunk", {0, 0, 1650, 1080}, {0, 0, 1280, 994}, {0, 0, 1280, 994}},
        {"runs off the right: pushed back", {1000, 100, 2100, 820}, {0, 0, 1920, 1040}, {820, 100, 1920, 820}},
        {"a monitor left of and above the main one", {-900, -700, 200, 20}, {-1600, -1200, 0, -40}, {-1100, -760, 0, -40}},
        {"taskbar on the left", {0, 0, 1100, 720}, {60, 0, 1280, 1024}, {60, 0, 1160, 720}},
    };
    for (const Case& c : cases) {
        const Rect got = FitIntoWorkArea(c.wanted, c.workArea);
        EXPECT_EQ(got, c.expected) << c.what << ": " << got.left << "," << got.top << "," << got.right << "," << got.bottom;
        EXPECT_EQ(Intersect(got, c.workArea), got) << c.what;
    }
}

TEST(StudioWindowLayout, ButtonsWrapOntoNewRowsAndNoneLeavesTheRow) {
    struct Case {
        const char* what;
        std::vector<int32_t> widths;
        int32_t right;
        int32_t rows;
    } cases[] = {
        {"all on one row", {80, 80, 80}, 300, 1},
        {"exactly filling the row", {95, 95, 94}, 300, 1},  // 95+8+95+8+94 = 300 from 0
        {"one too many: a second row", {95, 95, 95}, 300, 2},
        {"the Pictures row at 150 % on a narrow page", {150, 170, 140, 190, 160, 200, 190}, 700, 2},
        {"a button wider than the row has it alone", {50, 900, 50}, 400, 3},
        {"no buttons", {}, 300, 0},
    };
    for (const Case& c : cases) {
        const ButtonFlow flow = FlowButtons(c.widths, 0, 10, c.right, 30, 8);
        EXPECT_EQ(flow.rows, c.rows) << c.what;
        ASSERT_EQ(flow.buttons.size(), c.widths.size()) << c.what;
        EXPECT_EQ(flow.height, c.rows == 0 ? 0 : c.rows * 30 + (c.rows - 1) * 8) << c.what;
        for (size_t i = 0; i < flow.buttons.size(); ++i) {
            const Rect& b = flow.buttons[i];
            EXPECT_GE(b.left, 0) << c.what << " button " << i;
            EXPECT_LE(b.right, c.right) << c.what << " button " << i;
            EXPECT_GE(b.top, 10) << c.what;
            if (i > 0) {  // in order: further right on the same row, or on a lower row
                const Rect& a = flow.buttons[i - 1];
                EXPECT_TRUE((b.top == a.top && b.left >= a.right + 8) || b.top == a.bottom + 8) << c.what << " button " << i;
            }
        }
    }
}

}  // namespace
}  // namespace velmor::studio
