#include "raster/region.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace velmor {

namespace {

// One x-span [left, right) of a band.
struct Span {
    int32_t left;
    int32_t right;
    friend bool operator==(Span a, Span b) { return a.left == b.left && a.right == b.right; }
};

// Appends bands to a rectangle list in increasing y, merging a band into the one above it when they
// touch and hold the same spans, so every builder leaves the canonical banded form.
class BandWriter {
public:
    explicit BandWriter(std::vector<Rect>& out) : out_(out) {}

    void Add(int32_t top, int32_t bottom, const std::vector<Span>& spans) {
        if (spans.empty() || bottom <= top) return;
        assert(out_.empty() || out_.back().bottom <= top);
        if (prevCount_ == spans.size() && out_[prevStart_].bottom == top) {
            bool same = true;
            for (size_t i = 0; i < spans.size() && same; ++i) {
                const Rect& r = out_[prevStart_ + i];
                same = r.left == spans[i].left && r.right == spans[i].right;
            }
            if (same) {
                for (size_t i = 0; i < spans.size(); ++i) out_[prevStart_ + i].bottom = bottom;
                return;
            }
        }
        prevStart_ = out_.size();
        prevCount_ = spans.size();
        for (const Span& s : spans) out_.push_back(Rect{s.left, top, s.right, bottom});
    }

private:
    std::vector<Rect>& out_;
    size_t prevStart_ = 0;
    size_t prevCount_ = 0;
};

// The end (one past the last rectangle) of the band that starts at index i.
size_t BandEnd(const std::vector<Rect>& rects, size_t i) {
    size_t j = i + 1;
    while (j < rects.size() && rects[j].top == rects[i].top) ++j;
    return j;
}

bool Apply(RegionOp op, bool inA, bool inB) {
    switch (op) {
        case RegionOp::Or: return inA || inB;
        case RegionOp::And: return inA && inB;
        case RegionOp::Xor: return inA != inB;
        case RegionOp::Diff: return inA && !inB;
    }
    return false;
}

// The spans of one band of the result: walks the x boundaries of both bands together. Boundaries
// at the same x are taken at once, so spans that meet end to end come out as one span.
void CombineSpans(const Rect* a, size_t na, const Rect* b, size_t nb, RegionOp op, std::vector<Span>& out) {
    out.clear();
    constexpr int64_t kEnd = std::numeric_limits<int64_t>::max();
    size_t i = 0, j = 0;
    bool inA = false, inB = false, inside = false;
    int64_t start = 0;
    for (;;) {
        int64_t xa = i < na ? (inA ? a[i].right : a[i].left) : kEnd;
        int64_t xb = j < nb ? (inB ? b[j].right : b[j].left) : kEnd;
        int64_t x = std::min(xa, xb);
        if (x == kEnd) break;
        if (xa == x) {
            if (inA) ++i;
            inA = !inA;
        }
        if (xb == x) {
            if (inB) ++j;
            inB = !inB;
        }
        bool now = Apply(op, inA, inB);
        if (now != inside) {
            if (now)
                start = x;
            else
                out.push_back(Span{static_cast<int32_t>(start), static_cast<int32_t>(x)});
            inside = now;
        }
    }
}

// Sorted, possibly overlapping intervals (by left) merged into disjoint, non-touching spans.
void MergeIntervals(const std::vector<Rect>& active, std::vector<Span>& out) {
    out.clear();
    for (const Rect& r : active) {
        if (!out.empty() && r.left <= out.back().right) {
            out.back().right = std::max(out.back().right, r.right);
        } else {
            out.push_back(Span{r.left, r.right});
        }
    }
}

int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(v, std::numeric_limits<int32_t>::min()), std::numeric_limits<int32_t>::max()));
}

}  // namespace

Region Region::FromRect(const Rect& r) {
    Region result;
    if (!r.Empty()) result.rects_.push_back(r);
    return result;
}

