// The GDI oracle: every raster operation is done twice, once through GDI on 24-bit DIB sections and
// once through raster/, and every pixel is compared. Regions are compared by painting each into a
// mask. A difference is a fault of raster/: GDI's result is the rule.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/unique_handle.h"
#include "tests/support/win32/gdi_dib.h"
#include "raster/stretch.h"

namespace velmor {
namespace {

using namespace testing_gdi;
using win32::UniqueBrush;


std::string Describe(const std::vector<Rect>& rects) {
    std::ostringstream s;
    for (const Rect& r : rects) s << " (" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
    return s.str();
}

UniqueRegion GdiRegion(const Region& region) {
    const std::vector<Rect>& rects = region.Rects();
    std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + sizeof(RECT) * rects.size());
    RGNDATA* rd = reinterpret_cast<RGNDATA*>(data.data());
    rd->rdh.dwSize = sizeof(RGNDATAHEADER);
    rd->rdh.iType = RDH_RECTANGLES;
    rd->rdh.nCount = static_cast<DWORD>(rects.size());
    rd->rdh.nRgnSize = static_cast<DWORD>(sizeof(RECT) * rects.size());
    Rect b = region.Bounds();
    rd->rdh.rcBound = RECT{b.left, b.top, b.right, b.bottom};
    RECT* out = reinterpret_cast<RECT*>(rd->Buffer);
    for (size_t i = 0; i < rects.size(); ++i) out[i] = RECT{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
    return UniqueRegion(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), rd));
}

// The mask that both regions are painted into: coordinates from -kMaskOrigin up.
constexpr int32_t kMaskOrigin = 64;
constexpr int32_t kMaskSize = 448;
constexpr ColorRef kInk = MakeColorRef(255, 255, 255);

// The two masks every region is painted into, made once for the suite and reused: thousands of
// regions are painted, and large allocations are slow under Wine.
class GdiOracleTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        gdiMask_ = new Dib(kMaskSize, kMaskSize);
        gdiPainted_ = new Bitmap24(kMaskSize, kMaskSize);
        ourMask_ = new Bitmap24(kMaskSize, kMaskSize);
    }
    static void TearDownTestSuite() {
        delete gdiMask_;
        delete gdiPainted_;
        delete ourMask_;
    }

    static const Bitmap24& PaintGdi(HRGN region) {
        EXPECT_TRUE(gdiMask_->Ok());
        gdiMask_->Clear();
        if (region != nullptr) {
            UniqueRegion moved(CreateRectRgn(0, 0, 0, 0));
            CombineRgn(moved.get(), region, nullptr, RGN_COPY);
            OffsetRgn(moved.get(), kMaskOrigin, kMaskOrigin);
            UniqueBrush ink(CreateSolidBrush(kInk));
            EXPECT_TRUE(FillRgn(gdiMask_->Dc(), moved.get(), ink.get()));
        }
        gdiMask_->ReadInto(*gdiPainted_);
        return *gdiPainted_;
    }

    static const Bitmap24& PaintOurs(const Region& region) {
        ourMask_->Fill(0);
        Region moved = region.Offset(kMaskOrigin, kMaskOrigin);
        for (const Rect& r : moved.Rects()) ourMask_->FillRect(r, kInk);
        return *ourMask_;
    }

private:
    static Dib* gdiMask_;
    static Bitmap24* gdiPainted_;
    static Bitmap24* ourMask_;
};

Dib* GdiOracleTest::gdiMask_ = nullptr;
Bitmap24* GdiOracleTest::gdiPainted_ = nullptr;
Bitmap24* GdiOracleTest::ourMask_ = nullptr;

class Dice {
public:
    explicit Dice(uint32_t seed) : engine_(seed) {}
    int32_t Between(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(engine_); }
    bool OneIn(int32_t n) { return Between(0, n - 1) == 0; }

private:
    std::mt19937 engine_;
};

// ---- StretchBlt with COLORONCOLOR ----

