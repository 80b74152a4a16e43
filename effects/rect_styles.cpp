/*
 * Turns a style number and the distances covered so far into one, two or four stretch copies.
 * RectStylePieces is a pure table of formulas that expect X in 0..W and Y in 0..H;
 * ComposeRectStyle draws every piece but the last through the frame and leaves the last in f.Dst
 * and f.Src, which FinishBuiltinFrame copies afterwards. Destinations may lie partly outside the
 * screen.
 */
#include "effects/rect_styles.h"

namespace velmor {

namespace {

StretchPieces One(Rect d, Rect s) {
    StretchPieces p;
    p.piece[0] = {d, s};
    p.count = 1;
    return p;
}

StretchPieces Same(Rect d) { return One(d, d); }

// Extends its own copy of p, so the caller must use the returned value. The index is not checked:
// piece holds four entries and style 54 fills them all.
StretchPieces Add(StretchPieces p, Rect d, Rect s) {
    p.piece[p.count++] = {d, s};
    return p;
}

}  // namespace

StretchPieces RectStylePieces(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y) {
    const Rect whole{0, 0, W, H};
    switch (style) {
        // Along the x axis.
        case 1: return One({W - X, 0, W, H}, whole);
        case 2: return One({0, 0, X, H}, whole);
        // The destination stays W wide, so the picture slides instead of stretching: W = 100, X =
        // 30 puts it at 70..170.
        case 3: return One({W - X, 0, 2 * W - X, H}, whole);
        case 4: return One({X - W, 0, X, H}, whole);
        case 5: return Same({0, 0, X, H});
        case 6: return Same({W - X, 0, W, H});
        // With W = 100 and X = 25, 25 source columns spread over 175, seven times their width; the
        // factor falls to 1 as X reaches W.
        case 7: return One({0, 0, 2 * W - X, H}, {0, 0, X, H});
        case 8: return One({X - W, 0, W, H}, {W - X, 0, W, H});
        case 9: return One({X - W, 0, 2 * W - X, H}, {(W - X) / 2, 0, (W + X) / 2, H});
        // W - X and W + X have the same parity, so both halves truncate alike and the strip is
        // exactly X wide: W = 101, X = 50 gives 25..75.
        case 10: return One({(W - X) / 2, 0, (W + X) / 2, H}, whole);
        case 11: return Same({(W - X) / 2, 0, (W + X) / 2, H});
        // The extra column closes the middle for odd widths: with W = X = 101 the strips are 0..51
        // and 50..101, while X / 2 alone would leave column 50 open.
        case 12: return Add(Same({0, 0, X / 2 + 1, H}), {W - X / 2 - 1, 0, W, H}, {W - X / 2 - 1, 0, W, H});
        // The two halves of the source overlap by one column.
        case 13: return Add(One({0, 0, X / 2 + 1, H}, {0, 0, W / 2 + 1, H}), {W - X / 2 - 1, 0, W, H}, {W / 2, 0, W, H});
        // Along the y axis: style 17 + k is style k with the axes exchanged.
        case 18: return One({0, H - Y, W, H}, whole);
        case 19: return One({0, 0, W, Y}, whole);
        case 20: return One({0, H - Y, W, 2 * H - Y}, whole);
        case 21: return One({0, Y - H, W, Y}, whole);
        case 22: return Same({0, 0, W, Y});
        case 23: return Same({0, H - Y, W, H});
        case 24: return One({0, 0, W, 2 * H - Y}, {0, 0, W, Y});
        case 25: return One({0, Y - H, W, H}, {0, H - Y, W, H});
        case 26: return One({0, Y - H, W, 2 * H - Y}, {0, (H - Y) / 2, W, (H + Y) / 2});
        case 27: return One({0, (H - Y) / 2, W, (H + Y) / 2}, whole);
        case 28: return Same({0, (H - Y) / 2, W, (H + Y) / 2});
        case 29: return Add(Same({0, 0, W, Y / 2 + 1}), {0, H - Y / 2 - 1, W, H}, {0, H - Y / 2 - 1, W, H});
        case 30: return Add(One({0, 0, W, Y / 2 + 1}, {0, 0, W, H / 2 + 1}), {0, H - Y / 2 - 1, W, H}, {0, H / 2, W, H});
        // From a corner.
        case 35: return One({W - X, H - Y, W, H}, whole);
        case 36: return One({W - X, 0, W, Y}, whole);
        case 37: return One({0, 0, X, Y}, whole);
        case 38: return One({0, H - Y, X, H}, whole);
        case 39: return One({W - X, H - Y, 2 * W - X, 2 * H - Y}, whole);
        case 40: return One({W - X, Y - H, 2 * W - X, Y}, whole);
        case 41: return One({X - W, Y - H, X, Y}, whole);
        case 42: return One({X - W, H - Y, X, 2 * H - Y}, whole);
        case 43: return Same({0, 0, X, Y});
        case 44: return Same({0, H - Y, X, H});
        case 45: return Same({W - X, H - Y, W, H});
        case 46: return Same({W - X, 0, W, Y});
        case 47: return One({0, 0, 2 * W - X, 2 * H - Y}, {0, 0, X, Y});
        case 48: return One({0, Y - H, 2 * W - X, H}, {0, H - Y, X, H});
        case 49: return One({X - W, Y - H, W, H}, {W - X, H - Y, W, H});
        case 50: return One({X - W, 0, W, 2 * H - Y}, {W - X, 0, W, Y});
        // From or to the centre.
        case 51:
            // W = 100, X = 50 enlarges source columns 25..75 onto -50..150, a fourfold zoom about
            // the centre that shrinks to natural size.
            return One({X - W, Y - H, 2 * W - X, 2 * H - Y}, {(W - X) / 2, (H - Y) / 2, (W + X) / 2, (H + Y) / 2});
        case 52: return One({(W - X) / 2, (H - Y) / 2, (W + X) / 2, (H + Y) / 2}, whole);
        case 53: return Same({(W - X) / 2, (H - Y) / 2, (W + X) / 2, (H + Y) / 2});
        case 54: {
            // Four edge strips thicken inwards. They overlap in the corners, which does no harm
            // because each strip shows the picture at its own position.
            StretchPieces p = Same({0, 0, W, Y / 2});
            p = Add(p, {0, H - Y / 2, W, H}, {0, H - Y / 2, W, H});
            p = Add(p, {0, 0, X / 2, H}, {0, 0, X / 2, H});
            return Add(p, {W - X / 2, 0, W, H}, {W - X / 2, 0, W, H});
        }
        // An empty list makes ComposeRectStyle return false, so RunBuiltinCase goes on to the next
        // family.
        default: return StretchPieces{};
    }
}

bool ComposeRectStyle(StyleNumber style, BuiltinFrame& f) {
    StretchPieces pieces = RectStylePieces(style, f.W, f.H, f.X, f.Y);
    if (pieces.count == 0) return false;
    // Stops before the last piece, which FinishBuiltinFrame draws on top of these.
    for (size_t i = 0; i + 1 < pieces.count; ++i) f.CopyIntermediate(pieces.piece[i].dst, pieces.piece[i].src);
    f.Dst = pieces.piece[pieces.count - 1].dst;
    f.Src = pieces.piece[pieces.count - 1].src;
    return true;
}

}  // namespace velmor
