#include "effects/push_blind_styles.h"

#include <algorithm>
#include <cstring>
#include <optional>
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
void AddUnevenBlind(std::vector<Rect>& out, StyleNumber style, const StyleMetrics& m, int32_t P) {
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

// For every index of one axis of a size-long bitmap, the source index that the stretch copy d <- s
// draws there, or -1 where it draws nothing: the copy's own rule, read off a one-pixel strip whose
// pixels carry their index (columns and rows follow different shrinking rules).
std::vector<int32_t> AxisSources(bool rows, int32_t size, int32_t dlo, int32_t dhi, int32_t slo, int32_t shi) {
    constexpr ColorRef kNothing = 0xFFFFFF;  // above every index
    const int32_t w = rows ? 1 : size, h = rows ? size : 1;
    Bitmap24 from(w, h), to(w, h);
    for (int32_t i = 0; i < size; ++i) from.SetPixel(rows ? 0 : i, rows ? i : 0, static_cast<ColorRef>(i));
    to.Fill(kNothing);
    if (rows)
        StretchCopy(to, Rect{0, dlo, 1, dhi}, from, Rect{0, slo, 1, shi});
    else
        StretchCopy(to, Rect{dlo, 0, dhi, 1}, from, Rect{slo, 0, shi, 1});
    std::vector<int32_t> sources(static_cast<size_t>(size));
    for (int32_t i = 0; i < size; ++i) {
        const ColorRef c = to.Pixel(rows ? 0 : i, rows ? i : 0);
        sources[static_cast<size_t>(i)] = c == kNothing ? -1 : static_cast<int32_t>(c);
    }
    return sources;
}

// The drawn indexes [first, last) of an axis map (one run; gap when not), whether each reads its
// own index (identity), the one after the previous index's source (shift), or an index at or before
// (reads back) or at or after itself (reads ahead).
struct AxisShape {
    int32_t first = 0, last = 0;
    bool gap = false, identity = true, readsBack = true, readsAhead = true, shift = true;
};

AxisShape ShapeOf(const std::vector<int32_t>& sources) {
    AxisShape a;
    a.first = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(sources.size()); ++i) {
        const int32_t j = sources[static_cast<size_t>(i)];
        if (j < 0) continue;
        if (a.first >= 0 && a.last != i) a.gap = true;
        if (a.first < 0) a.first = i;
        else a.shift = a.shift && j == sources[static_cast<size_t>(i - 1)] + 1;
        a.last = i + 1;
        a.identity = a.identity && j == i;
        a.readsBack = a.readsBack && j <= i;
        a.readsAhead = a.readsAhead && j >= i;
    }
    if (a.first < 0) a.first = a.last = 0;
    return a;
}

