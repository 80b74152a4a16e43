// In-memory stand-ins for the parent window of the display component: a host that records what the
// component invalidates and presents, and repaints on UpdateParent like UpdateWindow does.
#pragma once

#include <vector>

#include "display/main_thread_queue.h"
#include "display/transition_display.h"

namespace velmor::testing {

class RecordingHost : public ScreenHost {
public:
    void InvalidateParent(const Rect& r) override {
        invalidated.push_back(r);
        pending = true;
    }
    void UpdateParent() override {
        ++updates;
        if (pending && screen != nullptr) {
            pending = false;
            screen->HandlePaint();
        }
    }
    void Present(const Bitmap24& buffer, Point origin, bool transparent, ColorRef transparentColor) override {
        ++presents;
        lastOrigin = origin;
        lastTransparent = transparent;
        lastTransparentColor = transparentColor;
        lastPresented = buffer;
    }

    TransitionDisplay* screen = nullptr;  // repainted on UpdateParent when set
    std::vector<Rect> invalidated;
    bool pending = false;
    int updates = 0;
    int presents = 0;
    Point lastOrigin;
    bool lastTransparent = false;
    ColorRef lastTransparentColor = 0;
    Bitmap24 lastPresented;
};

// A picture whose every pixel differs from its neighbours: colour from (x, y) and a salt.
inline Bitmap24 PatternBitmap(int32_t w, int32_t h, uint8_t salt) {
    Bitmap24 b(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b.SetPixel(x, y, MakeColorRef(static_cast<uint8_t>(x * 7 + salt), static_cast<uint8_t>(y * 13 + salt),
                                          static_cast<uint8_t>((x + y) * 3 + salt * 5)));
    return b;
}

inline Bitmap24 SolidBitmap(int32_t w, int32_t h, ColorRef c) {
    Bitmap24 b(w, h);
    b.Fill(c);
    return b;
}

}  // namespace velmor::testing