Region Region::FromRects(const std::vector<Rect>& rects) {
    Region result;
    std::vector<Rect> byTop;
    byTop.reserve(rects.size());
    for (const Rect& r : rects)
        if (!r.Empty()) byTop.push_back(r);
    if (byTop.empty()) return result;
    if (byTop.size() == 1) {
        result.rects_ = std::move(byTop);
        return result;
    }
    // Styles hand over their rectangles shape by shape, each shape's already sorted by top: the
    // sorted runs are merged pairwise rather than everything sorted again.
    const auto byTopEdge = [](const Rect& a, const Rect& b) { return a.top < b.top; };
    {
        std::vector<size_t> runs{0};
        for (size_t i = 1; i < byTop.size(); ++i)
            if (byTop[i].top < byTop[i - 1].top) runs.push_back(i);
        constexpr size_t kMaxRuns = 4096;  // beyond this a plain sort is as quick
        if (runs.size() > kMaxRuns) {
            std::sort(byTop.begin(), byTop.end(), byTopEdge);
        } else if (runs.size() > 1) {
            runs.push_back(byTop.size());
            std::vector<Rect> buffer(byTop.size());
            while (runs.size() > 2) {
                std::vector<size_t> joined{0};
                size_t k = 0;
                for (; k + 2 < runs.size(); k += 2) {
                    std::merge(byTop.begin() + static_cast<std::ptrdiff_t>(runs[k]),
                               byTop.begin() + static_cast<std::ptrdiff_t>(runs[k + 1]),
                               byTop.begin() + static_cast<std::ptrdiff_t>(runs[k + 1]),
                               byTop.begin() + static_cast<std::ptrdiff_t>(runs[k + 2]),
                               buffer.begin() + static_cast<std::ptrdiff_t>(runs[k]), byTopEdge);
                    joined.push_back(runs[k + 2]);
                }
                if (k + 1 < runs.size()) {  // an odd run left over moves as it is
                    std::copy(byTop.begin() + static_cast<std::ptrdiff_t>(runs[k]),
                              byTop.begin() + static_cast<std::ptrdiff_t>(runs[k + 1]),
                              buffer.begin() + static_cast<std::ptrdiff_t>(runs[k]));
                    joined.push_back(runs[k + 1]);
                }
                byTop.swap(buffer);
                runs.swap(joined);
            }
        }
    }

    // The distinct edges: the tops come sorted from above, the bottoms are sorted on their own
    // (often they already are), and the two lists merged.
    std::vector<int32_t> tops, bottoms, ys;
    tops.reserve(byTop.size());
    bottoms.reserve(byTop.size());
    for (const Rect& r : byTop) {
        tops.push_back(r.top);
        bottoms.push_back(r.bottom);
    }
    if (!std::is_sorted(bottoms.begin(), bottoms.end())) std::sort(bottoms.begin(), bottoms.end());
    ys.resize(tops.size() + bottoms.size());
    std::merge(tops.begin(), tops.end(), bottoms.begin(), bottoms.end(), ys.begin());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    // Sweep down the distinct edges; the active rectangles are kept sorted by left, so each slice
    // between two edges costs one linear merge of the rectangles crossing it.
    auto byLeft = [](const Rect& a, const Rect& b) { return a.left < b.left; };
    std::vector<Rect> active, merged;
    std::vector<Span> spans;
    size_t next = 0;
    BandWriter writer(result.rects_);
    result.rects_.reserve(byTop.size());
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        int32_t y0 = ys[k];
        int32_t y1 = ys[k + 1];
        active.erase(std::remove_if(active.begin(), active.end(), [y0](const Rect& r) { return r.bottom <= y0; }),
                     active.end());
        size_t firstNew = active.size();
        while (next < byTop.size() && byTop[next].top == y0) active.push_back(byTop[next++]);
        if (firstNew != active.size()) {
            const auto mid = active.begin() + static_cast<std::ptrdiff_t>(firstNew);
            if (!std::is_sorted(mid, active.end(), byLeft)) std::sort(mid, active.end(), byLeft);
            // Merged through a buffer kept across the sweep (the library's in-place merge asks
            // for a fresh one each time); nothing to do when the new ones all lie to the right.
            if (firstNew != 0 && byLeft(*mid, *(mid - 1))) {
                merged.resize(active.size());
                std::merge(active.begin(), mid, mid, active.end(), merged.begin(), byLeft);
                active.swap(merged);
            }
        }
        if (active.empty()) continue;
        MergeIntervals(active, spans);
        writer.Add(y0, y1, spans);
    }
    assert(result.IsValid());
    return result;
}

