// Frames of the diagonal and turning styles and of the pushes against the real GDI: the same frame
// is drawn once through GDI on 24-bit DIB sections (CreatePolygonRgn with WINDING as the clip,
// StretchBlt of the screen DIB onto itself) and once by the component, and every pixel is compared.
// GDI's frame is the rule.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "effects/diagonal_styles.h"
#include "effects/push_blind_styles.h"
#include "platform/win32/unique_handle.h"
#include "tests/support/win32/gdi_dib.h"
#include "tests/support/style_stage.h"

namespace velmor {
namespace {

using namespace velmor::testing;

using namespace testing_gdi;

UniqueRegion PolygonRgn(const std::vector<Point>& points) {
    std::vector<POINT> p;
    for (const Point& q : points) p.push_back(POINT{q.x, q.y});
    return UniqueRegion(CreatePolygonRgn(p.data(), static_cast<int>(p.size()), WINDING));
}

// The polygons of a style's frame, as GDI would be handed them.
std::vector<std::vector<Point>> StylePolygons(StyleNumber style, int32_t w, int32_t h, int32_t p) {
    const StyleMetrics m = EffectMetrics({0, 0, w, h}, 4, p);
    if (style == 143 || style == 144) return {SweepPolygon(style, w, h, p)};
    if (style == 149 || style == 150) return {RotatingPolygon(style, w, h, m.X, m.Y, p)};
    std::vector<std::vector<Point>> out;
    for (const Triangle& t : StyleTriangles(style, w, h, m.X, m.Y)) out.push_back({t.a, t.b, t.c});
    return out;
}

// The picture drawn through the union of the polygons onto the old frame, by GDI.
Bitmap24 GdiPolygonFrame(const Bitmap24& old, const Bitmap24& next, const std::vector<std::vector<Point>>& polygons) {
    GdiFrame frame(old, next);
    EXPECT_TRUE(frame.Ok());
    UniqueRegion clip(CreateRectRgn(0, 0, 0, 0));
    for (const std::vector<Point>& polygon : polygons) {
        UniqueRegion piece = PolygonRgn(polygon);
        CombineRgn(clip.get(), clip.get(), piece.get(), RGN_OR);
    }
    frame.Through(clip.get());
    return frame.Read();
}

RECT ToRect(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

struct FrameCase {
    int32_t w, h;
};
const FrameCase kSizes[] = {
    {160, 120},  // the worked size
    {97, 61},    // odd sides: halves of W and H truncate
    {45, 130},   // portrait: Y drives
};
const int32_t kProgresses[] = {1, 5, 10, 37, 50, 63, 99};

TEST(GdiStyles, PolygonStylesClipLikeCreatePolygonRgnWinding) {
    const StyleNumber styles[] = {110, 111, 112, 113, 114, 115, 116, 117, 143, 144, 149, 150};
    for (const FrameCase& size : kSizes) {
        const Bitmap24 old = PositionPicture(size.w, size.h, false);
        const Bitmap24 next = PositionPicture(size.w, size.h, true);
        StyleStage stage(old, next);
        for (StyleNumber style : styles)
            for (int32_t p : kProgresses)
                EXPECT_TRUE(SamePixels(GdiPolygonFrame(old, next, StylePolygons(style, size.w, size.h, p)),
                                       stage.Compose(style, p)))
                    << "style " << int{style} << " on " << size.w << "x" << size.h << " at " << p;
    }
}

TEST(GdiStyles, PushStylesCopyTheScreenOntoItselfLikeStretchBlt) {
    for (const FrameCase& size : kSizes) {
        const Bitmap24 old = PositionPicture(size.w, size.h, false);
        const Bitmap24 next = PositionPicture(size.w, size.h, true);
        StyleStage stage(old, next);
        for (StyleNumber style = 128; style <= 135; ++style) {
            for (int32_t p : kProgresses) {
                const PushCopies c = PushStyleCopies(style, EffectMetrics({0, 0, size.w, size.h}, 4, p));
                GdiFrame screen(old, next);
                ASSERT_TRUE(screen.Ok());
                screen.CopyOnScreen(ToRect(c.fromScreen.dst), ToRect(c.fromScreen.src));
                screen.Copy(ToRect(c.fromPicture.dst), ToRect(c.fromPicture.src));
                EXPECT_TRUE(SamePixels(screen.Read(), stage.Compose(style, p)))
                    << "style " << int{style} << " on " << size.w << "x" << size.h << " at " << p;
            }
        }
    }
}

}  // namespace
}  // namespace velmor
