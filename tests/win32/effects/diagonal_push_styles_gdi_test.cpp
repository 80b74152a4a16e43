// Frames of the polygon and push styles against the real GDI: the same frame is drawn once through
// GDI on 24-bit DIB sections (CreatePolygonRgn with WINDING as the clip, StretchBlt of the screen
// DIB onto itself) and once by the component, and every pixel is compared. GDI's frame is the rule.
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

namespace velmor::styles10 {
namespace {

using namespace testing_gdi;

UniqueRegion PolygonRgn(const std::vector<Point>& points) {
    std::vector<POINT> p;
    for (const Point& q : points) p.push_back(POINT{q.x, q.y});
    return UniqueRegion(CreatePolygonRgn(p.data(), static_cast<int>(p.size()), WINDING));
}

// The polygons of a style's frame, as GDI would be handed them.
std::vector<std::vector<Point>> StylePolygons(TShowStyle style, int32_t w, int32_t h, int32_t p) {
    const TEffectMetrics m = EffectMetrics({0, 0, w, h}, 4, p);
    if (style == 143 || style == 144) return {SweepPolygon(style, w, h, p)};
    if (style == 149 || style == 150) return {RotatingPolygon(style, w, h, m.X, m.Y, p)};
    std::vector<std::vector<Point>> out;
    for (const Triangle& t : StyleTriangles(style, w, h, m.X, m.Y)) out.push_back({t.a, t.b, t.c});
    return out;
}

// The picture drawn through the union of the polygons onto the old frame, by GDI.
Bitmap24 GdiPolygonFrame(const Bitmap24& old, const Bitmap24& next, const std::vector<std::vector<Point>>& polygons) {
    Dib screen(old), picture(next);
    EXPECT_TRUE(screen.Ok() && picture.Ok());
    UniqueRegion clip(CreateRectRgn(0, 0, 0, 0));
    for (const std::vector<Point>& polygon : polygons) {
        UniqueRegion piece = PolygonRgn(polygon);
        CombineRgn(clip.get(), clip.get(), piece.get(), RGN_OR);
    }
    SelectClipRgn(screen.Dc(), clip.get());
    EXPECT_TRUE(BitBlt(screen.Dc(), 0, 0, old.Width(), old.Height(), picture.Dc(), 0, 0, SRCCOPY));
    SelectClipRgn(screen.Dc(), nullptr);
    return screen.Read();
}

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
    const TShowStyle styles[] = {110, 111, 112, 113, 114, 115, 116, 117, 143, 144, 149, 150};
    for (const FrameCase& size : kSizes) {
        const Bitmap24 old = PositionPicture(size.w, size.h, false);
        const Bitmap24 next = PositionPicture(size.w, size.h, true);
        StyleStage stage(old, next);
        for (TShowStyle style : styles)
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
        for (TShowStyle style = 128; style <= 135; ++style) {
            for (int32_t p : kProgresses) {
                const PushCopies c = PushStyleCopies(style, EffectMetrics({0, 0, size.w, size.h}, 4, p));
                Dib screen(old), picture(next);
                ASSERT_TRUE(screen.Ok() && picture.Ok());
                SetStretchBltMode(screen.Dc(), COLORONCOLOR);
                const Rect& d1 = c.fromScreen.dst;
                const Rect& s1 = c.fromScreen.src;
                StretchBlt(screen.Dc(), d1.left, d1.top, d1.Width(), d1.Height(), screen.Dc(), s1.left, s1.top,
                           s1.Width(), s1.Height(), SRCCOPY);
                const Rect& d2 = c.fromPicture.dst;
                const Rect& s2 = c.fromPicture.src;
                StretchBlt(screen.Dc(), d2.left, d2.top, d2.Width(), d2.Height(), picture.Dc(), s2.left, s2.top,
                           s2.Width(), s2.Height(), SRCCOPY);
                EXPECT_TRUE(SamePixels(screen.Read(), stage.Compose(style, p)))
                    << "style " << int{style} << " on " << size.w << "x" << size.h << " at " << p;
            }
        }
    }
}

}  // namespace
}  // namespace velmor::styles10