struct StretchCase {
    int32_t dstW, dstH, srcW, srcH;
    int32_t dx, dy, dw, dh, sx, sy, sw, sh;
    bool sameBitmap;  // source and destination are one bitmap (a push style's self copy)
};

std::string Describe(const StretchCase& c) {
    std::ostringstream s;
    s << "dst " << c.dstW << "x" << c.dstH << " (" << c.dx << ", " << c.dy << ", " << c.dw << ", " << c.dh << ") <- src "
      << c.srcW << "x" << c.srcH << " (" << c.sx << ", " << c.sy << ", " << c.sw << ", " << c.sh << ")"
      << (c.sameBitmap ? " same bitmap" : "");
    return s.str();
}

// Runs one StretchBlt both ways, through clip when it is not null.
::testing::AssertionResult CompareStretch(const StretchCase& c, const Region* clip) {
    Bitmap24 src = Pattern(c.srcW, c.srcH, 0x40);
    Bitmap24 dst = Pattern(c.dstW, c.dstH, 0x80);
    Dib gdiDst(c.dstW, c.dstH);
    Dib gdiSrc(c.srcW, c.srcH);
    if (!gdiDst.Ok() || !gdiSrc.Ok()) return ::testing::AssertionFailure() << "no DIB section";
    gdiDst.Load(dst);
    gdiSrc.Load(src);
    UniqueRegion gdiClip;
    if (clip != nullptr) {
        gdiClip = GdiRegion(*clip);
        if (SelectClipRgn(gdiDst.Dc(), gdiClip.get()) == ERROR) return ::testing::AssertionFailure() << "no clip";
    }
    SetStretchBltMode(gdiDst.Dc(), COLORONCOLOR);
    StretchBlt(gdiDst.Dc(), c.dx, c.dy, c.dw, c.dh, c.sameBitmap ? gdiDst.Dc() : gdiSrc.Dc(), c.sx, c.sy, c.sw, c.sh,
               SRCCOPY);
    if (clip != nullptr) SelectClipRgn(gdiDst.Dc(), nullptr);

    StretchCopy(dst, c.dx, c.dy, c.dw, c.dh, c.sameBitmap ? dst : src, c.sx, c.sy, c.sw, c.sh, clip);
    return SamePixels(gdiDst.Read(), dst) << " for " << Describe(c)
                                          << (clip != nullptr ? " clip" + Describe(clip->Rects()) : "");
}

