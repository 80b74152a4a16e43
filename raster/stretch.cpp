#include "raster/stretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velmor {

namespace {

// A half-open interval [lo, hi) of coordinates on one axis.
struct Interval {
    int64_t lo = 0;
    int64_t hi = 0;
    bool Empty() const { return hi <= lo; }
};

Interval Meet(Interval a, Interval b) { return Interval{std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

// The pixels a signed extent covers: a negative extent counts back from its origin, the origin
// pixel included (x = 10, width = -4 covers 7 to 10).
Interval Covered(int64_t pos, int64_t len) {
    if (len > 0) return Interval{pos, pos + len};
    return Interval{pos + len + 1, pos + 1};
}

// One axis of a copy: destination coordinates first .. first + source.size() - 1 are drawn, each
// from the source coordinate listed for it.
struct AxisMap {
    int32_t first = 0;
    std::vector<int32_t> source;
};

// The axis of a copy between equal extents (BitBlt): source = destination - shift.
bool PlanPlainAxis(int64_t dpos, int64_t spos, Interval dvis, Interval svis, AxisMap& out) {
    int64_t shift = dpos - spos;
    Interval both = Meet(dvis, Interval{svis.lo + shift, svis.hi + shift});
    if (both.Empty()) return false;
    out.first = static_cast<int32_t>(both.lo);
    out.source.resize(static_cast<size_t>(both.hi - both.lo));
    for (int64_t x = both.lo; x < both.hi; ++x) out.source[static_cast<size_t>(x - both.lo)] = static_cast<int32_t>(x - shift);
    return true;
}

// The axis of a stretching copy, with StretchBlt's rules:
// - the visible source part is mapped into the destination and back with truncating division,
//   one pixel of slack each way, to find what is drawn;
// - when source and destination extents have opposite signs and the source is cut by its bitmap,
//   the destination is moved so that the visible source part lands where it would without the
//   mirror (GDI does not flip the destination area in that case);
// - destination pixel k of n (counted from the origin in the extent's direction) shows source pixel
//   floor(((2k + 1) * m - 1) / 2n) of m when enlarging; when shrinking, each destination pixel shows
//   one visible source pixel of the run that maps onto it (COLORONCOLOR drops the others): the last
//   of a run of columns (keepLast) but the first of a run of rows. Shrunk onto a single pixel with
//   both extents positive, the run leaves out the last source pixel.
bool PlanStretchAxis(int64_t dpos, int64_t dlen, int64_t spos, int64_t slen, Interval dvis, Interval svis,
                     bool keepLast, AxisMap& out) {
    auto order = [](int64_t& a, int64_t& b) {
        if (a > b) std::swap(a, b);
    };
    int64_t l = svis.lo - spos - (slen < 0 ? 1 : 0);
    int64_t r = svis.hi - spos - (slen < 0 ? 1 : 0);
    l = l * dlen / slen;
    r = r * dlen / slen;
    order(l, r);
    if (slen < 0 && dlen > 0 && (spos + slen + 1 < svis.lo || spos > svis.hi))
        dpos += (dlen - r) - l;
    else if (slen > 0 && dlen < 0 && (spos < svis.lo || spos + slen > svis.hi))
        dpos -= r - (dlen - l);
    dvis = Meet(dvis, Interval{l + dpos - 1, r + dpos + 1});
    if (dvis.Empty()) return false;

    l = dvis.lo - dpos - (dlen < 0 ? 1 : 0);
    r = dvis.hi - dpos - (dlen < 0 ? 1 : 0);
    l = spos + l * slen / dlen;
    r = spos + r * slen / dlen;
    order(l, r);
    svis = Meet(svis, Interval{l - 1, r + 1});
    if (svis.Empty()) return false;

    const uint64_t n = static_cast<uint64_t>(dlen < 0 ? -dlen : dlen);
    const uint64_t m = static_cast<uint64_t>(slen < 0 ? -slen : slen);
    // Source indices (counted from spos in the source's direction) that lie in the visible source.
    int64_t jLo, jHi;
    if (slen > 0) {
        jLo = svis.lo - spos;
        jHi = svis.hi - 1 - spos;
    } else {
        jLo = spos - (svis.hi - 1);
        jHi = spos - svis.lo;
    }
    // First source index of the run that shrinks onto destination pixel k.
    auto runStart = [n, m](uint64_t k) -> int64_t {
        // ceil((2mk + 1 - n) / 2n), at least 0; 2mk < 2^63 for 32-bit extents.
        uint64_t num = 2 * m * k + 1;
        if (num <= n) return 0;
        num -= n;
        return static_cast<int64_t>((num + 2 * n - 1) / (2 * n));
    };

    out.source.clear();
    out.source.reserve(static_cast<size_t>(dvis.hi - dvis.lo));
    bool started = false;
    for (int64_t x = dvis.lo; x < dvis.hi; ++x) {
        int64_t k = dlen > 0 ? x - dpos : dpos - x;
        int64_t j = -1;
        if (k >= 0 && static_cast<uint64_t>(k) < n) {
            uint64_t uk = static_cast<uint64_t>(k);
            if (n > m) {
                j = static_cast<int64_t>(((2 * uk + 1) * m - 1) / (2 * n));
                if (j < jLo || j > jHi) j = -1;
            } else {
                int64_t first = std::max(runStart(uk), jLo);
                int64_t runEnd = std::min(runStart(uk + 1), static_cast<int64_t>(m));
                if (n == 1 && m > 1 && dlen > 0 && slen > 0) runEnd = static_cast<int64_t>(m) - 1;
                int64_t last = std::min(runEnd - 1, jHi);
                j = last < first ? -1 : keepLast ? last : first;
            }
        }
        if (j < 0) {
            if (started) break;  // the drawn pixels are one run: the map is monotonic
            continue;
        }
        if (!started) {
            out.first = static_cast<int32_t>(x);
            started = true;
        }
        out.source.push_back(static_cast<int32_t>(slen > 0 ? spos + j : spos - j));
    }
    return started;
}

// Copies one span of destination row d from source row s through the column map (byte offsets of
// the source pixels). Pixels move as 4-byte words where the spare byte is harmless: the next pixel
// overwrites it in the destination, and the source row is not the last one of its buffer.
inline void GatherSpan(uint8_t* d, const uint8_t* s, const uint32_t* offsets, size_t count, bool wideReads) {
    if (count == 0) return;
    size_t i = 0;
    if (wideReads) {
        // Two pixels per 8-byte store while a third pixel follows to overwrite the spare bytes.
        for (; i + 2 < count; i += 2) {
            uint32_t a, b;
            std::memcpy(&a, s + offsets[i], 4);
            std::memcpy(&b, s + offsets[i + 1], 4);
            uint64_t v = (static_cast<uint64_t>(a) & 0xFFFFFFu) | (static_cast<uint64_t>(b) << 24);
            std::memcpy(d + 3 * i, &v, 8);
        }
        for (; i + 1 < count; ++i) {
            uint32_t v;
            std::memcpy(&v, s + offsets[i], 4);
            std::memcpy(d + 3 * i, &v, 4);
        }
    }
    for (; i < count; ++i) {
        const uint8_t* p = s + offsets[i];
        uint8_t* q = d + 3 * i;
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
    }
}

struct Span {
    int32_t left;
    int32_t right;
};

}  // namespace

void StretchCopy(Bitmap24& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, const Bitmap24& src, int32_t sx,
                 int32_t sy, int32_t sw, int32_t sh, const Region* clip) {
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0 || dst.Empty() || src.Empty()) return;
    if (clip != nullptr && clip->Empty()) return;

    Rect box = dst.Bounds();
    if (clip != nullptr) box = Intersect(box, clip->Bounds());
    if (box.Empty()) return;
    Interval dvisX = Meet(Covered(dx, dw), Interval{box.left, box.right});
    Interval dvisY = Meet(Covered(dy, dh), Interval{box.top, box.bottom});
    Interval svisX = Meet(Covered(sx, sw), Interval{0, src.Width()});
    Interval svisY = Meet(Covered(sy, sh), Interval{0, src.Height()});
    if (dvisX.Empty() || dvisY.Empty() || svisX.Empty() || svisY.Empty()) return;

    AxisMap mx, my;
    if (sw == dw && sh == dh) {
        if (!PlanPlainAxis(dx, sx, dvisX, svisX, mx) || !PlanPlainAxis(dy, sy, dvisY, svisY, my)) return;
    } else {
        if (!PlanStretchAxis(dx, dw, sx, sw, dvisX, svisX, true, mx) ||
            !PlanStretchAxis(dy, dh, sy, sh, dvisY, svisY, false, my))
            return;
    }
    const int32_t x0 = mx.first;
    const int32_t x1 = x0 + static_cast<int32_t>(mx.source.size());
    const int32_t y0 = my.first;
    const int32_t y1 = y0 + static_cast<int32_t>(my.source.size());

    // Source rows in use; when source and destination are one bitmap they are read from a copy
    // taken before anything is written, so the copy sees the whole source as it was.
    const auto rowRange = std::minmax_element(my.source.begin(), my.source.end());
    const int32_t srcTop = *rowRange.first;
    const int32_t srcRows = *rowRange.second - srcTop + 1;
    const size_t stride = src.Stride();
    std::vector<uint8_t> snapshot;
    const uint8_t* srcBase = src.Row(srcTop);
    if (&src == &dst) {
        snapshot.assign(src.Row(srcTop), src.Row(srcTop) + stride * static_cast<size_t>(srcRows));
        srcBase = snapshot.data();
    }
    const bool lastRowIsBufferEnd = snapshot.empty() ? srcTop + srcRows == src.Height() : true;
    auto srcRow = [&](int32_t y) { return srcBase + static_cast<size_t>(y - srcTop) * stride; };

    // Columns: a plain copy when every column maps to the one at the same distance, else a gather.
    bool plainX = true;
    for (size_t i = 1; i < mx.source.size() && plainX; ++i) plainX = mx.source[i] == mx.source[i - 1] + 1;
    std::vector<uint32_t> offsets;
    if (!plainX) {
        offsets.resize(mx.source.size());
        for (size_t i = 0; i < mx.source.size(); ++i) offsets[i] = 3u * static_cast<uint32_t>(mx.source[i]);
    }

    auto drawBand = [&](int32_t top, int32_t bottom, const std::vector<Span>& spans) {
        top = std::max(top, y0);
        bottom = std::min(bottom, y1);
        int32_t previous = -1;
        for (int32_t y = top; y < bottom; ++y) {
            const int32_t sourceRow = my.source[static_cast<size_t>(y - y0)];
            uint8_t* d = dst.Row(y);
            if (y > top && sourceRow == previous) {
                // An enlarged row repeats the one above it: copy the finished pixels.
                const uint8_t* above = dst.Row(y - 1);
                for (const Span& s : spans)
                    std::memcpy(d + 3 * static_cast<size_t>(s.left), above + 3 * static_cast<size_t>(s.left),
                                3 * static_cast<size_t>(s.right - s.left));
                continue;
            }
            previous = sourceRow;
            const uint8_t* s = srcRow(sourceRow);
            const bool wideReads = !(lastRowIsBufferEnd && sourceRow == srcTop + srcRows - 1);
            for (const Span& sp : spans) {
                const size_t i = static_cast<size_t>(sp.left - x0);
                const size_t count = static_cast<size_t>(sp.right - sp.left);
                uint8_t* out = d + 3 * static_cast<size_t>(sp.left);
                if (plainX)
                    std::memcpy(out, s + 3 * static_cast<size_t>(mx.source[i]), 3 * count);
                else
                    GatherSpan(out, s, offsets.data() + i, count, wideReads);
            }
        }
    };

    std::vector<Span> spans;
    if (clip == nullptr) {
        spans.push_back(Span{x0, x1});
        drawBand(y0, y1, spans);
        return;
    }
    const std::vector<Rect>& rects = clip->Rects();
    // Skip the bands above the drawn rows.
    auto it = std::upper_bound(rects.begin(), rects.end(), y0, [](int32_t v, const Rect& r) { return v < r.bottom; });
    while (it != rects.end() && it->top < y1) {
        const int32_t top = it->top;
        const int32_t bottom = it->bottom;
        spans.clear();
        for (; it != rects.end() && it->top == top; ++it) {
            int32_t l = std::max(it->left, x0);
            int32_t r = std::min(it->right, x1);
            if (l < r) spans.push_back(Span{l, r});
        }
        if (!spans.empty()) drawBand(top, bottom, spans);
    }
}

void DrawBitmap(Bitmap24& dst, int32_t x, int32_t y, const Bitmap24& src, const Region* clip) {
    StretchCopy(dst, x, y, src.Width(), src.Height(), src, 0, 0, src.Width(), src.Height(), clip);
}

}  // namespace velmor
