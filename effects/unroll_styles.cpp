/*
 * Lays out the unroll, build-up and quarter styles as ordered lists of copies, some of them
 * mirrored. UnrollStylePieces chains PieceList calls in drawing order, later pieces covering
 * earlier ones; ComposeUnrollStyle draws all but the last and hands that one to FinishBuiltinFrame
 * through f.Dst and f.Src.
 */
#include "effects/unroll_styles.h"

namespace velmor {

namespace {

// Each call appends one piece, or two for Fill at the picture's edge, and returns the list for
// chaining. Appending does not check the capacity; the longest chain here makes four pieces.
class PieceList {
public:
    PieceList& Copy(Rect d, Rect s) {
        pieces_.piece[pieces_.count++] = UnrollPiece{d, s, false, false};
        return *this;
    }
    PieceList& Same(Rect d) { return Copy(d, d); }
    PieceList& Mirrored(Rect d, Rect s, bool leftRight, bool topBottom) {
        pieces_.piece[pieces_.count++] = UnrollPiece{d, s, leftRight, topBottom};
        return *this;
    }
    // The build-up fill: edge first (when the slice reaches past the picture), then the slice.
    PieceList& Fill(Rect d, Rect slice, bool beyondEdge, Rect edge) {
        // The edge line is stretched over all of d first, so it shows wherever the slice on top
        // has no pixels to give.
        if (beyondEdge) Copy(d, edge);
        return Copy(d, slice);
    }
    UnrollPieces Done() const { return pieces_; }

private:
    UnrollPieces pieces_;
};

}  // namespace

// Width of the roll ahead of the flat part: it grows, holds at a tenth of the side, then shrinks.
// For side = 100, covered 10, 50 and 90 give 5, 10 and 5. Covered plus twice the roll never
// exceeds the side, so the strip that styles 14, 15, 31 and 32 mirror stays inside the picture.
int32_t RollExtent(int32_t covered, int32_t side) {
    if (covered < side / 5) return covered / 2;
    if (covered > side - side / 5) return (side - covered) / 2;
    return side / 10;
}

UnrollPieces UnrollStylePieces(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y) {
    const int32_t RX = RollExtent(X, W);
    const int32_t RY = RollExtent(Y, H);
    const int32_t sliceW = W / 20;
    const int32_t sliceH = H / 20;
    PieceList p;
    switch (style) {
        case 14:
            // W = 100, X = 50: the roll at 50..60 shows columns 60..70 mirrored, as if folded
            // over. The flat part comes second and overwrites the pixel by which the mirrored copy
            // spills into it.
            return p.Mirrored({X, 0, X + RX, H}, {X + RX, 0, X + 2 * RX, H}, true, false).Same({0, 0, X, H}).Done();
        case 15:
            return p.Mirrored({W - X - RX, 0, W - X, H}, {W - X - 2 * RX, 0, W - X - RX, H}, true, false)
                .Same({W - X, 0, W, H})
                .Done();
        case 16:
            // Everything not yet covered is filled with a stretched slice: W = 100, X = 50 spreads
            // columns 50..55 over 50..100. At X = 97 the slice would end at 102, so column 99 is
            // laid down first.
            return p.Same({0, 0, X, H})
                .Fill({X, 0, W, H}, {X, 0, X + sliceW, H}, X + sliceW > W, {W - 1, 0, W, H})
                .Done();
        case 17:
            // The same from the right: W = 100, X = 97 starts the slice at -2, so column 0 goes
            // under it.
            return p.Same({W - X, 0, W, H})
                .Fill({0, 0, W - X, H}, {W - X - sliceW, 0, W - X, H}, W - X - sliceW < 0, {0, 0, 1, H})
                .Done();
        case 31:
            return p.Mirrored({0, Y, W, Y + RY}, {0, Y + RY, W, Y + 2 * RY}, false, true).Same({0, 0, W, Y}).Done();
        case 32:
            return p.Mirrored({0, H - Y - RY, W, H - Y}, {0, H - Y - 2 * RY, W, H - Y - RY}, false, true)
                .Same({0, H - Y, W, H})
                .Done();
        case 33:
            return p.Same({0, 0, W, Y})
                .Fill({0, Y, W, H}, {0, Y, W, Y + sliceH}, Y + sliceH > H, {0, H - 1, W, H})
                .Done();
        case 34:
            return p.Same({0, H - Y, W, H})
                .Fill({0, 0, W, H - Y}, {0, H - Y - sliceH, W, H - Y}, H - Y - sliceH < 0, {0, 0, W, 1})
                .Done();
        // Each corner piece reaches one pixel past half the covered distance, so the quarters meet at
        // the middle without a gap.
        case 55:
            return p.Same({0, 0, X / 2 + 1, Y / 2 + 1})
                .Same({0, H - Y / 2 - 1, X / 2 + 1, H})
                .Same({W - X / 2 - 1, H - Y / 2 - 1, W, H})
                .Same({W - X / 2 - 1, 0, W, Y / 2 + 1})
                .Done();
        // The bottom pieces start at H - Y div 2, one row short of the top pieces' extra row.
        case 56:
            // The sources meet at W / 2 + 1 and H / 2 + 1 without overlapping; each quarter is
            // squeezed into its corner and grows to full size.
            return p.Copy({0, 0, X / 2 + 1, Y / 2 + 1}, {0, 0, W / 2 + 1, H / 2 + 1})
                .Copy({0, H - Y / 2, X / 2 + 1, H}, {0, H / 2 + 1, W / 2 + 1, H})
                .Copy({W - X / 2, H - Y / 2, W, H}, {W / 2 + 1, H / 2 + 1, W, H})
                .Copy({W - X / 2, 0, W, Y / 2 + 1}, {W / 2 + 1, 0, W, H / 2 + 1})
                .Done();
        // Pinwheel: top-left from the left, top-right from the top, bottom-right from the right,
        // bottom-left from the bottom, each at natural size.
        case 57:
            // W = 100, X = 50 puts the 51 source columns 0..51 at -25..26, so this quarter is
            // still half outside the screen.
            return p.Copy({(X - W) / 2, 0, X / 2 + 1, H / 2 + 1}, {0, 0, W / 2 + 1, H / 2 + 1})
                .Copy({W / 2 - 1, (Y - H) / 2, W, Y / 2 + 1}, {W / 2 - 1, 0, W, H / 2 + 1})
                .Copy({W - X / 2, H / 2 - 1, (W - X) / 2 + W, H}, {W / 2 + 1, H / 2 - 1, W, H})
                .Copy({0, H - Y / 2, W / 2 + 1, (H - Y) / 2 + H}, {0, H / 2 + 1, W / 2 + 1, H})
                .Done();
        default: return UnrollPieces{};
    }
}

bool ComposeUnrollStyle(StyleNumber style, BuiltinFrame& f) {
    const UnrollPieces pieces = UnrollStylePieces(style, f.W, f.H, f.X, f.Y);
    if (pieces.count == 0) return false;
    for (size_t i = 0; i + 1 < pieces.count; ++i) {
        const UnrollPiece& piece = pieces.piece[i];
        // Both copies do nothing at progress 0, which leaves the old frame untouched.
        if (piece.mirrorLeftRight || piece.mirrorTopBottom)
            f.CopyMirroredIntermediate(piece.dst, piece.src, piece.mirrorLeftRight, piece.mirrorTopBottom);
        else
            f.CopyIntermediate(piece.dst, piece.src);
    }
    // Only the rectangles are handed on, not the mirror flags, so a mirrored piece must never be
    // last; the unroll styles end with their flat part.
    f.Dst = pieces.piece[pieces.count - 1].dst;
    f.Src = pieces.piece[pieces.count - 1].src;
    return true;
}

}  // namespace velmor