const StretchCase kStretchCases[] = {
    {40, 30, 40, 30, 0, 0, 40, 30, 0, 0, 40, 30, false},      // whole picture, 1:1
    {40, 30, 40, 30, 5, 3, 20, 10, 7, 9, 20, 10, false},      // part to part, 1:1
    {40, 30, 40, 30, 0, 0, 13, 30, 0, 0, 40, 30, false},      // squeezed sideways (expand from right, early)
    {40, 30, 40, 30, 0, 0, 40, 7, 0, 0, 40, 30, false},       // squeezed in height
    {40, 30, 40, 30, 0, 0, 3, 2, 0, 0, 40, 30, false},        // shrunk to a few pixels
    {40, 30, 40, 30, 0, 0, 40, 30, 10, 5, 7, 9, false},       // a small part enlarged to the whole
    {40, 30, 40, 30, 0, 0, 40, 30, 0, 0, 1, 1, false},        // one pixel enlarged to the whole
    {40, 30, 17, 11, 0, 0, 40, 30, 0, 0, 17, 11, false},      // enlarged by odd factors
    {40, 30, 40, 30, 39, 0, -40, 30, 0, 0, 40, 30, false},    // mirrored left-right
    {40, 30, 40, 30, 0, 29, 40, -30, 0, 0, 40, 30, false},    // mirrored top-bottom
    {40, 30, 40, 30, 39, 29, -40, -30, 0, 0, 40, 30, false},  // turned half round
    {40, 30, 40, 30, 20, 0, -12, 30, 0, 0, 40, 30, false},    // mirrored and squeezed (unroll)
    {40, 30, 40, 30, 41, 0, -43, 30, 0, 0, 40, 30, false},    // mirrored one pixel wider on each side
    {40, 30, 40, 30, 0, 0, 40, 30, 39, 0, -40, 30, false},    // mirrored source
    {40, 30, 40, 30, 39, 0, -40, 30, 39, 0, -40, 30, false},  // both mirrored: no mirror
    {40, 30, 40, 30, -25, 0, 40, 30, 0, 0, 40, 30, false},    // slid in from the left, partly outside
    {40, 30, 40, 30, 25, 10, 40, 30, 0, 0, 40, 30, false},    // partly outside right and bottom
    {40, 30, 40, 30, -30, -20, 100, 75, 0, 0, 40, 30, false}, // enlarged beyond every edge
    {40, 30, 40, 30, -10, 0, 20, 30, 0, 0, 40, 30, false},    // squeezed and partly outside
    {40, 30, 40, 30, 40, 0, 40, 30, 0, 0, 40, 30, false},     // wholly outside on the right
    {40, 30, 40, 30, -40, -30, 40, 30, 0, 0, 40, 30, false},  // wholly outside above left
    {40, 30, 40, 30, 0, 0, 40, 30, -10, -5, 40, 30, false},   // source partly outside its bitmap
    {40, 30, 40, 30, 0, 0, 40, 30, 30, 20, 20, 20, false},    // enlarged source partly outside
    {40, 30, 40, 30, 0, 0, 0, 30, 0, 0, 40, 30, false},       // zero width: nothing
    {40, 30, 40, 30, 0, 0, 40, 30, 0, 0, 40, 0, false},       // zero source height: nothing
    {40, 30, 40, 30, 10, 0, 40, 30, 0, 0, 40, 30, true},      // pushed right within one bitmap
    {40, 30, 40, 30, -10, 0, 40, 30, 0, 0, 40, 30, true},     // pushed left within one bitmap
    {40, 30, 40, 30, 0, 7, 40, 30, 0, 0, 40, 30, true},       // pushed down within one bitmap
    {40, 30, 40, 30, 0, 0, 30, 30, 0, 0, 40, 30, true},       // squeezed onto itself (push and squeeze)
    {40, 30, 40, 30, 5, 0, 35, 30, 0, 0, 40, 30, true},       // squeezed right onto itself
    {40, 30, 40, 30, 0, 0, 40, 30, 5, 3, 30, 20, true},       // enlarged onto itself
    {40, 30, 40, 30, 3, 0, 1, 30, 0, 0, 40, 30, false},       // squeezed into one column
    {40, 30, 40, 30, 3, 0, -1, 30, 0, 0, 40, 30, false},      // squeezed into one mirrored column
    {40, 30, 40, 30, 0, 3, 40, 1, 0, 0, 40, 30, false},       // squeezed into one row
    {320, 240, 320, 240, 240, 0, 80, 240, 0, 0, 320, 240, false},     // expand from right at 25
    {320, 240, 320, 240, 0, 0, 320, 240, 120, 90, 80, 60, false},     // appear: a quarter enlarged
    {320, 240, 320, 240, 160, 0, -161, 240, 0, 0, 160, 240, false},  // unrolled half, mirrored
    {320, 240, 320, 240, 80, 0, 320, 240, 0, 0, 320, 240, true},     // push right by a quarter
};

TEST_F(GdiOracleTest, StretchBltCases) {
    for (const StretchCase& c : kStretchCases) EXPECT_TRUE(CompareStretch(c, nullptr));
}