// The push's first copy, from the screen onto itself, read as if whole before anything is written.
// A push moves along one axis only, so the copy is done in place with the stretch copy's own pixel
// mapping: row by row when it moves along the rows, and from the far end back when it moves the
// rows themselves, so that no row is read after it was written. Any other shape goes through the
// stretch copy, which reads from a snapshot of the whole source.
void CopyScreenOntoItself(Bitmap24& screen, const Rect& d, const Rect& s) {
    const int32_t W = screen.Width(), H = screen.Height();
    if (W <= 0 || H <= 0) return;
    const std::vector<int32_t> cols = AxisSources(false, W, d.left, d.right, s.left, s.right);
    const std::vector<int32_t> rows = AxisSources(true, H, d.top, d.bottom, s.top, s.bottom);
    const AxisShape cx = ShapeOf(cols), cy = ShapeOf(rows);
    if (cx.first == cx.last || cy.first == cy.last) return;  // nothing drawn
    if (cx.gap || cy.gap) {
        StretchCopy(screen, d, screen, s);
        return;
    }
    const size_t spanBytes = 3 * static_cast<size_t>(cx.last - cx.first);
    if (cy.identity) {
        // Along the rows: a plain shift moves each row's span at once.
        if (cx.shift) {
            const size_t from = 3 * static_cast<size_t>(cols[static_cast<size_t>(cx.first)]);
            for (int32_t y = cy.first; y < cy.last; ++y) {
                uint8_t* row = screen.Row(y);
                std::memmove(row + 3 * static_cast<size_t>(cx.first), row + from, spanBytes);
            }
            return;
        }
        // A squeeze reads every column at or on one side of where it lands. One that reads ahead
        // is gathered in place, a block of pixels at a time from the left: a block is gathered
        // into a small buffer before it is written, and what is left to read lies beyond it. Any
        // other squeeze goes through the stretch copy.
        if (!cx.readsBack && !cx.readsAhead) {
            StretchCopy(screen, d, screen, s);
            return;
        }
        const size_t n = static_cast<size_t>(cx.last - cx.first);
        std::vector<uint32_t> offsets(n);
        for (size_t i = 0; i < n; ++i) offsets[i] = 3u * static_cast<uint32_t>(cols[static_cast<size_t>(cx.first) + i]);
        // Pixels are moved four bytes at a time (the spare byte is overwritten by the next one),
        // up to the first one whose spare byte would lie past the end of the row.
        const size_t rowBytes = 3 * static_cast<size_t>(W);
        size_t wide = 0;
        while (wide < n && offsets[wide] + 4 <= rowBytes) ++wide;
        std::vector<uint8_t> line(cx.readsBack ? rowBytes : 0);
        constexpr size_t kBlock = 64;
        uint8_t block[3 * kBlock + 1];
        auto gather = [&](const uint8_t* row, uint8_t* out, size_t lo, size_t hi) {
            uint8_t* b = block;
            const size_t mid = std::min(hi, std::max(lo, wide));
            for (size_t i = lo; i < mid; ++i, b += 3) std::memcpy(b, row + offsets[i], 4);
            for (size_t i = mid; i < hi; ++i, b += 3) std::memcpy(b, row + offsets[i], 3);
            std::memcpy(out + 3 * lo, block, 3 * (hi - lo));
        };
        for (int32_t y = cy.first; y < cy.last; ++y) {
            uint8_t* row = screen.Row(y);
            uint8_t* out = row + 3 * static_cast<size_t>(cx.first);
            // Walking a row backwards defeats the memory prefetch, so a squeeze that reads back
            // reads from a copy of its row instead and walks forwards too.
            const uint8_t* from = row;
            if (cx.readsBack) {
                std::memcpy(line.data(), row, rowBytes);
                from = line.data();
            }
            for (size_t lo = 0; lo < n;) {
                const size_t hi = std::min(n, lo + kBlock);
                gather(from, out, lo, hi);
                lo = hi;
            }
        }
        return;
    }
    if (cx.identity && (cy.readsBack || cy.readsAhead)) {
        const size_t offset = 3 * static_cast<size_t>(cx.first);
        auto copyRow = [&](int32_t y) {
            const int32_t from = rows[static_cast<size_t>(y)];
            if (from != y) std::memcpy(screen.Row(y) + offset, screen.Row(from) + offset, spanBytes);
        };
        if (cy.readsBack)
            for (int32_t y = cy.last - 1; y >= cy.first; --y) copyRow(y);
        else
            for (int32_t y = cy.first; y < cy.last; ++y) copyRow(y);
        return;
    }
    StretchCopy(screen, d, screen, s);
}

void PushProc(StyleNumber style, Bitmap24& Screen, const Bitmap24& Picture, const StyleMetrics& m) {
    const PushCopies c = PushStyleCopies(style, m);
    CopyScreenOntoItself(Screen, c.fromScreen.dst, c.fromScreen.src);
    StretchCopy(Screen, c.fromPicture.dst, Picture, c.fromPicture.src);
}

