// Regions: the banded invariant after every builder and operation, set algebra checked against
// pixel masks, and the GDI pixel rules that the GDI oracle found (rounded rectangles, polygons).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <limits>
#include <random>
#include <vector>

#include "raster/region.h"

namespace velmor {

void PrintTo(const Region& r, std::ostream* os) {
    for (const Rect& x : r.Rects()) *os << " (" << x.left << "," << x.top << "," << x.right << "," << x.bottom << ")";
}

namespace {

// A pixel mask over a window of the plane, the plain model a region must agree with.
class Mask {
public:
    Mask(int32_t left, int32_t top, int32_t width, int32_t height)
        : left_(left), top_(top), width_(width), height_(height), bits_(static_cast<size_t>(width * height), 0) {}

    static Mask Of(const Region& r, int32_t left, int32_t top, int32_t width, int32_t height) {
        Mask m(left, top, width, height);
        for (const Rect& rect : r.Rects())
            for (int32_t y = std::max(rect.top, top); y < std::min(rect.bottom, top + height); ++y)
                for (int32_t x = std::max(rect.left, left); x < std::min(rect.right, left + width); ++x) m.Set(x, y, true);
        return m;
    }

    bool Get(int32_t x, int32_t y) const { return bits_[Index(x, y)] != 0; }
    void Set(int32_t x, int32_t y, bool v) { bits_[Index(x, y)] = v ? 1 : 0; }

    // The mask read back as a region: one rectangle per run of set pixels in a row.
    Region ToRegion() const {
        std::vector<Rect> runs;
        for (int32_t y = top_; y < top_ + height_; ++y) {
            int32_t x = left_;
            while (x < left_ + width_) {
                if (!Get(x, y)) {
                    ++x;
                    continue;
                }
                int32_t start = x;
                while (x < left_ + width_ && Get(x, y)) ++x;
                runs.push_back(Rect{start, y, x, y + 1});
            }
        }
        return Region::FromRects(runs);
    }

    int64_t Count() const {
        int64_t n = 0;
        for (uint8_t b : bits_) n += b;
        return n;
    }

    friend bool operator==(const Mask& a, const Mask& b) { return a.bits_ == b.bits_; }

private:
    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>((y - top_) * width_ + (x - left_)); }

    int32_t left_, top_, width_, height_;
    std::vector<uint8_t> bits_;
};

// The window every random shape below lies in.
constexpr int32_t kLeft = -20, kTop = -20, kSize = 220;

// Random shapes of every kind the builders make.
class Shapes {
public:
    explicit Shapes(uint32_t seed) : engine_(seed) {}
    int32_t Between(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(engine_); }