Region Region::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                         int32_t ellipseHeight) {
    int64_t l = left, t = top, r = right, b = bottom;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    // GDI leaves the right and bottom edge out of a rounded-rectangle region.
    --r;
    --b;
    // The corner ellipse never exceeds the rectangle.
    int64_t ew = std::min<int64_t>(r - l, std::llabs(static_cast<long long>(ellipseWidth)));
    int64_t eh = std::min<int64_t>(b - t, std::llabs(static_cast<long long>(ellipseHeight)));
    if (ew < 2 || eh < 2) {
        // A plain rectangle region, its corners put in order again (an empty input rectangle ends
        // up one pixel wide or high after the edges were left out, as in GDI).
        if (l > r) std::swap(l, r);
        if (t > b) std::swap(t, b);
        return FromRect(Rect{ClampToInt32(l), ClampToInt32(t), ClampToInt32(r), ClampToInt32(b)});
    }
    // Every row of the corner ellipse becomes a band: an ellipse of more rows than any picture has
    // would need gigabytes, and GDI's allocation fails there too. Such a region comes out empty.
    constexpr int64_t kMaxEllipseRows = int64_t{1} << 24;
    if (eh > kMaxEllipseRows || ew > kMaxEllipseRows) return Region();

    // Half of each row's inset, walked along a quarter of the corner ellipse from its widest row
    // down to its bottom (Zingl's integer ellipse), then mirrored for the upper half.
    const int64_t rows = eh;
    constexpr int64_t kUnreached = -1;
    std::vector<int64_t> inset(static_cast<size_t>(rows), kUnreached);
    const int64_t a = ew - 1;
    const int64_t bb = eh - 1;
    const int64_t aSq8 = 8 * a * a;
    const int64_t bSq8 = 8 * bb * bb;
    int64_t dx = 4 * bb * bb * (1 - a);
    int64_t dy = 4 * a * a * (1 + (bb % 2));
    int64_t err = dx + dy + a * a * (bb % 2);
    int64_t x = 0;
    int64_t y = eh / 2;
    inset[static_cast<size_t>(y)] = 0;
    while (x <= ew / 2) {
        int64_t e2 = 2 * err;
        if (e2 >= dx) {
            ++x;
            dx += bSq8;
            err += dx;
        }
        if (e2 <= dy) {
            ++y;
            dy += aSq8;
            err += dy;
            if (y >= rows) break;
            inset[static_cast<size_t>(y)] = x;
        }
    }
    // The walk stops at the ellipse's half width; on a tall, thin corner ellipse that happens before
    // the last rows, which then continue the narrowest row reached (the flat top and bottom of the
    // shape). GDI as Wine implements it leaves these rows undefined.
    int64_t narrowest = 0;
    for (int64_t i = eh / 2; i < rows; ++i) {
        int64_t& in = inset[static_cast<size_t>(i)];
        if (in == kUnreached) in = std::max(narrowest, ew / 2);
        narrowest = in;
    }
    for (int64_t i = 0; i < eh / 2; ++i) inset[static_cast<size_t>(i)] = inset[static_cast<size_t>(bb - i)];

    Region result;
    BandWriter writer(result.rects_);
    std::vector<Span> span(1);
    for (int64_t i = 0; i < rows; ++i) {
        int64_t rowTop, rowBottom;
        if (i < eh / 2) {
            rowTop = t + i;
            rowBottom = rowTop + 1;
        } else if (i == eh / 2) {
            // The widest row stretches over the straight sides of the rectangle.
            rowTop = t + eh / 2;
            rowBottom = b - eh + i + 1;
        } else {
            rowTop = b - eh + i;
            rowBottom = rowTop + 1;
        }
        int64_t in = inset[static_cast<size_t>(i)];
        if (l + in >= r - in) continue;
        span[0] = Span{ClampToInt32(l + in), ClampToInt32(r - in)};
        writer.Add(ClampToInt32(rowTop), ClampToInt32(rowBottom), span);
    }
    assert(result.IsValid());
    return result;
}

