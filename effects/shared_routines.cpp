/*
 * Supplies the mirrored stretch copy and the region builders. A builder collects rectangles for
 * the row direction, then for the column direction with the axes exchanged, in one vector that
 * UnionOf merges into a region. The random builders consume the shared generator as they go, so
 * the order of loops and calls decides what a frame looks like.
 */
#include "effects/shared_routines.h"

#include <algorithm>
#include <vector>

#include "core/random.h"
#include "raster/stretch.h"

namespace velmor {

namespace {

std::optional<Region> UnionOf(const std::vector<Rect>& pieces) {
    if (pieces.empty()) return std::nullopt;
    return Region::FromRects(pieces);
}

// Exchanges the axes of a rectangle: the column builders are the row builders turned.
Rect Turned(const Rect& r) { return {r.top, r.left, r.bottom, r.right}; }

// The row bars on a W x H picture; the column bars are the same on the turned picture.
void AddBarRows(std::vector<Rect>& out, bool turned, int32_t W, int32_t H, int32_t ex, int32_t kind, int32_t snap) {
    // In the turned pass W is really the picture's height, and {70, 0, 100, 5} is stored as {0,
    // 70, 5, 100}.
    auto add = [&](Rect r) { out.push_back(turned ? Turned(r) : r); };
    // Up to W the first set of bars grows; beyond W that set is complete and ex - W is the length
    // of the second set in the gaps. Kind 3 grows both sets at once from opposite sides, so it
    // covers everything at ex = W.
    if (ex <= W) {
        // With W = 100 and snap = 5, ex = 95 stays as it is and ex = 96 becomes 100.
        if (W < snap + ex) ex = W;
        for (int32_t i = 0; i < H + 5; i += 10) {
            switch (kind) {
                case 1:
                case 5: add({W - ex, i, W, i + 5}); break;
                case 2:
                case 4: add({0, i, ex, i + 5}); break;
                case 3:
                    add({W - ex, i, W, i + 5});
                    add({0, i + 5, ex, i + 10});
                    break;
                default: break;
            }
        }
    } else {
        // Here i is the lower edge of a first-set bar, hence the bound H + 5: for H = 12, i = 15
        // is still needed to cover rows 10 and 11.
        for (int32_t i = 5; i < H + 5; i += 10) {
            add({0, i - 5, W, i});
            // W = 100, ex = 130 gives 70..100, 30 pixels from the right; the next line does the
            // same from the left.
            if (kind == 1 || kind == 4) add({2 * W - ex, i, W, i + 5});
            if (kind == 2 || kind == 5) add({0, i, ex - W, i + 5});
        }
    }
}

void AddShredRows(std::vector<Rect>& out, bool turned, int32_t W, int32_t H, int32_t ex, int32_t kind) {
    auto add = [&](Rect r) { out.push_back(turned ? Turned(r) : r); };
    // The jitter range drops to 0 once the extent reaches the full width.
    const int32_t c = ex < W ? W / 7 : 0;
    for (int32_t i = 0; i < H; i += 5) {
        const int32_t top = i;
        // Strips still start every 5 rows, so for H = 103 each is 8 high and overlaps the next by
        // 3.
        const int32_t bottom = i + 5 + H % 5;
        switch (kind) {
            case 1: {
                // The difference of two draws scatters the edge to both sides of ex. Separate
                // declarators fix the order of the draws, which two calls inside one expression
                // would not.
                int32_t r1 = Random(c), r2 = Random(c);
                add({W - ex + r1 - r2, top, W, bottom});
                break;
            }
            case 2: {
                int32_t r1 = Random(c), r2 = Random(c);
                add({0, top, ex + r1 - r2, bottom});
                break;
            }
            case 3: {
                // ex is the total opening, so each side gets half of it, and half of the jitter.
                int32_t r1 = Random(c), r2 = Random(c), r3 = Random(c), r4 = Random(c);
                add({(W - ex + r1 - r2) / 2, top, W / 2, bottom});
                add({W / 2, top, (W + ex + r3 - r4) / 2, bottom});
                break;
            }
            case 4: {
                int32_t r1 = Random(c), r2 = Random(c), r3 = Random(c), r4 = Random(c);
                add({W - (ex + r1 - r2) / 2, top, W, bottom});
                add({0, top, (ex + r3 - r4) / 2, bottom});
                break;
            }
            default: break;
        }
    }
}

void AddSpeckleRows(std::vector<Rect>& out, bool turned, int32_t W, int32_t H, int32_t ex, int32_t kind) {
    if (kind != 1 && kind != 2) return;
    auto add = [&](Rect r) { out.push_back(turned ? Turned(r) : r); };
    const int32_t e = ex < W ? W / 10 : 0;
    // The minimum of 2 also keeps the row step f / 2 at 1 or more; a step of 0 would never end the
    // loop.
    const int32_t f = std::max(e / 20, 2);
    const int32_t k = e / f;
    // For W = 1000: e = 100, f = 5, k = 20 cells and g = 15.
    const int32_t g = (3 * e / f) / 4;
    for (int32_t t = 0; t < H; t += f / 2) {
        if (kind == 1) {
            add({W - ex, t, W, t + f});
            // Cell 1 touches the front. Up to g a draw of 0 or 1 selects the cell, about 2 chances
            // in i; beyond g only 0 does, 1 in i.
            for (int32_t i = k; i >= 1; --i)
                if ((i <= g ? 1 : 0) >= Random(i)) add({W - ex - f * i, t, W - ex - f * i + f, t + f});
        } else {
            add({0, t, ex, t + f});
            for (int32_t i = k; i >= 1; --i)
                if ((i <= g ? 1 : 0) >= Random(i)) add({ex + f * i - f, t, ex + f * i, t + f});
        }
    }
}

}  // namespace

void StretchMirrored(Bitmap24& canvas, Rect d, const Bitmap24& bitmap, Rect s, bool mirrorLeftRight,
                     bool mirrorTopBottom) {
    // Only the source is clipped; d keeps its size, so what remains of s is stretched over all of
    // it.
    s = Intersect(s, bitmap.Bounds());
    if (mirrorLeftRight) {
        const int32_t left = d.left;
        // For d spanning 10..20 the edges become 21 and 9, an extent of -12.
        d.left = d.right + 1;
        d.right = left - 1;
    }
    if (mirrorTopBottom) {
        const int32_t top = d.top;
        d.top = d.bottom + 1;
        d.bottom = top - 1;
    }
    StretchCopy(canvas, d.left, d.top, d.right - d.left, d.bottom - d.top, bitmap, s.left, s.top, s.Width(),
                s.Height());
}

Region TriangleRegion(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    const Point corners[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    return Region::Polygon(corners, 3);
}

std::optional<Region> BarsRegion(int32_t W, int32_t H, int32_t ex, int32_t ey, int32_t h, int32_t v, int32_t snap) {
    std::vector<Rect> pieces;
    if (h != 0) AddBarRows(pieces, false, W, H, ex, h, snap);
    if (v != 0) AddBarRows(pieces, true, H, W, ey, v, snap);
    return UnionOf(pieces);
}

std::optional<Region> ShredRegion(int32_t W, int32_t H, int32_t ex, int32_t ey, int32_t h, int32_t v) {
    std::vector<Rect> pieces;
    // Row draws come before column draws; exchanging the two calls would change the random
    // sequence.
    if (h != 0) AddShredRows(pieces, false, W, H, ex, h);
    if (v != 0) AddShredRows(pieces, true, H, W, ey, v);
    return UnionOf(pieces);
}

std::optional<Region> SpeckleRegion(int32_t W, int32_t H, int32_t ex, int32_t ey, int32_t h, int32_t v) {
    std::vector<Rect> pieces;
    if (h != 0) AddSpeckleRows(pieces, false, W, H, ex, h);
    if (v != 0) AddSpeckleRows(pieces, true, H, W, ey, v);
    return UnionOf(pieces);
}

std::optional<Region> RandomSquaresRegion(int32_t W, int32_t H, int32_t p) {
    // W = 640, H = 480, p = 35 gives 9 + 3 = 12, so squares of 24. Neighbouring squares overlap,
    // so more than p percent of the picture is usually covered.
    const int32_t d = std::max(std::min(W, H) / 50 + p / 10, 1);
    std::vector<Rect> pieces;
    for (int32_t x = 0; x < W; x += d)
        for (int32_t y = 0; y < H; y += d)
            if (Random(100) < p) pieces.push_back({x - d, y - d, x + d, y + d});
    return UnionOf(pieces);
}

}  // namespace velmor