    Region Next() {
        switch (Between(0, 3)) {
            case 0: {
                std::vector<Rect> rects;
                for (int i = Between(0, 15); i > 0; --i) {
                    int32_t l = Between(-15, 140), t = Between(-15, 140);
                    rects.push_back(Rect{l, t, l + Between(-3, 30), t + Between(-3, 30)});
                }
                return Region::FromRects(rects);
            }
            case 1:
                return Region::RoundRect(Between(-15, 70), Between(-15, 70), Between(60, 150), Between(60, 150),
                                         Between(-40, 90), Between(-40, 90));
            case 2: {
                std::vector<Point> points(static_cast<size_t>(Between(3, 8)));
                for (Point& p : points) p = Point{Between(-15, 150), Between(-15, 150)};
                return Region::Polygon(points);
            }
            default: {
                int32_t l = Between(-15, 140), t = Between(-15, 140);
                return Region::FromRect(Rect{l, t, l + Between(0, 40), t + Between(0, 40)});
            }
        }
    }

private:
    std::mt19937 engine_;
};

TEST(RegionTest, EveryShapeIsBandedAndReadsBackFromItsMask) {
    Shapes shapes(1);
    for (int i = 0; i < 400; ++i) {
        Region r = shapes.Next();
        ASSERT_TRUE(r.IsValid()) << "shape " << i;
        Mask m = Mask::Of(r, kLeft, kTop, kSize, kSize);
        // One pixel set has one banded form: painting and reading back must give the same rectangles.
        EXPECT_EQ(m.ToRegion(), r) << "shape " << i;
        EXPECT_EQ(m.Count(), r.Area()) << "shape " << i;
    }
}

TEST(RegionTest, CombineAgreesWithPixelLogic) {
    Shapes shapes(2);
    for (int i = 0; i < 300; ++i) {
        Region a = shapes.Next(), b = shapes.Next();
        Mask ma = Mask::Of(a, kLeft, kTop, kSize, kSize), mb = Mask::Of(b, kLeft, kTop, kSize, kSize);
        const struct {
            RegionOp op;
            bool (*rule)(bool, bool);
        } ops[] = {{RegionOp::Or, [](bool x, bool y) { return x || y; }},
                   {RegionOp::And, [](bool x, bool y) { return x && y; }},
                   {RegionOp::Xor, [](bool x, bool y) { return x != y; }},
                   {RegionOp::Diff, [](bool x, bool y) { return x && !y; }}};
        for (const auto& op : ops) {
            Region c = Region::Combine(a, b, op.op);
            ASSERT_TRUE(c.IsValid()) << "case " << i << " op " << static_cast<int>(op.op);
            Mask want(kLeft, kTop, kSize, kSize);
            for (int32_t y = kTop; y < kTop + kSize; ++y)
                for (int32_t x = kLeft; x < kLeft + kSize; ++x) want.Set(x, y, op.rule(ma.Get(x, y), mb.Get(x, y)));
            EXPECT_EQ(want.ToRegion(), c) << "case " << i << " op " << static_cast<int>(op.op);
        }
    }
}

TEST(RegionTest, AreasAddUpAndXorAvoidsTheCommonPart) {
    Shapes shapes(3);
    for (int i = 0; i < 300; ++i) {
        Region a = shapes.Next(), b = shapes.Next();
        Region both = Region::Combine(a, b, RegionOp::And);
        Region either = Region::Combine(a, b, RegionOp::Or);
        Region onlyOne = Region::Combine(a, b, RegionOp::Xor);
        EXPECT_EQ(a.Area() + b.Area(), either.Area() + both.Area()) << "case " << i;
        EXPECT_TRUE(Region::Combine(onlyOne, both, RegionOp::And).Empty()) << "case " << i;
        EXPECT_EQ(Region::Combine(either, both, RegionOp::Diff), onlyOne) << "case " << i;
        EXPECT_EQ(Region::Combine(a, b, RegionOp::Diff), Region::Combine(a, both, RegionOp::Diff)) << "case " << i;
        EXPECT_EQ(Region::Combine(b, a, RegionOp::Or), either) << "case " << i;
    }
}

struct RectsCase {
    std::vector<Rect> input;
    std::vector<Rect> banded;
};

TEST(RegionTest, FromRectsBuildsCanonicalBands) {
    const RectsCase cases[] = {
        {{}, {}},                                                    // nothing
        {{{5, 5, 5, 9}, {3, 4, 1, 8}}, {}},                          // only empty rectangles
        {{{0, 0, 4, 4}, {4, 0, 8, 4}}, {{0, 0, 8, 4}}},              // side by side: one rectangle
        {{{0, 0, 4, 4}, {0, 4, 4, 9}}, {{0, 0, 4, 9}}},              // one above the other: one band
        {{{0, 0, 4, 4}, {0, 0, 4, 4}}, {{0, 0, 4, 4}}},              // duplicates
        {{{0, 0, 10, 10}, {2, 2, 4, 4}}, {{0, 0, 10, 10}}},          // one inside another
        {{{0, 0, 4, 4}, {6, 2, 9, 6}},                               // overlapping bands split in three
         {{0, 0, 4, 2}, {0, 2, 4, 4}, {6, 2, 9, 4}, {6, 4, 9, 6}}},
        {{{0, 0, 2, 1}, {5, 0, 7, 1}, {0, 1, 2, 2}, {5, 1, 7, 2}},   // a grid row twice: one band
         {{0, 0, 2, 2}, {5, 0, 7, 2}}},
    };
    for (const RectsCase& c : cases) {
        Region r = Region::FromRects(c.input);
        EXPECT_TRUE(r.IsValid());
        EXPECT_TRUE(r.Rects() == c.banded) << "case with " << c.input.size() << " rectangles";
    }
}

TEST(RegionTest, ManyRectanglesBuildTheSameRegionAsUnionsOneByOne) {
    std::mt19937 engine(4);
    std::uniform_int_distribution<int32_t> pos(0, 400), len(1, 40);
    std::vector<Rect> rects;
    Region byUnion;
    for (int i = 0; i < 600; ++i) {
        int32_t l = pos(engine), t = pos(engine);
        rects.push_back(Rect{l, t, l + len(engine), t + len(engine)});
        byUnion = Region::Combine(byUnion, Region::FromRect(rects.back()), RegionOp::Or);
    }
    EXPECT_EQ(Region::FromRects(rects), byUnion);
}

struct RoundRectCase {
    int32_t l, t, r, b, ew, eh;
    std::vector<Rect> banded;
};

TEST(RegionTest, RoundRectFollowsGdiRules) {
    const RoundRectCase cases[] = {
        // No corners: the right column and bottom row are left out.
        {0, 0, 10, 10, 0, 0, {{0, 0, 9, 9}}},
        // Corners given in reverse are put in order first.
        {10, 10, 0, 0, 1, 1, {{0, 0, 9, 9}}},
        // A zero-width rectangle keeps one column: the left-out edge turns it round.
        {5, 5, 5, 10, 2, 2, {{4, 5, 5, 9}}},
        // Nothing at all for a single pixel: after leaving out the edges it is empty.
        {5, 5, 6, 6, 4, 4, {}},
        // A 4 x 4 corner on a 9 x 9 rectangle (pixels 0..8 after the left-out edges).
        {0, 0, 10, 10, 4, 4, {{1, 0, 8, 1}, {0, 1, 9, 8}, {1, 8, 8, 9}}},
        // A thin corner ellipse: the walk along it stops before its first and last row, which GDI
        // leaves undefined; they continue the narrowest row reached (flat ends).
        {0, 0, 6, 48, 5, 47,
         {{2, 0, 3, 2}, {1, 2, 4, 9}, {0, 9, 5, 38}, {1, 38, 4, 45}, {2, 45, 3, 47}}},
    };
    for (const RoundRectCase& c : cases) {
        Region r = Region::RoundRect(c.l, c.t, c.r, c.b, c.ew, c.eh);
        EXPECT_TRUE(r.IsValid());
        EXPECT_EQ(r, Region::FromRects(c.banded)) << "RoundRect(" << c.l << ", " << c.t << ", " << c.r << ", " << c.b << ", "
                                           << c.ew << ", " << c.eh << ")";
    }
}

TEST(RegionTest, RoundRectIsSymmetricAndInsideItsRectangle) {
    Shapes dice(5);
    for (int i = 0; i < 300; ++i) {
        int32_t l = dice.Between(-50, 50), t = dice.Between(-50, 50);
        int32_t w = dice.Between(2, 120), h = dice.Between(2, 120);
        Region r = Region::RoundRect(l, t, l + w, t + h, dice.Between(0, 150), dice.Between(0, 150));
        ASSERT_TRUE(r.IsValid());
        Rect inside{l, t, l + w - 1, t + h - 1};
        EXPECT_EQ(Region::Combine(r, Region::FromRect(inside), RegionOp::Diff).Area(), 0) << "case " << i;
        // Mirrored left-right and top-bottom about the rectangle's centre, it is itself.
        std::vector<Rect> mirrored;
        for (const Rect& x : r.Rects())
            mirrored.push_back(Rect{inside.left + inside.right - x.right, inside.top + inside.bottom - x.bottom,
                                    inside.left + inside.right - x.left, inside.top + inside.bottom - x.top});
        EXPECT_EQ(Region::FromRects(mirrored), r) << "case " << i;
    }
}

TEST(RegionTest, PolygonFillsByWinding) {
    // A five-pointed star drawn in one stroke: the middle is wound twice and stays filled.
    const std::vector<Point> star{{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    Region r = Region::Polygon(star);
    EXPECT_TRUE(r.IsValid());
    EXPECT_TRUE(r.Contains(50, 50));
    EXPECT_FALSE(r.Contains(5, 80));
    // The left crossing is in, the right one out; the top row is in, the bottom row out.
    Region square = Region::Polygon(std::vector<Point>{{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    EXPECT_TRUE((square.Rects() == std::vector<Rect>{{10, 10, 20, 20}}));
    // Too few points, or all on one line: nothing.
    EXPECT_TRUE(Region::Polygon(std::vector<Point>{{0, 0}, {9, 9}}).Empty());
    EXPECT_TRUE(Region::Polygon(std::vector<Point>{{0, 0}, {5, 5}, {9, 9}}).Empty());
    EXPECT_TRUE(Region::Polygon(nullptr, 3).Empty());
}

TEST(RegionTest, HugeCoordinatesStayExact) {
    const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    // Half the range each way, so that the area still fits in 64 bits.
    Region everything = Region::FromRect(Rect{lo / 2, lo / 2, hi / 2, hi / 2});
    Region small = Region::FromRect(Rect{-5, -5, 5, 5});
    EXPECT_EQ(Region::Combine(everything, small, RegionOp::And), small);
    Region holed = Region::Combine(everything, small, RegionOp::Diff);
    EXPECT_TRUE(holed.IsValid());
    EXPECT_FALSE(holed.Contains(0, 0));
    EXPECT_TRUE(holed.Contains(hi / 2 - 1, lo / 2));
    EXPECT_EQ(holed.Area() + 100, everything.Area());
    // A polygon of vertical and horizontal edges spanning the whole range is built band by band,
    // not line by line.
    Region tall = Region::Polygon(std::vector<Point>{{0, lo}, {10, lo}, {10, hi}, {0, hi}});
    EXPECT_TRUE((tall.Rects() == std::vector<Rect>{{0, lo, 10, hi}}));
    // So is a slanted edge over the whole range: bands only where its crossing moves.
    Region sliver = Region::Polygon(std::vector<Point>{{0, lo}, {2, hi}, {0, hi}});
    EXPECT_TRUE(sliver.IsValid());
    EXPECT_LE(sliver.Rects().size(), 3u);
    EXPECT_TRUE(sliver.Contains(1, 0));
    EXPECT_FALSE(sliver.Contains(1, lo / 2));
    // A corner ellipse spanning the whole range would need a band per row: it fails as GDI's
    // allocation does, with nothing, while a huge rectangle with a small ellipse is exact.
    EXPECT_TRUE(Region::RoundRect(lo, lo, hi, hi, hi, hi).Empty());
    Region roomy = Region::RoundRect(lo / 2, lo / 2, hi / 2, hi / 2, 8, 8);
    EXPECT_TRUE(roomy.IsValid());
    EXPECT_TRUE(roomy.Contains(0, 0));
    EXPECT_FALSE(roomy.Contains(lo / 2, lo / 2));
    // Moved against the end of the range, rectangles are clamped and stay banded.
    Region moved = Region::FromRects({{0, 0, 10, 10}, {20, 0, 30, 10}}).Offset(hi - 25, 0);
    EXPECT_TRUE(moved.IsValid());
    EXPECT_EQ(moved.Bounds(), (Rect{hi - 25, 0, hi, 10}));
}

TEST(RegionTest, ContainsBoundsAndOffset) {
    Region r = Region::FromRects({{0, 0, 4, 2}, {6, 0, 9, 2}, {2, 5, 3, 7}});
    EXPECT_EQ(r.Bounds(), (Rect{0, 0, 9, 7}));
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_FALSE(r.Contains(4, 0));   // right edges are out
    EXPECT_TRUE(r.Contains(8, 1));
    EXPECT_FALSE(r.Contains(8, 2));   // bottom edges are out
    EXPECT_FALSE(r.Contains(5, 3));   // between bands
    EXPECT_TRUE(r.Contains(2, 6));
    EXPECT_FALSE(r.Contains(-1, 6));
    Region moved = r.Offset(-3, 4);
    EXPECT_TRUE(moved.Contains(-3, 4));
    EXPECT_EQ(moved.Bounds(), (Rect{-3, 4, 6, 11}));
    EXPECT_EQ(Region().Bounds(), Rect{});
    EXPECT_FALSE(Region().Contains(0, 0));
}

}  // namespace
}  // namespace velmor
