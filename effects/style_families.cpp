// The list of style families the composer and the style table consult. A family adds its line here
// (see effects/builtin_frame.h); the order does not matter because the families' styles are disjoint.
#include "effects/builtin_frame.h"

#include <algorithm>

#include "raster/stretch.h"
#include "effects/bar_styles.h"
#include "effects/curved_styles.h"
#include "effects/diagonal_styles.h"
#include "effects/fade_pivot_styles.h"
#include "effects/push_blind_styles.h"
#include "effects/rect_styles.h"
#include "effects/shared_routines.h"
#include "effects/shred_styles.h"
#include "effects/unroll_styles.h"

namespace velmor {

namespace {

struct StyleFamily {
    BuiltinStyleCase compose;   // styles 1..127, or null
    TableStyleLookup tableProc; // styles 128..150, or null
};

const StyleFamily kStyleFamilies[] = {
    {ComposeRectStyle, nullptr},  // 1..13, 18..30, 35..54: expand, slide and reveal
    {ComposeUnrollStyle, nullptr},  // 14..17, 31..34, 55..57: unroll, build-up and quarters
    {ComposeCurvedStyle, nullptr},  // 58, 59, 69, 70, 80..85: curved and circular reveals
    {ComposeBarStyle, nullptr},     // 60..64, 71..75, 86..99: bars and criss-cross
    {ComposeShredStyle, nullptr},   // 65..68, 76..79, 100..109, 123..127: shreds, speckles, random squares
    {ComposeDiagonalStyle, DiagonalStyleProc},  // 110..117, 143, 144, 149, 150: triangles, sweeps, turning shapes
    {ComposeFadePivotStyle, nullptr},           // 118..122: fade and pivots
    {nullptr, PushBlindStyleProc},              // 128..142, 145..148: pushes, blinds, rectangle grids
};

}  // namespace

BuiltinFrame::BuiltinFrame(Bitmap24& screen, const Bitmap24& picture, uint16_t step, int32_t progress)
    : Screen(screen), Picture(picture), P(progress), Step(step) {
    StyleMetrics m = EffectMetrics(Rect{0, 0, picture.Width(), picture.Height()}, step, progress);
    W = m.W;
    H = m.H;
    X = m.X;
    Y = m.Y;
    S = m.S;
    Dst = Src = Rect{0, 0, W, H};
}

void BuiltinFrame::CopyIntermediate(const Rect& d, const Rect& s) {
    if (P == 0) return;
    StretchCopy(Screen, d, Picture, s);
    if (Invalidate) Invalidate(d);
}

void BuiltinFrame::CopyMirroredIntermediate(const Rect& d, const Rect& s, bool mirrorLeftRight,
                                            bool mirrorTopBottom) {
    if (P == 0) return;
    StretchMirrored(Screen, d, Picture, s, mirrorLeftRight, mirrorTopBottom);
    if (Invalidate) {
        // The mirrored blit reaches one pixel beyond d on the mirrored sides.
        Rect r = d;
        if (mirrorLeftRight) {
            r.left = std::min(d.left, d.right) - 1;
            r.right = std::max(d.left, d.right) + 2;
        }
        if (mirrorTopBottom) {
            r.top = std::min(d.top, d.bottom) - 1;
            r.bottom = std::max(d.top, d.bottom) + 2;
        }
        Invalidate(r);
    }
}

bool RunBuiltinCase(StyleNumber style, BuiltinFrame& f) {
    for (const StyleFamily& family : kStyleFamilies)
        if (family.compose != nullptr && family.compose(style, f)) return true;
    return false;
}

StyleProc FamilyTableProc(StyleNumber style) {
    for (const StyleFamily& family : kStyleFamilies)
        if (family.tableProc != nullptr)
            if (StyleProc proc = family.tableProc(style)) return proc;
    return nullptr;
}

void FinishBuiltinFrame(StyleNumber style, BuiltinFrame& f) {
    if (f.P >= 100) {
        DrawBitmap(f.Screen, 0, 0, f.Picture);
        return;
    }
    if (f.P == 0) return;
    if (style >= 1 && style <= 57) {
        StretchCopy(f.Screen, f.Dst, f.Picture, f.Src);
    } else if (style >= 118 && style <= 122) {
        // The case has drawn the whole frame.
    } else if (f.R) {
        DrawBitmap(f.Screen, 0, 0, f.Picture, &*f.R);
    }
}

}  // namespace velmor
