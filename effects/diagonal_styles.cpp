/*
 * Turns a frame's progress into polygons and uncovers the new picture inside them. There are two
 * routes: ComposeDiagonalStyle stores a region of triangles in the frame for the composer to draw
 * later, while the procedures handed out by DiagonalStyleProc build one polygon and draw it on the
 * screen at once. Angles are computed in long double and rounded to whole pixels only when a point
 * is finished. No state passes from one frame to the next.
 */
#include "effects/diagonal_styles.h"

#include <cmath>

#include "core/muldiv.h"
#include "effects/pixel_passes.h"
#include "effects/shared_routines.h"
#include "raster/stretch.h"

namespace velmor {

namespace {

constexpr long double kPi = 3.14159265358979323846264338327950288L;

// The smallest integer not below the square root of v (v >= 0).
int32_t CeilSqrt(int64_t v) {
    // The floating-point root is only a first guess; the two loops settle it in exact integers.
    // For v = 50 the guess 7 rises to 8, since 49 is below 50; for v = 49 it stays 7.
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r < v) ++r;
    while (r > 0 && (r - 1) * (r - 1) >= v) --r;
    return static_cast<int32_t>(r);
}

void DrawThrough(Bitmap24& screen, const Bitmap24& picture, const std::vector<Point>& polygon) {
    const Region region = Region::Polygon(polygon);
    if (!region.Empty()) DrawBitmap(screen, 0, 0, picture, &region);
}

// A StyleProc receives no style number, so each style gets its own instance with the number fixed
// at compile time.
template <StyleNumber kStyle>
void PolygonProc(Bitmap24& Screen, const Bitmap24& Picture, const Rect& R, uint16_t Step, int32_t Progress) {
    const StyleMetrics m = EffectMetrics(R, Step, Progress);
    if (kStyle == 143 || kStyle == 144)
        DrawThrough(Screen, Picture, SweepPolygon(kStyle, m.W, m.H, Progress));
    else
        DrawThrough(Screen, Picture, RotatingPolygon(kStyle, m.W, m.H, m.X, m.Y, Progress));
}

}  // namespace

std::vector<Triangle> StyleTriangles(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y) {
    const Point c{W / 2, H / 2};
    switch (style) {
        // The legs are twice the covered distances because the slanted side has to pass the
        // opposite corner at the end. On a 200 x 100 picture, X = 100 and Y = 50 give legs of 200
        // and 100, exactly half the picture.
        case 110: return {{{0, 0}, {2 * X, 0}, {0, 2 * Y}}};
        case 111: return {{{W, 0}, {W - 2 * X, 0}, {W, 2 * Y}}};
        case 112: return {{{0, H}, {2 * X, H}, {0, H - 2 * Y}}};
        case 113: return {{{W, H}, {W - 2 * X, H}, {W, H - 2 * Y}}};
        case 114: return {{{0, H}, {0, 0}, {X, H}}, {{W, H}, {W, 0}, {W - X, 0}}};
        case 115: return {{{W, 0}, {0, 0}, {W, Y}}, {{W, H}, {0, H}, {0, H - Y}}};
        case 116:
            // Four blades meet at the centre, each growing along one edge until it fills the
            // quarter between that edge and the centre.
            return {{c, {0, H}, {0, H - Y}}, {{0, 0}, {X, 0}, c}, {{W - X, H}, c, {W, H}}, {c, {W, 0}, {W, Y}}};
        case 117: {
            if (W <= 0) return {};
            // The height that keeps the picture's aspect ratio for a base of X div 5.
            const int32_t base = X / 5;
            // At X = W the base is twice a cell's width, so each triangle covers its whole cell.
            // For 200 x 100 that is base 40 and height 20 on cells of 20 x 10.
            const int32_t t = MulDiv(base, H, W);
            std::vector<Triangle> grid;
            grid.reserve(100);
            for (int32_t l = 0; l < 10; ++l) {
                for (int32_t i = 0; i < 10; ++i) {
                    // Multiplying before dividing spreads the remainder over the grid: W = 205
                    // puts the columns at 0, 20, 41, 61 and so on.
                    const Point corner{W * i / 10, H * l / 10};
                    grid.push_back({corner, {corner.x + base, corner.y}, {corner.x, corner.y + t}});
                }
            }
            return grid;
        }
        default: return {};
    }
}