Region Region::Polygon(const Point* points, size_t count) {
    Region result;
    if (points == nullptr || count < 2) return result;

    // Each non-horizontal edge runs from its upper end down; it covers the scan lines from its upper
    // end to the line before its lower end, and on line y it crosses at the smallest integer x at or
    // right of the exact crossing. A pixel is inside where the winding number at its left edge is
    // not zero: the left crossing is in, the right crossing out.
    struct Edge {
        int64_t yTop, yBottom;
        int64_t xTop, dx, dy;
        int winding;
    };
    std::vector<Edge> edges;
    edges.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        Point p = points[i];
        Point q = points[(i + 1) % count];
        if (p.y == q.y) continue;
        Edge e;
        if (p.y < q.y) {
            e = Edge{p.y, q.y, p.x, static_cast<int64_t>(q.x) - p.x, static_cast<int64_t>(q.y) - p.y, 1};
        } else {
            e = Edge{q.y, p.y, q.x, static_cast<int64_t>(p.x) - q.x, static_cast<int64_t>(p.y) - q.y, -1};
        }
        edges.push_back(e);
    }
    if (edges.empty()) return result;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });

    // The scan line's crossing of edge e: xTop + ceil(t * dx / dy), t = y - yTop, without overflow
    // (t <= dy and both fit in 32 bits, so the product fits in 64 unsigned bits).
    auto crossing = [](const Edge& e, int64_t y) -> int64_t {
        uint64_t t = static_cast<uint64_t>(y - e.yTop);
        uint64_t mag = static_cast<uint64_t>(e.dx < 0 ? -e.dx : e.dx);
        uint64_t dy = static_cast<uint64_t>(e.dy);
        uint64_t prod = t * mag;
        uint64_t q = prod / dy;
        if (e.dx >= 0) return e.xTop + static_cast<int64_t>(q + (prod % dy != 0 ? 1 : 0));
        return e.xTop - static_cast<int64_t>(q);
    };

    // The first line below y where edge e crosses at another x (past its end when it never does).
    auto nextMove = [](const Edge& e, int64_t y) -> int64_t {
        if (e.dx == 0) return e.yBottom;
        uint64_t t = static_cast<uint64_t>(y - e.yTop);
        uint64_t mag = static_cast<uint64_t>(e.dx < 0 ? -e.dx : e.dx);
        uint64_t dy = static_cast<uint64_t>(e.dy);
        uint64_t prod = t * mag;
        uint64_t moved;
        if (e.dx > 0) {
            // The crossing is ceil(t * mag / dy) = c; it grows on the first t' with t' * mag > c * dy.
            uint64_t c = prod / dy + (prod % dy != 0 ? 1 : 0);
            moved = c * dy / mag + 1;
        } else {
            // The crossing is -floor(t * mag / dy) = -f; it shrinks on the first t' with
            // t' * mag >= (f + 1) * dy.
            uint64_t f = prod / dy;
            uint64_t need = (f + 1) * dy;
            moved = need / mag + (need % mag != 0 ? 1 : 0);
        }
        return e.yTop + static_cast<int64_t>(std::min<uint64_t>(moved, dy));
    };

    struct Crossing {
        int64_t x;
        int winding;
    };
    std::vector<const Edge*> active;
    std::vector<Crossing> xs;
    std::vector<Span> spans, previous;
    BandWriter writer(result.rects_);
    size_t next = 0;
    int64_t y = edges.front().yTop;
    while (next < edges.size() || !active.empty()) {
        if (active.empty()) y = std::max(y, edges[next].yTop);
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->yBottom <= y; }),
                     active.end());
        while (next < edges.size() && edges[next].yTop <= y) {
            if (edges[next].yBottom > y) active.push_back(&edges[next]);
            ++next;
        }
        if (active.empty()) continue;

        // The spans stay the same down to the next vertex or the next line where a crossing moves:
        // a steep edge keeps its crossing for many lines, a vertical one for all of them.
        int64_t yEnd = next < edges.size() ? edges[next].yTop : std::numeric_limits<int64_t>::max();
        for (const Edge* e : active) yEnd = std::min(yEnd, std::min(e->yBottom, nextMove(*e, y)));

        xs.clear();
        for (const Edge* e : active) xs.push_back(Crossing{crossing(*e, y), e->winding});
        std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        spans.clear();
        int winding = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            int before = winding;
            winding += xs[i].winding;
            if (before == 0 && winding != 0) {
                spans.push_back(Span{ClampToInt32(xs[i].x), 0});
            } else if (before != 0 && winding == 0) {
                Span& s = spans.back();
                s.right = ClampToInt32(xs[i].x);
                if (s.right <= s.left) spans.pop_back();
            }
        }
        // Spans that meet end to end (two shapes side by side) form one.
        size_t w = 0;
        for (size_t i = 0; i < spans.size(); ++i) {
            if (w > 0 && spans[w - 1].right >= spans[i].left)
                spans[w - 1].right = std::max(spans[w - 1].right, spans[i].right);
            else
                spans[w++] = spans[i];
        }
        spans.resize(w);
        writer.Add(ClampToInt32(y), ClampToInt32(yEnd), spans);
        y = yEnd;
    }
    assert(result.IsValid());
    return result;
}

