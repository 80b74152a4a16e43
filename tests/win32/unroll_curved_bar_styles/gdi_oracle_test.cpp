// Frames of the unroll and quarter, curved and bar styles drawn twice: by the composer through
// raster/, and through real GDI calls made the way the show's own drawing rules state them
// (StretchBlt with COLORONCOLOR and negative extents for the rolls, CreateRoundRectRgn, CombineRgn
// with RGN_OR, RGN_XOR and RGN_AND, SelectClipRgn, MulDiv for the covered distances). Every pixel is
// compared.
//
// A program of its own, apart from the diagonal and push styles' oracle: under Wine 8, once a process
// has made a polygon region (CreatePolygonRgn of the triangle (0, 0), (4, 0), (0, 4) is enough), GDI
// draws some later frames through a rounded rectangle wrongly (style 85 on 211 x 333 at progress 99
// keeps 4 pixels of the old picture at the left edge), so the two oracles must not share a process.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "effects/builtin_frame.h"
#include "platform/win32/unique_handle.h"
#include "tests/support/win32/gdi_dib.h"

namespace velmor {
namespace {

using namespace testing_gdi;

UniqueRegion Combined(HRGN a, HRGN b, int mode) {
    UniqueRegion r(CreateRectRgn(0, 0, 0, 0));
    CombineRgn(r.get(), a, b, mode);
    return r;
}

// The bars of a kind on a W x H picture, rows; `turned` exchanges the axes for the columns.
void AddBars(HRGN into, bool turned, int32_t W, int32_t H, int32_t e, int32_t kind, int32_t snap) {
    auto add = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
        UniqueRegion strip(turned ? CreateRectRgn(t, l, b, r) : CreateRectRgn(l, t, r, b));
        CombineRgn(into, into, strip.get(), RGN_OR);
    };
    if (e <= W) {
        if (W < snap + e) e = W;
        for (int32_t i = 0; i < H + 5; i += 10) {
            if (kind == 1 || kind == 5 || kind == 3) add(W - e, i, W, i + 5);
            if (kind == 2 || kind == 4) add(0, i, e, i + 5);
            if (kind == 3) add(0, i + 5, e, i + 10);
        }
    } else {
        for (int32_t i = 5; i < H + 5; i += 10) {
            add(0, i - 5, W, i);
            if (kind == 1 || kind == 4) add(2 * W - e, i, W, i + 5);
            if (kind == 2 || kind == 5) add(0, i, e - W, i + 5);
        }
    }
}

UniqueRegion Bars(int32_t W, int32_t H, int32_t ex, int32_t ey, int32_t h, int32_t v, int32_t snap) {
    UniqueRegion r(CreateRectRgn(0, 0, 0, 0));
    if (h != 0) AddBars(r.get(), false, W, H, ex, h, snap);
    if (v != 0) AddBars(r.get(), true, H, W, ey, v, snap);
    return r;
}

// The frame of a style through GDI, from the covered distances X, Y and the step length S.
void DrawWithGdi(int style, GdiFrame& g, int32_t X, int32_t Y, int32_t S) {
    const int32_t W = g.W, H = g.H;
    auto roll = [](int32_t e, int32_t side) {
        return e < side / 5 ? e / 2 : e > side - side / 5 ? (side - e) / 2 : side / 10;
    };
    const int32_t RX = roll(X, W), RY = roll(Y, H);
    switch (style) {
        case 14:
            g.Mirrored({X, 0, X + RX, H}, {X + RX, 0, X + 2 * RX, H}, true, false);
            g.Same({0, 0, X, H});
            break;
        case 32:
            g.Mirrored({0, H - Y - RY, W, H - Y}, {0, H - Y - 2 * RY, W, H - Y - RY}, false, true);
            g.Same({0, H - Y, W, H});
            break;
        case 16:
            g.Same({0, 0, X, H});
            // the part of the slice beyond the edge shows the picture's last column
            if (X + W / 20 > W) g.Copy({X, 0, W, H}, {W - 1, 0, W, H});
            g.Copy({X, 0, W, H}, {X, 0, X + W / 20, H});
            break;
        case 34:
            g.Same({0, H - Y, W, H});
            if (H - Y - H / 20 < 0) g.Copy({0, 0, W, H - Y}, {0, 0, W, 1});
            g.Copy({0, 0, W, H - Y}, {0, H - Y - H / 20, W, H - Y});
            break;
        case 56:
            g.Copy({0, 0, X / 2 + 1, Y / 2 + 1}, {0, 0, W / 2 + 1, H / 2 + 1});
            g.Copy({0, H - Y / 2, X / 2 + 1, H}, {0, H / 2 + 1, W / 2 + 1, H});
            g.Copy({W - X / 2, H - Y / 2, W, H}, {W / 2 + 1, H / 2 + 1, W, H});
            g.Copy({W - X / 2, 0, W, Y / 2 + 1}, {W / 2 + 1, 0, W, H / 2 + 1});
            break;
        case 57:
            g.Copy({(X - W) / 2, 0, X / 2 + 1, H / 2 + 1}, {0, 0, W / 2 + 1, H / 2 + 1});
            g.Copy({W / 2 - 1, (Y - H) / 2, W, Y / 2 + 1}, {W / 2 - 1, 0, W, H / 2 + 1});
            g.Copy({W - X / 2, H / 2 - 1, (W - X) / 2 + W, H}, {W / 2 + 1, H / 2 - 1, W, H});
            g.Copy({0, H - Y / 2, W / 2 + 1, (H - Y) / 2 + H}, {0, H / 2 + 1, W / 2 + 1, H});
            break;
        case 58: g.Through(UniqueRegion(CreateRoundRectRgn(-2 * W, -5, 2 * X, H + 5, 2 * W, 2 * W)).get()); break;
        case 70: g.Through(UniqueRegion(CreateRoundRectRgn(-5, H - 2 * Y, W + 5, 3 * H, 2 * H, 2 * H)).get()); break;
        case 81: g.Through(UniqueRegion(CreateRoundRectRgn(W - 2 * X, -2 * H, 3 * W, 2 * Y, 2 * W, 2 * H)).get()); break;
        case 83: g.Through(UniqueRegion(CreateRoundRectRgn(W - 2 * X, H - 2 * Y, 3 * W, 3 * H, 2 * H, 2 * H)).get()); break;
        case 84:
            g.Through(UniqueRegion(CreateRoundRectRgn(W / 2 - X, H / 2 - Y, W / 2 + X, H / 2 + Y, X * 9 / 5, Y * 9 / 5)).get());
            break;
        case 85: {
            UniqueRegion screen(CreateRectRgn(0, 0, W, H));
            UniqueRegion rounded(CreateRoundRectRgn(X - W / 2, Y - H / 2, W * 3 / 2 - X, H * 3 / 2 - Y, (W - X) * 9 / 5,
                                                    (H - Y) * 9 / 5));
            g.Through(Combined(screen.get(), rounded.get(), RGN_XOR).get());
            break;
        }
        case 62: g.Through(Bars(W, H, 2 * X, 0, 4, 0, S).get()); break;
        case 64: g.Through(Bars(W, H, X, 0, 3, 0, 0).get()); break;
        case 74: g.Through(Bars(W, H, 0, 2 * Y, 0, 5, S).get()); break;
        case 91: g.Through(Bars(W, H, 2 * X, 2 * Y, 4, 5, S).get()); break;
        case 96: g.Through(Bars(W, H, X, Y, 3, 1, S).get()); break;
        case 99: {
            UniqueRegion a = Bars(W, H, 2 * X, 2 * Y, 1, 1, S);
            UniqueRegion b = Bars(W, H, 2 * X, 2 * Y, 2, 2, S);
            g.Through(Combined(a.get(), b.get(), RGN_AND).get());
            break;
        }
        default: FAIL() << "no GDI drawing for style " << style;
    }
}

// The covered distances by the Win32 MulDiv, the longer side driving.
void Metrics(int32_t W, int32_t H, int32_t p, uint16_t step, int32_t& X, int32_t& Y, int32_t& S) {
    if (W >= H) {
        X = MulDiv(W, p, 100);
        Y = MulDiv(X, H, W);
        S = MulDiv(W, step, 90);
    } else {
        Y = MulDiv(H, p, 100);
        X = MulDiv(Y, W, H);
        S = MulDiv(H, step, 90);
    }
}

class StyleOracle : public ::testing::TestWithParam<int> {};

TEST_P(StyleOracle, FramesMatchGdi) {
    const int style = GetParam();
    const int32_t sizes[][2] = {{640, 480}, {333, 211}, {211, 333}, {40, 40}};
    for (const auto& size : sizes) {
        const Bitmap24 old = Pattern(size[0], size[1], 0x80);
        const Bitmap24 picture = Pattern(size[0], size[1], 0x15);
        for (int32_t p : {1, 13, 25, 48, 50, 51, 77, 97, 99}) {
            int32_t X = 0, Y = 0, S = 0;
            Metrics(size[0], size[1], p, 4, X, Y, S);
            GdiFrame gdi(old, picture);
            ASSERT_TRUE(gdi.Ok());
            DrawWithGdi(style, gdi, X, Y, S);

            Bitmap24 ours = old;
            BuiltinFrame f(ours, picture, 4, p);
            ASSERT_TRUE(RunBuiltinCase(static_cast<StyleNumber>(style), f));
            FinishBuiltinFrame(static_cast<StyleNumber>(style), f);
            EXPECT_TRUE(SamePixels(gdi.Read(), ours)) << "style " << style << " " << size[0] << "x" << size[1] << " p" << p;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Unroll, StyleOracle, ::testing::Values(14, 32, 16, 34, 56, 57));
INSTANTIATE_TEST_SUITE_P(Curved, StyleOracle, ::testing::Values(58, 70, 81, 83, 84, 85));
INSTANTIATE_TEST_SUITE_P(Bars, StyleOracle, ::testing::Values(62, 64, 74, 91, 96, 99));

}  // namespace
}  // namespace velmor
