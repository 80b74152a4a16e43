// Helpers of the style tests: pictures whose every pixel names its own position (so a frame shows
// where each of its pixels came from), a component that composes any style at any progress, and the
// region a composer case builds; and the rectangle lists the worked cases are written with.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "display/main_thread_queue.h"
#include "display/velmor_screen.h"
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
        screen_.SetThreaded(false);
        screen_.SetStyle(0);
        screen_.Picture().Assign(oldPicture);
        screen_.StartTransition();
        screen_.HandlePaint();
        screen_.SetManual(true);
        screen_.Picture().Assign(newPicture);
        screen_.StartTransition();
    }

    // The frame of style at progress p; the component composes only when the progress changes.
    const Bitmap24& Compose(TShowStyle style, int32_t p, uint16_t step = 4) {
        screen_.SetStyle(style);
        screen_.SetStep(step);
        if (screen_.Progress() == p) screen_.SetProgress(p == 0 ? 1 : 0);
        screen_.SetProgress(p);
        return screen_.ScreenBitmap();
    }

    bool Busy() const { return screen_.Busy(); }

private:
    MainThreadQueue queue_;
    TVelmorscreen screen_;
};

// The region the composer's case of a built-in style builds for a W x H picture.
inline std::optional<Region> CaseRegion(TShowStyle style, int32_t w, int32_t h, int32_t p, uint16_t step = 4) {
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
