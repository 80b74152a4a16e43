// The polygon styles: diagonal and corner triangles (110..116) and the triangle grid (117), built
// by the composer; the pie sweeps (143, 144) and the turning rectangle and star (149, 150), which are
// table procedures. Polygons are filled by the winding rule; the angles grow clockwise on the screen
// because y grows downwards.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/builtin_frame.h"
#include "raster/rect.h"
#include "raster/region.h"

namespace velmor {

struct Triangle {
    Point a, b, c;  // corners in the order they are handed to TriangleRegion
    friend bool operator==(const Triangle& l, const Triangle& r) { return l.a == r.a && l.b == r.b && l.c == r.c; }
};

// The triangles of style 110..117 for a W x H picture with covered distances X and Y, in the
// order the style lists them; empty for any other style.
std::vector<Triangle> StyleTriangles(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y);

// The union of the triangles (empty region for none).
Region TrianglesRegion(const std::vector<Triangle>& triangles);

// The sweep polygon: the centre, then n points on the circle of radius r, the angle starting at
// startAngle and growing by (endAngle - startAngle) / n after each point.
std::vector<Point> FanPoints(int32_t cx, int32_t cy, int32_t r, int32_t n, long double endAngle, long double startAngle);
Region FanRegion(int32_t cx, int32_t cy, int32_t r, int32_t n, long double endAngle, long double startAngle);

// Turns every point about (cx, cy) by theta (radians; clockwise on the screen), rounding halves to
// even; cos and sin are computed once.
void RotatePoints(std::vector<Point>& points, int32_t cx, int32_t cy, long double theta);

// The polygon of sweep style 143 or 144 at progress P.
std::vector<Point> SweepPolygon(StyleNumber style, int32_t W, int32_t H, int32_t P);
// The turned polygon of style 149 (rectangle) or 150 (star) at progress P.
std::vector<Point> RotatingPolygon(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P);

bool ComposeDiagonalStyle(StyleNumber style, BuiltinFrame& f);
StyleProc DiagonalStyleProc(StyleNumber style);

}  // namespace velmor