Region Region::Combine(const Region& a, const Region& b, RegionOp op) {
    switch (op) {
        case RegionOp::Or:
        case RegionOp::Xor:
            if (a.Empty()) return b;
            if (b.Empty()) return a;
            break;
        case RegionOp::And:
            if (a.Empty() || b.Empty()) return Region();
            break;
        case RegionOp::Diff:
            if (a.Empty() || b.Empty()) return a;
            break;
    }

    // One sweep down both band lists: each slice between two band edges combines the spans of the
    // band of a and the band of b that cover it (none where a region has no band there).
    Region result;
    const std::vector<Rect>& ra = a.rects_;
    const std::vector<Rect>& rb = b.rects_;
    BandWriter writer(result.rects_);
    std::vector<Span> spans;
    size_t ia = 0, ib = 0;
    size_t ea = BandEnd(ra, 0), eb = BandEnd(rb, 0);
    int64_t y = std::numeric_limits<int64_t>::min();
    while (ia < ra.size() || ib < rb.size()) {
        if (op == RegionOp::And && (ia == ra.size() || ib == rb.size())) break;
        if (op == RegionOp::Diff && ia == ra.size()) break;
        int64_t aTop = ia < ra.size() ? ra[ia].top : std::numeric_limits<int64_t>::max();
        int64_t bTop = ib < rb.size() ? rb[ib].top : std::numeric_limits<int64_t>::max();
        int64_t top = std::max(y, std::min(aTop, bTop));
        bool inA = ia < ra.size() && aTop <= top;
        bool inB = ib < rb.size() && bTop <= top;
        int64_t bottom = std::numeric_limits<int64_t>::max();
        if (ia < ra.size()) bottom = std::min<int64_t>(bottom, inA ? ra[ia].bottom : aTop);
        if (ib < rb.size()) bottom = std::min<int64_t>(bottom, inB ? rb[ib].bottom : bTop);
        CombineSpans(inA ? &ra[ia] : nullptr, inA ? ea - ia : 0, inB ? &rb[ib] : nullptr, inB ? eb - ib : 0, op,
                     spans);
        writer.Add(static_cast<int32_t>(top), static_cast<int32_t>(bottom), spans);
        y = bottom;
        if (inA && ra[ia].bottom == bottom) {
            ia = ea;
            if (ia < ra.size()) ea = BandEnd(ra, ia);
        }
        if (inB && rb[ib].bottom == bottom) {
            ib = eb;
            if (ib < rb.size()) eb = BandEnd(rb, ib);
        }
    }
    assert(result.IsValid());
    return result;
}

