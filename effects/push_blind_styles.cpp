#include "effects/push_blind_styles.h"

#include <algorithm>
#include <utility>

#include "raster/region.h"
#include "raster/stretch.h"

namespace velmor {

namespace {

// Adds start, start + offset, start + 2 offset, ... while more(rectangle) holds, leaving out empty
// ones (they add nothing to the region). A zero offset would never leave the condition: the row is
// then its start rectangle alone.
template <typename More>
void AddRow(std::vector<Rect>& out, Rect r, int32_t dx, int32_t dy, More more) {
    if (r.Empty()) return;  // every rectangle of the row has the start's size
    if (dx == 0 && dy == 0) {
        if (more(r)) out.push_back(r);
        return;
    }
    while (more(r)) {
        out.push_back(r);
        r = r.Offset(dx, dy);
    }
}

// The blind rectangles of 138..141 (also the second part of 145..148).
void AddUnevenBlind(std::vector<Rect>& out, TShowStyle style, const TEffectMetrics& m, int32_t P) {
    const int32_t W = m.W, H = m.H, X = m.X, Y = m.Y;
    switch (style) {
        case 138: AddRow(out, {0, 0, P * X / 100, H}, X, 0, [W](const Rect& r) { return r.left < W; }); break;
        case 139: AddRow(out, {W - P * X / 100, 0, W, H}, -X, 0, [](const Rect& r) { return r.right >= 0; }); break;
        case 140: AddRow(out, {0, 0, W, P * Y / 100}, 0, Y, [H](const Rect& r) { return r.top < H; }); break;
        case 141: AddRow(out, {0, H - P * Y / 100, W, H}, 0, -Y, [](const Rect& r) { return r.bottom >= 0; }); break;
        default: break;
    }
}

void AddRectangularShred(std::vector<Rect>& out, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t S) {
    const int32_t a = X / S;
    const int32_t b = Y / S;
    const int32_t g = S > 1 ? S / 2 : S;
    const int32_t u = W / g;
    const int32_t v = H / g;
    // Rectangles of half-size 0 are empty: large steps on small pictures would loop over up to a
    // million of them for nothing.
    if (a <= 0 || b <= 0) return;
    out.reserve(out.size() + static_cast<size_t>(g + 1) * static_cast<size_t>(g + 1));
    for (int32_t n = g; n >= 0; --n)
        for (int32_t i = g; i >= 0; --i) out.push_back({i * u - a, n * v - b, i * u + a, n * v + b});
}

void PushProc(TShowStyle style, Bitmap24& Screen, const Bitmap24& Picture, const TEffectMetrics& m) {
    const PushCopies c = PushStyleCopies(style, m);
    // The source of the first copy overlaps its destination; the stretch copy reads it whole first.
    StretchCopy(Screen, c.fromScreen.dst, Screen, c.fromScreen.src);
    StretchCopy(Screen, c.fromPicture.dst, Picture, c.fromPicture.src);
}

template <TShowStyle kStyle>
void TableProc(Bitmap24& Screen, const Bitmap24& Picture, const Rect& R, uint16_t Step, int32_t Progress) {
    const TEffectMetrics m = EffectMetrics(R, Step, Progress);
    if (kStyle <= 135) {
        PushProc(kStyle, Screen, Picture, m);
        return;
    }
    const std::vector<Rect> rects = GridStyleRects(kStyle, m, Progress);
    if (rects.empty()) return;
    const Region region = Region::FromRects(rects);
    if (!region.Empty()) DrawBitmap(Screen, 0, 0, Picture, &region);
}

template <int... k>
TEffectProc ProcOf(TShowStyle style, std::integer_sequence<int, k...>) {
    TEffectProc proc = nullptr;
    ((style == 128 + k ? (proc = &TableProc<static_cast<TShowStyle>(128 + k)>, 0) : 0), ...);
    return proc;
}

}  // namespace

PushCopies PushStyleCopies(TShowStyle style, const TEffectMetrics& m) {
    const int32_t W = m.W, H = m.H, X = m.X, Y = m.Y;
    switch (style) {
        case 128: return {{{X, 0, W, H}, {0, 0, W - X, H}}, {{0, 0, X, H}, {W - X, 0, W, H}}};
        case 129: return {{{0, 0, W - X, H}, {X, 0, W, H}}, {{W - X, 0, W, H}, {0, 0, X, H}}};
        case 130: return {{{X, 0, W, H}, {0, 0, W, H}}, {{0, 0, X, H}, {W - X, 0, W, H}}};
        case 131: return {{{0, 0, W - X, H}, {0, 0, W, H}}, {{W - X, 0, W, H}, {0, 0, X, H}}};
        case 132: return {{{0, Y, W, H}, {0, 0, W, H - Y}}, {{0, 0, W, Y}, {0, H - Y, W, H}}};
        case 133: return {{{0, 0, W, H - Y}, {0, Y, W, H}}, {{0, H - Y, W, H}, {0, 0, W, Y}}};
        case 134: return {{{0, Y, W, H}, {0, 0, W, H}}, {{0, 0, W, Y}, {0, H - Y, W, H}}};
        case 135: return {{{0, 0, W, H - Y}, {0, 0, W, H}}, {{0, H - Y, W, H}, {0, 0, W, Y}}};
        default: return {};
    }
}

std::vector<Rect> GridStyleRects(TShowStyle style, const TEffectMetrics& m, int32_t P) {
    const int32_t W = m.W, H = m.H;
    const int32_t S = std::max(m.S, 1);
    std::vector<Rect> out;
    switch (style) {
        case 136: {
            const int32_t q = W / S;
            AddRow(out, {0, 0, P * q / 100, H}, q, 0, [W](const Rect& r) { return r.left < W; });
            break;
        }
        case 137: {
            const int32_t q = H / S;
            AddRow(out, {0, 0, W, P * q / 100}, 0, q, [H](const Rect& r) { return r.top < H; });
            break;
        }
        case 138:
        case 139:
        case 140:
        case 141: AddUnevenBlind(out, style, m, P); break;
        case 142: AddRectangularShred(out, W, H, m.X, m.Y, S); break;
        case 145:
        case 146: {
            // Horizontal bands centred in cells of height q, thickening with the progress.
            const int32_t q = H / S, c = q / 2, e = P * q / 200;
            AddRow(out, {0, c - e, W, c + e}, 0, q, [H](const Rect& r) { return r.top < H; });
            AddUnevenBlind(out, style == 145 ? 138 : 139, m, P);
            break;
        }
        case 147:
        case 148: {
            const int32_t q = W / S, c = q / 2, e = P * q / 200;
            AddRow(out, {c - e, 0, c + e, H}, q, 0, [W](const Rect& r) { return r.left < W; });
            AddUnevenBlind(out, style == 147 ? 140 : 141, m, P);
            break;
        }
        default: break;
    }
    return out;
}

TEffectProc PushBlindStyleProc(TShowStyle style) {
    if (style < 128 || style > 148 || style == 143 || style == 144) return nullptr;
    return ProcOf(style, std::make_integer_sequence<int, 21>{});
}

}  // namespace velmor