StretchCase RandomStretch(Dice& dice) {
    StretchCase c{};
    c.dstW = dice.Between(1, 48);
    c.dstH = dice.Between(1, 40);
    c.sameBitmap = dice.OneIn(6);
    c.srcW = c.sameBitmap ? c.dstW : dice.Between(1, 48);
    c.srcH = c.sameBitmap ? c.dstH : dice.Between(1, 40);
    auto extent = [&dice](int32_t size) {
        int32_t e = 0;
        while (e == 0) e = dice.OneIn(4) ? size * (dice.OneIn(2) ? 1 : -1) : dice.Between(-2 * size - 8, 2 * size + 8);
        return e;
    };
    c.dw = extent(c.dstW);
    c.dh = extent(c.dstH);
    c.sw = dice.OneIn(5) ? c.dw : extent(c.srcW);
    c.sh = dice.OneIn(5) ? c.dh : extent(c.srcH);
    c.dx = dice.Between(-c.dstW, 2 * c.dstW);
    c.dy = dice.Between(-c.dstH, 2 * c.dstH);
    // Most sources lie inside their bitmap, as the styles' do; some reach out.
    bool inside = !dice.OneIn(4);
    auto origin = [&dice, inside](int32_t size, int32_t extent) {
        if (!inside) return dice.Between(-size, 2 * size);
        int32_t len = extent < 0 ? -extent : extent;
        if (len > size) return dice.Between(-size, 2 * size);
        int32_t lo = dice.Between(0, size - len);
        return extent > 0 ? lo : lo + len - 1;
    };
    c.sx = origin(c.srcW, c.sw);
    c.sy = origin(c.srcH, c.sh);
    return c;
}

TEST_F(GdiOracleTest, StretchBltRandom) {
    Dice dice(20240601);
    for (int i = 0; i < 3000; ++i) {
        StretchCase c = RandomStretch(dice);
        ASSERT_TRUE(CompareStretch(c, nullptr)) << "random case " << i;
    }
}

Region RandomRectsRegion(Dice& dice, int32_t w, int32_t h) {
    std::vector<Rect> list;
    int n = dice.Between(1, 12);
    for (int i = 0; i < n; ++i) {
        int32_t l = dice.Between(-4, w + 2), t = dice.Between(-4, h + 2);
        list.push_back(Rect{l, t, l + dice.Between(0, w / 2 + 3), t + dice.Between(0, h / 2 + 3)});
    }
    return Region::FromRects(list);
}

TEST_F(GdiOracleTest, StretchBltThroughClipRegion) {
    Dice dice(77);
    for (int i = 0; i < 1500; ++i) {
        StretchCase c = RandomStretch(dice);
        Region clip = RandomRectsRegion(dice, c.dstW, c.dstH);
        ASSERT_TRUE(CompareStretch(c, &clip)) << "random case " << i;
    }
}

// ---- SelectClipRgn + BitBlt ----

TEST_F(GdiOracleTest, BitBltThroughClipRegion) {
    Dice dice(4242);
    for (int i = 0; i < 1000; ++i) {
        int32_t w = dice.Between(1, 48), h = dice.Between(1, 40);
        int32_t sw = dice.Between(1, 48), sh = dice.Between(1, 40);
        int32_t x = dice.Between(-sw, w), y = dice.Between(-sh, h);
        bool useClip = !dice.OneIn(5);
        Region clip = RandomRectsRegion(dice, w, h);
        Bitmap24 src = Pattern(sw, sh, 0x11), dst = Pattern(w, h, 0x22);
        Dib gdiSrc(sw, sh), gdiDst(w, h);
        gdiSrc.Load(src);
        gdiDst.Load(dst);
        UniqueRegion gdiClip = GdiRegion(clip);
        if (useClip) {
            ASSERT_NE(SelectClipRgn(gdiDst.Dc(), gdiClip.get()), ERROR);
        }
        ASSERT_TRUE(BitBlt(gdiDst.Dc(), x, y, sw, sh, gdiSrc.Dc(), 0, 0, SRCCOPY));
        SelectClipRgn(gdiDst.Dc(), nullptr);
        DrawBitmap(dst, x, y, src, useClip ? &clip : nullptr);
        ASSERT_TRUE(SamePixels(gdiDst.Read(), dst))
            << "case " << i << ": " << sw << "x" << sh << " at (" << x << ", " << y << ") on " << w << "x" << h
            << (useClip ? " clip" + Describe(clip.Rects()) : "");
    }
}

// ---- CreateRoundRectRgn ----

