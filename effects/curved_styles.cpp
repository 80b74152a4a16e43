#include "effects/curved_styles.h"

namespace velmor {

std::optional<RoundRectShape> CurvedStyleShape(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y) {
    switch (style) {
        // From an edge: the ellipse is limited to the rectangle's short side, so the leading end is a
        // half-ellipse a picture width deep: its tip at 2X, its ends at the edges about W behind.
        case 58: return RoundRectShape{-2 * W, -5, 2 * X, H + 5, 2 * W, 2 * W};
        case 59: return RoundRectShape{W - 2 * X, -5, 3 * W, H + 5, 2 * W, 2 * W};
        case 69: return RoundRectShape{-5, -2 * H, W + 5, 2 * Y, 2 * H, 2 * H};
        case 70: return RoundRectShape{-5, H - 2 * Y, W + 5, 3 * H, 2 * H, 2 * H};
        // From a corner: a quarter ellipse spanning the picture sweeps out of the corner.
        case 80: return RoundRectShape{-2 * W, -2 * H, 2 * X, 2 * Y, 2 * W, 2 * H};
        case 81: return RoundRectShape{W - 2 * X, -2 * H, 3 * W, 2 * Y, 2 * W, 2 * H};
        case 82: return RoundRectShape{-2 * W, H - 2 * Y, 2 * X, 3 * H, 2 * W, 2 * H};
        // The bottom-right corner's ellipse is 2H by 2H: a circular front on a landscape picture.
        case 83: return RoundRectShape{W - 2 * X, H - 2 * Y, 3 * W, 3 * H, 2 * H, 2 * H};
        // From and to the centre: a corner ellipse of nine fifths of the half-size, almost an ellipse.
        case 84: return RoundRectShape{W / 2 - X, H / 2 - Y, W / 2 + X, H / 2 + Y, X * 9 / 5, Y * 9 / 5};
        case 85:
            return RoundRectShape{X - W / 2,          Y - H / 2,          W * 3 / 2 - X, H * 3 / 2 - Y,
                                  (W - X) * 9 / 5, (H - Y) * 9 / 5, true};
        default: return std::nullopt;
    }
}

std::optional<Region> CurvedStyleRegion(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y) {
    const std::optional<RoundRectShape> shape = CurvedStyleShape(style, W, H, X, Y);
    if (!shape) return std::nullopt;
    Region rounded = Region::RoundRect(shape->left, shape->top, shape->right, shape->bottom, shape->ellipseWidth,
                                       shape->ellipseHeight);
    if (!shape->outside) return rounded;
    // The parts of the rounded rectangle outside the screen end up in the result too, but lie
    // outside the bitmap and are never drawn.
    return Region::Combine(Region::FromRect(Rect{0, 0, W, H}), rounded, RegionOp::Xor);
}

bool ComposeCurvedStyle(StyleNumber style, BuiltinFrame& f) {
    std::optional<Region> region = CurvedStyleRegion(style, f.W, f.H, f.X, f.Y);
    if (!region) return false;
    f.R = std::move(region);
    return true;
}

}  // namespace velmor