Rect Region::Bounds() const {
    if (rects_.empty()) return Rect{};
    Rect r{rects_.front().left, rects_.front().top, rects_.front().right, rects_.back().bottom};
    for (const Rect& x : rects_) {
        r.left = std::min(r.left, x.left);
        r.right = std::max(r.right, x.right);
    }
    return r;
}

bool Region::Contains(int32_t x, int32_t y) const {
    // The first rectangle whose bottom lies below y starts the only band that can hold y.
    auto it = std::upper_bound(rects_.begin(), rects_.end(), y, [](int32_t v, const Rect& r) { return v < r.bottom; });
    if (it == rects_.end() || it->top > y) return false;
    int32_t bandTop = it->top;
    for (; it != rects_.end() && it->top == bandTop; ++it) {
        if (x < it->left) return false;
        if (x < it->right) return true;
    }
    return false;
}

int64_t Region::Area() const {
    int64_t area = 0;
    for (const Rect& r : rects_) area += static_cast<int64_t>(r.Width()) * r.Height();
    return area;
}

Region Region::Offset(int32_t dx, int32_t dy) const {
    Region result;
    result.rects_.reserve(rects_.size());
    bool clamped = false;
    for (const Rect& r : rects_) {
        Rect m{ClampToInt32(static_cast<int64_t>(r.left) + dx), ClampToInt32(static_cast<int64_t>(r.top) + dy),
               ClampToInt32(static_cast<int64_t>(r.right) + dx), ClampToInt32(static_cast<int64_t>(r.bottom) + dy)};
        clamped = clamped || m.Width() != r.Width() || m.Height() != r.Height();
        result.rects_.push_back(m);
    }
    // Moved against the edge of the coordinate range, rectangles may shrink or meet: band them again.
    if (clamped) return FromRects(result.rects_);
    return result;
}

bool Region::IsValid() const {
    size_t bandStart = 0;
    size_t prevBand = 0, prevCount = 0;
    bool havePrev = false;
    while (bandStart < rects_.size()) {
        size_t bandEnd = BandEnd(rects_, bandStart);
        const Rect& first = rects_[bandStart];
        for (size_t i = bandStart; i < bandEnd; ++i) {
            const Rect& r = rects_[i];
            if (r.Empty() || r.top != first.top || r.bottom != first.bottom) return false;
            if (i > bandStart && rects_[i - 1].right >= r.left) return false;  // sorted, not touching
        }
        if (havePrev) {
            const Rect& prev = rects_[prevBand];
            if (prev.bottom > first.top) return false;  // bands do not overlap
            if (prev.bottom == first.top && prevCount == bandEnd - bandStart) {
                bool same = true;
                for (size_t i = 0; i < prevCount && same; ++i)
                    same = rects_[prevBand + i].left == rects_[bandStart + i].left &&
                           rects_[prevBand + i].right == rects_[bandStart + i].right;
                if (same) return false;  // would have been merged into one band
            }
        }
        havePrev = true;
        prevBand = bandStart;
        prevCount = bandEnd - bandStart;
        bandStart = bandEnd;
    }
    return true;
}

}  // namespace velmor