struct RoundCase {
    int32_t l, t, r, b, ew, eh;
};

// Wine leaves some rows of a thin corner ellipse uninitialised (rectangles outside the shape,
// empty, lopsided, or stale rows of an earlier region); such a region is no oracle. Every defined
// row lies inside the rectangle, is inset equally on both sides, and the insets shrink towards the
// widest row and grow after it.
bool GdiRoundRectDefined(HRGN region, const RoundCase& c) {
    if (region == nullptr) return false;
    DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<uint8_t> data(size);
    if (size == 0 || GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data())) != size) return false;
    const RGNDATA* rd = reinterpret_cast<const RGNDATA*>(data.data());
    const RECT* rects = reinterpret_cast<const RECT*>(rd->Buffer);
    int32_t left = std::min(c.l, c.r), right = std::max(c.l, c.r) - 1;
    int32_t top = std::min(c.t, c.b), bottom = std::max(c.t, c.b) - 1;
    for (DWORD i = 0; i < rd->rdh.nCount; ++i) {
        const RECT& r = rects[i];
        if (r.left >= r.right || r.top >= r.bottom || r.left < left || r.right > right || r.top < top ||
            r.bottom > bottom || r.left - left != right - r.right)
            return false;
    }
    bool widening = true;
    for (DWORD i = 1; i < rd->rdh.nCount; ++i) {
        if (rects[i].top < rects[i - 1].top) return false;
        if (rects[i].left > rects[i - 1].left) widening = false;
        if (!widening && rects[i].left < rects[i - 1].left) return false;
    }
    return true;
}

int undefinedRoundRects = 0;

::testing::AssertionResult CompareRoundRect(const RoundCase& c) {
    // Wine's rows are allocated without being cleared. A region of the same number of rows made and
    // freed first, far to the right, leaves rows behind that the check above cannot take for
    // defined ones.
    {
        int32_t height = std::abs(c.b - c.t);
        UniqueRegion poison(CreateRoundRectRgn(1000000, c.t, 1000000 + height + 2, c.b, height, c.eh));
    }
    UniqueRegion gdi(CreateRoundRectRgn(c.l, c.t, c.r, c.b, c.ew, c.eh));
    if (!GdiRoundRectDefined(gdi.get(), c) && std::abs(c.ew) > 1 && std::abs(c.eh) > 1) {
        ++undefinedRoundRects;
        return ::testing::AssertionSuccess();
    }
    Region ours = Region::RoundRect(c.l, c.t, c.r, c.b, c.ew, c.eh);
    if (!ours.IsValid()) return ::testing::AssertionFailure() << "invalid region";
    return SamePixels(GdiOracleTest::PaintGdi(gdi.get()), GdiOracleTest::PaintOurs(ours))
           << " for RoundRect(" << c.l << ", " << c.t << ", " << c.r << ", " << c.b << ", " << c.ew << ", " << c.eh
           << ")" << Describe(ours.Rects());
}

const RoundCase kRoundCases[] = {
    {0, 0, 10, 10, 4, 4},        // small corners
    {0, 0, 10, 10, 0, 0},        // no corners: the rectangle less its right column and bottom row
    {0, 0, 10, 10, 1, 7},        // an ellipse one pixel wide: a plain rectangle
    {0, 0, 10, 10, 100, 100},    // corner ellipse clamped to the rectangle: a circle
    {0, 0, 60, 30, 200, 10},     // clamped in width only
    {10, 10, 0, 0, 4, 4},        // corners given in reverse
    {0, 0, 40, 30, -8, -6},      // negative ellipse sizes count as positive
    {5, 5, 5, 10, 2, 2},         // zero width
    {5, 5, 10, 5, 2, 2},         // zero height
    {0, 0, 2, 2, 2, 2},          // tiny
    {0, 0, 3, 3, 3, 3},          // three by three
    {0, 0, 100, 50, 99, 49},     // nearly an ellipse, odd sizes
    {0, 0, 101, 51, 100, 50},    // even ellipse sizes
    {-20, -10, 30, 25, 15, 9},   // negative coordinates
    {0, 0, 300, 200, 60, 60},    // larger corners
    {0, 0, 31, 21, 7, 5},        // odd ellipse
    {0, 0, 32, 22, 8, 6},        // even ellipse
    {0, 0, 320, 240, 320, 240},  // a whole-frame ellipse (circular reveal)
};

