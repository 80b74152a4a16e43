#include "effects/fade_pivot_styles.h"

#include "effects/pixel_passes.h"

namespace velmor {

bool ComposeFadePivotStyle(StyleNumber style, BuiltinFrame& f) {
    // The pivots turn about a point one pixel outside a corner of the picture.
    switch (style) {
        case 118: FadeBlend(f.Screen, f.Picture, f.P); return true;
        case 119: PivotRotate(f.Screen, f.Picture, -1, PivotAngle(f.P), -1); return true;
        case 120: PivotRotate(f.Screen, f.Picture, -1, PivotAngle(f.P), f.H); return true;
        case 121: PivotRotate(f.Screen, f.Picture, f.W, PivotAngle(f.P), -1); return true;
        case 122: PivotRotate(f.Screen, f.Picture, f.W, PivotAngle(f.P), f.H); return true;
        default: return false;
    }
}

}  // namespace velmor