Region TrianglesRegion(const std::vector<Triangle>& triangles) {
    if (triangles.empty()) return Region();
    if (triangles.size() == 1) {
        const Triangle& t = triangles[0];
        return TriangleRegion(t.a.x, t.a.y, t.b.x, t.b.y, t.c.x, t.c.y);
    }
    // The winding fill is the same under whole-pixel moves, so a triangle of the same shape as the
    // one before it is that region moved; the grid of style 117 fills one shape a hundred times.
    std::vector<Rect> rects;
    Region shape;
    const Triangle* shapeOf = nullptr;
    for (const Triangle& t : triangles) {
        const bool sameShape = shapeOf != nullptr && t.b.x - t.a.x == shapeOf->b.x - shapeOf->a.x &&
                               t.b.y - t.a.y == shapeOf->b.y - shapeOf->a.y &&
                               t.c.x - t.a.x == shapeOf->c.x - shapeOf->a.x &&
                               t.c.y - t.a.y == shapeOf->c.y - shapeOf->a.y;
        if (!sameShape) {
            shape = TriangleRegion(t.a.x, t.a.y, t.b.x, t.b.y, t.c.x, t.c.y);
            shapeOf = &t;
        }
        // The region in shape lies where shapeOf stands, so the move is measured from that
        // triangle's first corner, not from the origin.
        const int32_t dx = t.a.x - shapeOf->a.x;
        const int32_t dy = t.a.y - shapeOf->a.y;
        for (const Rect& r : shape.Rects()) rects.push_back(r.Offset(dx, dy));
    }
    // Late in the transition neighbouring triangles overlap, so these rectangles may too and have
    // to be merged as a union.
    return Region::FromRects(rects);
}

std::vector<Point> FanPoints(int32_t cx, int32_t cy, int32_t r, int32_t n, long double endAngle, long double startAngle) {
    std::vector<Point> points;
    points.reserve(static_cast<size_t>(n > 0 ? n + 1 : 1));
    points.push_back({cx, cy});
    // Leaves just the centre and keeps the division below from meeting a zero count.
    if (n <= 0) return points;
    const long double step = (endAngle - startAngle) / n;
    long double a = startAngle;
    for (int32_t k = 0; k < n; ++k) {
        long double sine, cosine;
        ExtendedSinCos(a, sine, cosine);
        points.push_back({cx + RoundHalfEven(r * cosine), cy + RoundHalfEven(r * sine)});
        a += step;
    }
    return points;
}

Region FanRegion(int32_t cx, int32_t cy, int32_t r, int32_t n, long double endAngle, long double startAngle) {
    return Region::Polygon(FanPoints(cx, cy, r, n, endAngle, startAngle));
}

void RotatePoints(std::vector<Point>& points, int32_t cx, int32_t cy, long double theta) {
    long double sine, cosine;
    ExtendedSinCos(theta, sine, cosine);
    for (Point& p : points) {
        const long double dx = p.x - cx;
        const long double dy = p.y - cy;
        p = {cx + RoundHalfEven(cosine * dx - sine * dy), cy + RoundHalfEven(sine * dx + cosine * dy)};
    }
}

std::vector<Point> SweepPolygon(StyleNumber style, int32_t W, int32_t H, int32_t P) {
    const int32_t cx = W / 2;
    const int32_t cy = H / 2;
    // The circle reaches the picture's corners.
    const int32_t r = CeilSqrt(static_cast<int64_t>(cx) * cx + static_cast<int64_t>(cy) * cy);
    const long double start = -kPi / 2;  // twelve o'clock
    const long double turn = P * kPi / 50;
    const long double end = style == 144 ? start - turn : start + turn;
    // With P as the point count the step is always 3.6 degrees, and the last point stops one step
    // short of the end: P = 25 turns 90 degrees but its last point lies at 86.4. At P = 1 the
    // centre and a single point enclose no area.
    return FanPoints(cx, cy, r, P, end, start);
}

std::vector<Point> RotatingPolygon(StyleNumber style, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P) {
    const Point c{W / 2, H / 2};
    std::vector<Point> points;
    if (style == 149) {
        points = {{c.x - X / 2, c.y - Y / 2}, {c.x + X / 2, c.y - Y / 2}, {c.x + X / 2, c.y + Y / 2}, {c.x - X / 2, c.y + Y / 2}};
    } else {
        // Four tips at twice the covered distances, four inner corners at half of them.
        points = {{c.x - 2 * X, c.y},         {c.x - X / 2, c.y - Y / 2}, {c.x, c.y - 2 * Y},
                  {c.x + X / 2, c.y - Y / 2}, {c.x + 2 * X, c.y},         {c.x + X / 2, c.y + Y / 2},
                  {c.x, c.y + 2 * Y},         {c.x - X / 2, c.y + Y / 2}};
    }
    // A full turn takes 100 units of progress, so P = 25 turns the shape by 90 degrees and it
    // comes upright again at the end.
    RotatePoints(points, c.x, c.y, P * kPi / 50);
    return points;
}

bool ComposeDiagonalStyle(StyleNumber style, BuiltinFrame& f) {
    if (style < 110 || style > 117) return false;
    Region r = TrianglesRegion(StyleTriangles(style, f.W, f.H, f.X, f.Y));
    // An empty region leaves f.R unset, yet the result is still true, because false would say that
    // the style belongs to another family.
    if (!r.Empty()) f.R = std::move(r);
    return true;
}

StyleProc DiagonalStyleProc(StyleNumber style) {
    switch (style) {
        case 143: return &PolygonProc<143>;
        case 144: return &PolygonProc<144>;
        case 149: return &PolygonProc<149>;
        case 150: return &PolygonProc<150>;
        default: return nullptr;
    }
}

}  // namespace velmor