TEST_F(GdiOracleTest, RoundRectCases) {
    for (const RoundCase& c : kRoundCases) EXPECT_TRUE(CompareRoundRect(c));
}

TEST_F(GdiOracleTest, RoundRectRandom) {
    Dice dice(99);
    for (int i = 0; i < 2000; ++i) {
        RoundCase c{dice.Between(-30, 200), dice.Between(-30, 200), dice.Between(-30, 340), dice.Between(-30, 340),
                    dice.Between(-60, 300), dice.Between(-60, 300)};
        ASSERT_TRUE(CompareRoundRect(c)) << "random case " << i;
    }
    // Thin corner ellipses are rare among the random cases; most cases must be compared.
    EXPECT_LT(undefinedRoundRects, 200);
    std::printf("%d rounded rectangles left undefined by GDI, not compared\n", undefinedRoundRects);
}

// ---- CreatePolygonRgn with WINDING ----

::testing::AssertionResult ComparePolygon(const std::vector<Point>& points) {
    std::vector<POINT> gdiPoints;
    for (Point p : points) gdiPoints.push_back(POINT{p.x, p.y});
    UniqueRegion gdi(CreatePolygonRgn(gdiPoints.data(), static_cast<int>(gdiPoints.size()), WINDING));
    Region ours = Region::Polygon(points);
    std::ostringstream name;
    for (Point p : points) name << " (" << p.x << "," << p.y << ")";
    if (!ours.IsValid()) return ::testing::AssertionFailure() << "invalid region for" << name.str();
    return SamePixels(GdiOracleTest::PaintGdi(gdi.get()), GdiOracleTest::PaintOurs(ours)) << " for polygon" << name.str();
}

struct PolygonCase {
    std::vector<Point> points;
};

const PolygonCase kPolygonCases[] = {
    {{{0, 0}, {100, 0}, {0, 100}}},                         // right triangle, top left
    {{{0, 0}, {0, 100}, {100, 0}}},                         // the same, drawn the other way round
    {{{50, 0}, {100, 80}, {0, 80}}},                        // apex on top
    {{{10, 10}, {90, 10}, {90, 60}, {10, 60}}},             // a rectangle as four points
    {{{10, 10}, {90, 10}, {90, 60}, {10, 60}, {10, 10}}},   // a closed rectangle of five points
    {{{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}}},     // a star: winding fills the middle
    {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}},             // a bow tie crossing itself
    {{{0, 0}, {60, 0}, {60, 60}, {0, 60}, {0, 0}, {30, 30}, {90, 30}, {90, 90}, {30, 90}, {30, 30}}},  // two squares, one way round
    {{{0, 0}, {60, 0}, {60, 60}, {0, 60}, {0, 0}, {30, 30}, {30, 90}, {90, 90}, {90, 30}, {30, 30}}},  // two squares, opposite ways
    {{{0, 0}, {100, 3}, {0, 7}}},                           // flat slopes
    {{{0, 0}, {3, 100}, {7, 0}}},                           // steep slopes
    {{{-20, -30}, {40, -5}, {10, 50}}},                     // negative coordinates
    {{{0, 0}, {50, 50}, {100, 100}}},                       // collinear: nothing
    {{{0, 0}, {50, 50}}},                                   // two points: nothing
    {{{320, 0}, {320, 240}, {160, 120}}},                   // a triangle reveal piece, frame-sized
    {{{0, 0}, {1, 0}, {1, 1}}},                             // one pixel's corner
};

TEST_F(GdiOracleTest, PolygonCases) {
    for (const PolygonCase& c : kPolygonCases) EXPECT_TRUE(ComparePolygon(c.points));
}

