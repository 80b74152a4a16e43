// A Region is a set of pixels held as y-x banded rectangles, the representation X11, pixman and
// Windows use: rectangles sorted by top; rectangles of one band share top and bottom and are sorted
// by left; inside a band no two rectangles touch or overlap; bands do not overlap, and two
// vertically adjacent bands with the same x spans are merged into one. Every operation keeps this;
// IsValid() checks it (tests and debug builds). Regions are values: copies are independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/rect.h"

namespace velmor {

enum class RegionOp { Or, And, Xor, Diff };

class Region {
public:
    Region() = default;

    // One rectangle (empty when the rectangle is empty), like CreateRectRgn with ordered corners.
    static Region FromRect(const Rect& r);
    // The union of many rectangles, built directly as sorted bands (never one union at a time).
    static Region FromRects(const std::vector<Rect>& rects);
    // CreateRoundRectRgn(left, top, right, bottom, ellipseWidth, ellipseHeight) with GDI's pixel rules:
    // the right column and bottom row are left out, the ellipse is clamped to the rectangle, and an
    // ellipse narrower or lower than 2 gives a plain rectangle.
    static Region RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                            int32_t ellipseHeight);
    // CreatePolygonRgn(points, n, WINDING).
    static Region Polygon(const Point* points, size_t count);
    static Region Polygon(const std::vector<Point>& points) { return Polygon(points.data(), points.size()); }
    // CombineRgn with RGN_OR, RGN_AND, RGN_XOR, RGN_DIFF.
    static Region Combine(const Region& a, const Region& b, RegionOp op);

    bool Empty() const { return rects_.empty(); }
    Rect Bounds() const;
    bool Contains(int32_t x, int32_t y) const;
    // The number of pixels covered.
    int64_t Area() const;
    Region Offset(int32_t dx, int32_t dy) const;
    // The banded rectangles, in band order.
    const std::vector<Rect>& Rects() const { return rects_; }
    bool IsValid() const;

    friend bool operator==(const Region& a, const Region& b) { return a.rects_ == b.rects_; }
    friend bool operator!=(const Region& a, const Region& b) { return !(a == b); }

private:
    std::vector<Rect> rects_;
};

inline bool operator==(const std::vector<Rect>& a, const std::vector<Rect>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace velmor
