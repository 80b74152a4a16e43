// Helpers of the style tests: pictures whose every pixel names its own position (so a frame shows
// where each of its pixels came from), a component that composes any style at any progress, the
// every-step check each family runs on its styles, the region a composer case builds, and the
// rectangle lists the worked cases are written with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/main_thread_queue.h"
#include "display/transition_display.h"
#include "effects/builtin_frame.h"

namespace velmor::testing {

// Red and green hold the low bytes of x and y, blue their high bits; the new picture has the top
// bit of blue set, so no pixel of the new picture equals the old one at any position.
inline ColorRef PositionColor(int32_t x, int32_t y, bool isNew) {
    const uint8_t high = static_cast<uint8_t>(((x >> 8) & 7) | (((y >> 8) & 7) << 3) | (isNew ? 0x80 : 0));
    return MakeColorRef(static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(y & 0xFF), high);
}

inline Bitmap24 PositionPicture(int32_t w, int32_t h, bool isNew) {
    Bitmap24 b(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) b.SetPixel(x, y, PositionColor(x, y, isNew));
    return b;
}

// A component that has shown the old picture and holds a manual transition to the new one.
class StyleStage {
public:
    StyleStage(const Bitmap24& oldPicture, const Bitmap24& newPicture) : screen_(nullptr, queue_) {
        screen_.SetBounds(0, 0, oldPicture.Width(), oldPicture.Height());
        screen_.SetThreaded(false);
        screen_.SetStyle(0);
        screen_.SetPicture(oldPicture);
        screen_.StartTransition();
        screen_.HandlePaint();
        screen_.SetManual(true);
        screen_.SetPicture(newPicture);
        screen_.StartTransition();
    }

    // The frame of style at progress p; the component composes only when the progress changes.
    const Bitmap24& Compose(StyleNumber style, int32_t p, uint16_t step = 4) {
        screen_.SetStyle(style);
        screen_.SetStep(step);
        if (screen_.Progress() == p) screen_.SetProgress(p == 0 ? 1 : 0);
        screen_.SetProgress(p);
        return screen_.ScreenBitmap();
    }

    bool Busy() const { return screen_.Busy(); }

private:
    MainThreadQueue queue_;
    TransitionDisplay screen_;
};

// The first pixel of frame that is neither the old nor the new picture's pixel at the same place, as
// "(x, y)"; "" when there is none.
inline std::string StrayPixel(const Bitmap24& frame, const Bitmap24& old, const Bitmap24& next) {
    for (int32_t y = 0; y < frame.Height(); ++y) {
        const uint8_t* f = frame.Row(y);
        const uint8_t* o = old.Row(y);
        const uint8_t* n = next.Row(y);
        for (int32_t x = 0; x < frame.Width(); ++x, f += 3, o += 3, n += 3) {
            const bool isOld = f[0] == o[0] && f[1] == o[1] && f[2] == o[2];
            if (!isOld && !(f[0] == n[0] && f[1] == n[1] && f[2] == n[2]))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return "";
}

// The first pixel of frame that is no pixel of either position picture of its size, from anywhere
// in them, or "": stretching and pushing styles move pixels about.
inline std::string ForeignPixel(const Bitmap24& frame) {
    const int32_t w = frame.Width(), h = frame.Height();
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* p = frame.Row(y);  // B, G, R
        for (int32_t x = 0; x < w; ++x, p += 3) {
            const int32_t sx = p[2] | ((p[0] & 7) << 8);
            const int32_t sy = p[1] | (((p[0] >> 3) & 7) << 8);
            if ((p[0] & 0x40) != 0 || sx >= w || sy >= h) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return "";
}

// Composes every step of each style on pictures of small, extreme and full-screen sizes: progress 0
// shows the old picture, 100 the new one, and every frame between holds nothing but the two
// pictures' pixels (at their own place, or from anywhere in them for the stretching and pushing
// styles; the fade and pivot frames, which blend and turn, only have to come).
inline void ExpectEveryStepFromOldToNew(const std::vector<StyleNumber>& styles) {
    struct SizeCase {
        int32_t w, h;
        int32_t every;     // progress increment; with more than 1, progress 1 and 99 as well
        bool checkPixels;  // look at every pixel of every frame
    };
    const SizeCase sizes[] = {
        {1, 1, 1, true},         // one pixel: empty triangles, S = 0, X = Y = 0 below progress 50
        {3, 1000, 1, true},      // very narrow portrait: Y drives, X = 0 through most of the run
        {1000, 3, 1, true},      // very flat landscape: bars of 5 rows exceed the height
        {10, 10, 4, true},       // S = 0 with Step 4
        {640, 50, 4, true},      // Y = 0 at progress 1
        {1920, 1080, 10, true},  // the full screen, at the steps of a Step 10 transition
        {1920, 1080, 4, false},  // and at those of Step 4 (too slow to look at every pixel)
    };
    for (const SizeCase& size : sizes) {
        const Bitmap24 old = PositionPicture(size.w, size.h, false);
        const Bitmap24 next = PositionPicture(size.w, size.h, true);
        std::vector<int32_t> steps;
        for (int32_t p = 0; p < 100; p += size.every) steps.push_back(p);
        if (size.every > 1) steps.insert(steps.end(), {1, 99});
        StyleStage stage(old, next);
        for (StyleNumber style : styles) {
            const bool moves = style <= 57 || (style >= 128 && style <= 135);  // stretching or pushing
            const bool blends = style >= 118 && style <= 122;
            const std::string where = "style " + std::to_string(style) + " on " + std::to_string(size.w) + "x" +
                                      std::to_string(size.h);
            for (int32_t p : steps) {
                const Bitmap24& frame = stage.Compose(style, p);
                ASSERT_EQ(frame.Width(), size.w) << where;
                if (p == 0) {
                    ASSERT_EQ(frame, old) << where;
                } else if (size.checkPixels && !blends) {
                    ASSERT_EQ(moves ? ForeignPixel(frame) : StrayPixel(frame, old, next), "") << where << " at " << p;
                }
            }
            ASSERT_EQ(stage.Compose(style, 100), next) << where;
        }
        EXPECT_TRUE(stage.Busy());
    }
}

// The styles of the ranges {first, last}, in order.
inline std::vector<StyleNumber> StyleRanges(std::initializer_list<std::pair<int, int>> ranges) {
    std::vector<StyleNumber> styles;
    for (const auto& range : ranges)
        for (int s = range.first; s <= range.second; ++s) styles.push_back(static_cast<StyleNumber>(s));
    return styles;
}

// The region the composer's case of a built-in style builds for a W x H picture.
inline std::optional<Region> CaseRegion(StyleNumber style, int32_t w, int32_t h, int32_t p, uint16_t step = 4) {
    Bitmap24 screen(w, h);
    const Bitmap24 picture(w, h);
    BuiltinFrame f(screen, picture, step, p);
    if (!RunBuiltinCase(style, f)) return std::nullopt;
    return f.R;
}

// count copies of first, each moved by (dx, dy) from the one before.
inline std::vector<Rect> Every(Rect first, int32_t dx, int32_t dy, int count) {
    std::vector<Rect> out;
    for (int i = 0; i < count; ++i) out.push_back(first.Offset(dx * i, dy * i));
    return out;
}

// The rectangles of a, then those of b.
inline std::vector<Rect> Join(std::vector<Rect> a, const std::vector<Rect>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace velmor::testing
