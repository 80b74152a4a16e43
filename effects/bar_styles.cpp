#include "effects/bar_styles.h"

#include "effects/shared_routines.h"

namespace velmor {

namespace {

BarsCalls One(int32_t ex, int32_t ey, int32_t h, int32_t v, int32_t snap) {
    BarsCalls c;
    c.call[0] = BarsCall{ex, ey, h, v, snap};
    c.count = 1;
    return c;
}

// The region of a style's bar calls: one call's bars, or where the two calls' bars cross.
std::optional<Region> RegionOfCalls(const BarsCalls& calls, int32_t W, int32_t H) {
    const BarsCall& first = calls.call[0];
    std::optional<Region> region = BarsRegion(W, H, first.ex, first.ey, first.h, first.v, first.snap);
    if (calls.count == 2 && region) {
        const BarsCall& second = calls.call[1];
        std::optional<Region> other = BarsRegion(W, H, second.ex, second.ey, second.h, second.v, second.snap);
        if (!other) return std::nullopt;
        region = Region::Combine(*region, *other, RegionOp::And);
    }
    return region;
}

}  // namespace

BarsCalls BarStyleCalls(StyleNumber style, int32_t X, int32_t Y, int32_t S) {
    switch (style) {
        // Rows; an extent of 2X brings the first set in the first half and the second set after.
        case 60: return One(2 * X, 0, 1, 0, S);
        case 61: return One(2 * X, 0, 2, 0, S);
        case 62: return One(2 * X, 0, 4, 0, S);
        case 63: return One(2 * X, 0, 5, 0, S);
        // Kind 3 grows both sets at once, so a plain extent suffices; it never snaps.
        case 64: return One(X, 0, 3, 0, 0);
        // Columns.
        case 71: return One(0, 2 * Y, 0, 1, S);
        case 72: return One(0, 2 * Y, 0, 2, S);
        case 73: return One(0, 2 * Y, 0, 4, S);
        case 74: return One(0, 2 * Y, 0, 5, S);
        case 75: return One(0, Y, 0, 3, 0);
        // Rows and columns together.
        case 86: return One(2 * X, 2 * Y, 1, 1, S);
        case 87: return One(2 * X, 2 * Y, 1, 2, S);
        case 88: return One(2 * X, 2 * Y, 2, 1, S);
        case 89: return One(2 * X, 2 * Y, 2, 2, S);
        case 90: return One(2 * X, 2 * Y, 4, 4, S);
        case 91: return One(2 * X, 2 * Y, 4, 5, S);
        case 92: return One(2 * X, 2 * Y, 5, 4, S);
        case 93: return One(2 * X, 2 * Y, 5, 5, S);
        // With the plain extent only the first set of the kind-1 and kind-2 bars ever enters; the
        // kind-3 bars complete the picture.
        case 94: return One(X, Y, 1, 3, S);
        case 95: return One(X, Y, 2, 3, S);
        case 96: return One(X, Y, 3, 1, S);
        case 97: return One(X, Y, 3, 2, S);
        case 98: return One(X, Y, 3, 3, 0);
        // Uncovered only where the bars from the bottom and right cross those from the top and left.
        case 99: {
            BarsCalls c = One(2 * X, 2 * Y, 1, 1, S);
            c.call[1] = BarsCall{2 * X, 2 * Y, 2, 2, S};
            c.count = 2;
            return c;
        }
        default: return BarsCalls{};
    }
}

std::optional<Region> BarStyleRegion(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t S) {
    const BarsCalls calls = BarStyleCalls(style, X, Y, S);
    if (calls.count == 0) return std::nullopt;
    return RegionOfCalls(calls, W, H);
}

bool ComposeBarStyle(StyleNumber style, BuiltinFrame& f) {
    const BarsCalls calls = BarStyleCalls(style, f.X, f.Y, f.S);
    if (calls.count == 0) return false;
    f.R = RegionOfCalls(calls, f.W, f.H);
    return true;
}

}  // namespace velmor