TEST_F(GdiOracleTest, PolygonRandom) {
    Dice dice(31337);
    for (int i = 0; i < 2000; ++i) {
        std::vector<Point> points(static_cast<size_t>(dice.Between(3, 9)));
        for (Point& p : points) p = Point{dice.Between(-40, 340), dice.Between(-40, 340)};
        ASSERT_TRUE(ComparePolygon(points)) << "random case " << i;
    }
}

// ---- CombineRgn ----

// A random operand: rectangles joined, a rounded rectangle or a polygon. GDI combines the same
// pixels (handed over as rectangles), so only the combining is compared here.
Region RandomShape(Dice& dice) {
    switch (dice.Between(0, 2)) {
        case 0: return RandomRectsRegion(dice, 200, 200);
        case 1:
            return Region::RoundRect(dice.Between(-20, 150), dice.Between(-20, 150), dice.Between(0, 300),
                                     dice.Between(0, 300), dice.Between(0, 200), dice.Between(0, 200));
        default: {
            std::vector<Point> points(static_cast<size_t>(dice.Between(3, 6)));
            for (Point& p : points) p = Point{dice.Between(-20, 300), dice.Between(-20, 300)};
            return Region::Polygon(points);
        }
    }
}

TEST_F(GdiOracleTest, ManyRectanglesAsOneRegion) {
    Dice dice(2000);
    for (int i = 0; i < 300; ++i) {
        // Bars, grids and scattered squares, overlapping and touching, as the region styles make them.
        std::vector<Rect> rects;
        int n = dice.Between(0, 120);
        int32_t cell = dice.Between(1, 12);
        for (int k = 0; k < n; ++k) {
            int32_t l = dice.Between(-10, 300) / cell * cell, t = dice.Between(-10, 300) / cell * cell;
            rects.push_back(Rect{l, t, l + dice.Between(-2, 4) * cell, t + dice.Between(-2, 4) * cell});
        }
        UniqueRegion gdi(CreateRectRgn(0, 0, 0, 0));
        for (const Rect& r : rects) {
            if (r.Empty()) continue;  // CreateRectRgn would put the corners in order
            UniqueRegion one(CreateRectRgn(r.left, r.top, r.right, r.bottom));
            ASSERT_NE(CombineRgn(gdi.get(), gdi.get(), one.get(), RGN_OR), ERROR);
        }
        Region ours = Region::FromRects(rects);
        ASSERT_TRUE(ours.IsValid()) << "case " << i;
        ASSERT_TRUE(SamePixels(PaintGdi(gdi.get()), PaintOurs(ours))) << "case " << i << ":" << Describe(rects);
    }
}

TEST_F(GdiOracleTest, CombineRandom) {
    struct OpPair {
        int gdi;
        RegionOp ours;
        const char* name;
    };
    const OpPair ops[] = {{RGN_OR, RegionOp::Or, "or"},
                          {RGN_AND, RegionOp::And, "and"},
                          {RGN_XOR, RegionOp::Xor, "xor"},
                          {RGN_DIFF, RegionOp::Diff, "diff"}};
    Dice dice(5150);
    for (int i = 0; i < 600; ++i) {
        Region a = RandomShape(dice);
        Region b = RandomShape(dice);
        UniqueRegion ga = GdiRegion(a);
        UniqueRegion gb = GdiRegion(b);
        for (const OpPair& op : ops) {
            UniqueRegion gdi(CreateRectRgn(0, 0, 0, 0));
            ASSERT_NE(CombineRgn(gdi.get(), ga.get(), gb.get(), op.gdi), ERROR);
            Region ours = Region::Combine(a, b, op.ours);
            ASSERT_TRUE(ours.IsValid()) << op.name << " case " << i;
            ASSERT_TRUE(SamePixels(PaintGdi(gdi.get()), PaintOurs(ours)))
                << op.name << " case " << i << ": a" << Describe(a.Rects()) << " b" << Describe(b.Rects());
        }
    }
}

}  // namespace
}  // namespace velmor