// The pixels the stretch copy d <- s draws on a W x H bitmap from one of the same size, when both
// rectangles lie inside the bitmaps unmirrored (as a push's always do): then every pixel of d shows
// one of s, and a copy with an extent of 0 draws nothing. Nothing is known otherwise.
std::optional<Rect> DrawnBox(int32_t W, int32_t H, const PushCopy& copy) {
    auto inside = [&](const Rect& r) {
        return r.left >= 0 && r.top >= 0 && r.right <= W && r.bottom <= H && r.left <= r.right && r.top <= r.bottom;
    };
    if (!inside(copy.dst) || !inside(copy.src)) return std::nullopt;
    if (copy.dst.Empty() || copy.src.Empty()) return Rect{};
    return copy.dst;
}

template <StyleNumber kStyle>
void TableProc(Bitmap24& Screen, const Bitmap24& Picture, const Rect& R, uint16_t Step, int32_t Progress) {
    const StyleMetrics m = EffectMetrics(R, Step, Progress);
    if (IsPushStyle(kStyle)) {
        PushProc(kStyle, Screen, Picture, m);
        return;
    }
    const std::vector<Rect> rects = GridStyleRects(kStyle, m, Progress);
    if (rects.empty()) return;
    const Region region = Region::FromRects(rects);
    if (!region.Empty()) DrawBitmap(Screen, 0, 0, Picture, &region);
}

template <int... k>
StyleProc ProcOf(StyleNumber style, std::integer_sequence<int, k...>) {
    StyleProc proc = nullptr;
    ((style == 128 + k ? (proc = &TableProc<static_cast<StyleNumber>(128 + k)>, 0) : 0), ...);
    return proc;
}

}  // namespace

PushCopies PushStyleCopies(StyleNumber style, const StyleMetrics& m) {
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

std::vector<Rect> GridStyleRects(StyleNumber style, const StyleMetrics& m, int32_t P) {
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

bool IsPushStyle(StyleNumber style) { return style >= 128 && style <= 135; }

void ComposePushFrame(StyleNumber style, Bitmap24& Screen, const Bitmap24& Old, const Bitmap24& Picture,
                      uint16_t Step, int32_t Progress) {
    const int32_t W = Screen.Width(), H = Screen.Height();
    const Rect bounds{0, 0, W, H};
    const StyleMetrics m = EffectMetrics(bounds, Step, Progress);
    const PushCopies c = PushStyleCopies(style, m);
    const bool sameSize = Old.Width() == W && Old.Height() == H && Picture.Width() == W && Picture.Height() == H;
    const std::optional<Rect> squeezed = sameSize ? DrawnBox(W, H, c.fromScreen) : std::nullopt;
    const std::optional<Rect> uncovered = sameSize ? DrawnBox(W, H, c.fromPicture) : std::nullopt;
    if (!squeezed || !uncovered) {
        // Copies of another shape: the old frame first, then the procedure's own way.
        DrawBitmap(Screen, 0, 0, Old);
        PushProc(style, Screen, Picture, m);
        return;
    }
    // What neither copy draws keeps the old frame; the first copy reads the old frame itself, which
    // is the screen as it would be before that copy.
    const Region rest = Region::Combine(
        Region::Combine(Region::FromRect(bounds), Region::FromRect(*squeezed), RegionOp::Diff),
        Region::FromRect(*uncovered), RegionOp::Diff);
    if (!rest.Empty()) DrawBitmap(Screen, 0, 0, Old, &rest);
    StretchCopy(Screen, c.fromScreen.dst, Old, c.fromScreen.src);
    StretchCopy(Screen, c.fromPicture.dst, Picture, c.fromPicture.src);
}

StyleProc PushBlindStyleProc(StyleNumber style) {
    if (style < 128 || style > 148 || style == 143 || style == 144) return nullptr;
    return ProcOf(style, std::make_integer_sequence<int, 21>{});
}

}  // namespace velmor
