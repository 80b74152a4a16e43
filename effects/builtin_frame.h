// One frame of a built-in style (1..127) while the composer runs the style's case, and the way the
// style families plug into the composer and the style table.
//
// How a family joins: it provides, in its own file (effects/<family>_styles.cpp), a case function
//     bool ComposeXxxStyle(StyleNumber style, BuiltinFrame& f);
// that returns false for styles not its own and otherwise sets f.Dst/f.Src (stretch styles), builds
// f.R (region styles) or draws by itself (pixel-pass styles), drawing any intermediate copies with
// f.CopyIntermediate/CopyMirroredIntermediate; and, for styles 128..150, a lookup
//     StyleProc XxxStyleProc(StyleNumber style);   // null for styles not its own
// It then adds one line for itself to the list in effects/style_families.cpp. The composer and the
// table procedures of styles 1..127 both run the case through RunBuiltinCase and finish the frame
// with FinishBuiltinFrame, so the table and the composer always draw the same thing. Every style
// 1..127 belongs to exactly one family, so RunBuiltinCase finds a case for each of them and for no
// other number.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "effects/effect_table.h"
#include "raster/bitmap24.h"
#include "raster/rect.h"
#include "raster/region.h"

namespace velmor {

struct BuiltinFrame {
    BuiltinFrame(Bitmap24& screen, const Bitmap24& picture, uint16_t step, int32_t progress);

    Bitmap24& Screen;         // holds the old picture when the case starts
    const Bitmap24& Picture;  // the new picture
    int32_t W, H, X, Y, S;    // EffectMetrics of the frame
    int32_t P;                // progress 0..100
    uint16_t Step;

    Rect Dst;                 // final stretch copy (rectangle styles); starts as the whole picture
    Rect Src;
    std::optional<Region> R;  // clip region (region styles); none until a case builds one

    // Invalidates a rectangle of picture coordinates at once (the composer's); may be empty.
    std::function<void(const Rect&)> Invalidate;

    // An intermediate copy: Picture(s) stretched onto Screen(d), then d invalidated at once. At
    // progress 0 nothing is drawn, so the start frame shows the old picture unchanged.
    void CopyIntermediate(const Rect& d, const Rect& s);
    // The same through StretchMirrored; the invalidated area covers the mirrored destination.
    void CopyMirroredIntermediate(const Rect& d, const Rect& s, bool mirrorLeftRight, bool mirrorTopBottom);
};

// A family's composer case; false when the style is not the family's.
using BuiltinStyleCase = bool (*)(StyleNumber style, BuiltinFrame& f);
// A family's table procedure lookup for styles 128..150; null when the style is not the family's.
using TableStyleLookup = StyleProc (*)(StyleNumber style);

// Runs the case of the family that owns the style; false for numbers outside 1..127.
bool RunBuiltinCase(StyleNumber style, BuiltinFrame& f);
// The table procedure that a family gives for a style 128..150, or null.
StyleProc FamilyTableProc(StyleNumber style);
// The rest of a built-in frame after its case: the whole new picture at 100; otherwise, for
// 0 < P < 100, the final copy (styles 1..57) or the clipped draw through R (0, 58..117, 123..127);
// styles 118..122 have drawn everything in their case.
void FinishBuiltinFrame(StyleNumber style, BuiltinFrame& f);

}  // namespace velmor
