// Whole frames of the unroll, curved and bar styles through the display component and the style
// table: the start and end frames, every step on extreme picture sizes, and the repainted area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/main_thread_queue.h"
#include "display/velmor_screen.h"
#include "effects/builtin_frame.h"
#include "raster/region.h"

namespace velmor {
namespace {

std::vector<TShowStyle> StylesOfThisIssue() {
    std::vector<TShowStyle> styles;
    auto range = [&](int from, int to) {
        for (int s = from; s <= to; ++s) styles.push_back(static_cast<TShowStyle>(s));
    };
    range(14, 17), range(31, 34), range(55, 57);            // unroll, build-up, quarters
    range(58, 59), range(69, 70), range(80, 85);            // curved and circular
    range(60, 64), range(71, 75), range(86, 99);            // bars and criss-cross
    return styles;
}

bool IsStretchStyle(TShowStyle s) { return s <= 57; }

// The old picture is one colour whose blue is below 128; every pixel of the new picture has blue of
// 128 or more and tells its position, so any other colour in a frame is a fault.
constexpr ColorRef kOld = MakeColorRef(9, 9, 9);

Bitmap24 NewPicture(int32_t w, int32_t h) {
    Bitmap24 b(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b.SetPixel(x, y, MakeColorRef(static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                          static_cast<uint8_t>(0x80 | ((x >> 8) & 7) | (((y >> 8) & 7) << 3))));
    return b;
}

Bitmap24 OldPicture(int32_t w, int32_t h) {
    Bitmap24 b(w, h);
    b.Fill(kOld);
    return b;
}

// The first pixel that is neither the old colour nor a new-picture colour, as "(x, y)"; empty if none.
std::string ForeignPixel(const Bitmap24& frame) {
    for (int32_t y = 0; y < frame.Height(); ++y) {
        const uint8_t* row = frame.Row(y);
        for (int32_t x = 0; x < frame.Width(); ++x) {
            const uint8_t* p = row + 3 * x;  // B, G, R
            if (p[0] >= 0x80) continue;
            if (p[0] == BlueOf(kOld) && p[1] == GreenOf(kOld) && p[2] == RedOf(kOld)) continue;
            return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return "";
}

// Every style at every step on pictures of extreme shapes: the start frame is the old picture, the
// last the new one, and each frame between is composed of the two pictures' pixels only. The full
// screen size runs the steps of a Step 10 transition plus the first and last percent.
TEST(StyleFrames, EveryStepOnExtremeSizes) {
    struct Size {
        int32_t w, h;
        int32_t every;  // progress increment
    };
    const Size sizes[] = {
        {1, 1, 1},        // a single pixel: X and Y stay 0 until the end
        {3, 1000, 1},     // tall and thin: Y drives, X is at most 3
        {1000, 3, 1},     // wide and flat: bars of 5 rows exceed the height
        {1920, 1080, 10}, // the full screen
    };
    MainThreadQueue queue;
    for (const Size& size : sizes) {
        const Bitmap24 old = OldPicture(size.w, size.h);
        const Bitmap24 next = NewPicture(size.w, size.h);
        std::vector<int32_t> steps;
        for (int32_t p = 0; p <= 100; p += size.every) steps.push_back(p);
        if (size.every > 1) steps.insert(steps.end(), {1, 99});
        for (TShowStyle style : StylesOfThisIssue()) {
            TVelmorscreen screen(nullptr, queue);
            screen.SetThreaded(false);
            screen.SetStyle(0);
            screen.Picture().Assign(old);
            screen.StartTransition();
            screen.SetManual(true);
            screen.SetStyle(style);
            screen.Picture().Assign(next);
            screen.StartTransition();
            ASSERT_TRUE(screen.Busy());
            for (int32_t p : steps) {
                screen.SetProgress(p);
                const Bitmap24& frame = screen.ScreenBitmap();
                if (p == 0)
                    ASSERT_EQ(frame, old) << "style " << int{style} << " " << size.w << "x" << size.h;
                else if (p == 100)
                    ASSERT_EQ(frame, next) << "style " << int{style} << " " << size.w << "x" << size.h;
                else
                    ASSERT_EQ(ForeignPixel(frame), "")
                        << "style " << int{style} << " " << size.w << "x" << size.h << " p" << p;
            }
            screen.StopTransition();
        }
    }
}

// What a stretching style draws is repainted: every pixel that differs from the old picture lies in
// a rectangle invalidated by an intermediate copy or in the final one. The mirrored rolls reach one
// pixel beyond their rectangle on each side, and the build-up's edge piece precedes its slice.
TEST(StyleFrames, StretchingStylesInvalidateWhatTheyDraw) {
    struct Size {
        int32_t w, h;
        int32_t every;  // progress increment
    };
    const Size sizes[] = {{1, 1, 1}, {3, 1000, 1}, {1000, 3, 1}, {97, 61, 1}, {61, 97, 1}, {640, 480, 7}};
    for (const Size& size : sizes) {
        const Bitmap24 old = OldPicture(size.w, size.h);
        const Bitmap24 next = NewPicture(size.w, size.h);
        for (TShowStyle style : StylesOfThisIssue()) {
            if (!IsStretchStyle(style)) continue;
            for (int32_t p = 1; p < 100; p += size.every) {
                Bitmap24 screen = old;
                BuiltinFrame f(screen, next, 4, p);
                std::vector<Rect> invalidated;
                f.Invalidate = [&](const Rect& r) { invalidated.push_back(r); };
                ASSERT_TRUE(RunBuiltinCase(style, f));
                FinishBuiltinFrame(style, f);
                invalidated.push_back(f.Dst);
                const Region repainted = Region::FromRects(invalidated);
                for (int32_t y = 0; y < screen.Height(); ++y)
                    for (int32_t x = 0; x < screen.Width(); ++x) {
                        if (screen.Pixel(x, y) == kOld) continue;
                        const bool covered = repainted.Contains(x, y);
                        ASSERT_TRUE(covered) << "style " << int{style} << " " << size.w << "x" << size.h << " p" << p
                                             << " drew (" << x << ", " << y << ") unrepainted";
                    }
            }
        }
    }
}

// The style table's entries for these styles draw exactly the composer's frame.
TEST(StyleFrames, TableEntriesDrawTheComposersFrame) {
    const Bitmap24 old = OldPicture(211, 157);
    const Bitmap24 next = NewPicture(211, 157);
    for (TShowStyle style : StylesOfThisIssue()) {
        for (int32_t p : {1, 37, 63, 99}) {
            Bitmap24 byTable = old, byComposer = old;
            EffectTable()[static_cast<size_t>(style - 1)].Proc(byTable, next, next.Bounds(), 4, p);
            BuiltinFrame f(byComposer, next, 4, p);
            ASSERT_TRUE(RunBuiltinCase(style, f));
            FinishBuiltinFrame(style, f);
            EXPECT_EQ(byTable, byComposer) << "style " << int{style} << " p" << p;
        }
    }
}

}  // namespace
}  // namespace velmor
