// ComposeFrame: one frame of the running transition, always from OldBitmap and NewBitmap alone, so
// any progress can be composed in any order, into any bitmap of the frame's size. Styles 128..150
// are drawn by their EffectTable procedure; styles 0..127 by the family cases
// (effects/builtin_frame.h), which report the changed rectangle so only that part of the control is
// repainted. ComposeTransitionFrame touches nothing but its arguments, so a worker can compose the
// next frame into a bitmap of its own while the user-interface thread paints the last one.
#include "display/transition_display.h"
#include "effects/builtin_frame.h"
#include "effects/push_blind_styles.h"
#include "raster/stretch.h"

namespace velmor {

namespace {

uint8_t ComposeTableStyle(Bitmap24& screen, const Bitmap24& old, const Bitmap24& fresh, StyleNumber style,
                          uint16_t step, uint8_t p, const std::function<void(const Rect&)>& invalidate) {
    const Rect r0{0, 0, fresh.Width(), fresh.Height()};
    if (IsPushStyle(style) && p != 0 && p != 100) {
        // A push reads the whole old frame for its first copy: it reads it from the old picture
        // directly rather than after copying it onto the screen.
        ComposePushFrame(style, screen, old, fresh, step, p & 0x7F);
    } else {
        DrawBitmap(screen, 0, 0, old);
        if (p == 100) {
            DrawBitmap(screen, 0, 0, fresh);
        } else if (p != 0 && style <= kStyleCount) {
            // Numbers above the last style have no entry: they leave the old frame until the end.
            EffectTable()[static_cast<size_t>(style - 1)].Proc(screen, fresh, r0, step, p & 0x7F);
        }
    }
    invalidate(r0);
    return p;
}

uint8_t ComposeBuiltinStyle(Bitmap24& screen, const Bitmap24& old, const Bitmap24& fresh, StyleNumber style,
                            uint16_t step, uint8_t p, bool reverse, const std::function<void(const Rect&)>& invalidate) {
    DrawBitmap(screen, 0, 0, old);

    BuiltinFrame f(screen, fresh, step, p);
    f.Invalidate = invalidate;
    bool handled = false;
    if (style == 0) {
        handled = true;
        if (reverse) {
            // No effect, run backwards: the run's end at once, which is the old picture the frame
            // already holds.
            f.P = 0;
        } else {
            // No effect: the new picture at once, and the run ends with this frame.
            DrawBitmap(screen, 0, 0, fresh);
            f.R = Region::FromRect(f.Dst);
            f.P = 100;
        }
    } else if (f.P != 0 && f.P != 100) {
        // At 0 the frame is the old picture and at 100 the new one, whatever the style.
        handled = RunBuiltinCase(style, f);
    }
    if (handled)
        FinishBuiltinFrame(style, f);
    else if (f.P >= 100)
        DrawBitmap(screen, 0, 0, fresh);
    f.R.reset();
    invalidate(f.Dst);
    return style == 0 ? static_cast<uint8_t>(f.P) : p;
}

}  // namespace

uint8_t ComposeTransitionFrame(Bitmap24& screen, const Bitmap24& old, const Bitmap24& fresh, StyleNumber style,
                               uint16_t step, uint8_t progress, bool reverse,
                               const std::function<void(const Rect&)>& invalidate) {
    if (style >= 128) return ComposeTableStyle(screen, old, fresh, style, step, progress, invalidate);
    return ComposeBuiltinStyle(screen, old, fresh, style, step, progress, reverse, invalidate);
}

void TransitionDisplay::ComposeFrame() {
    if (!oldBitmap_ || !newBitmap_) return;
    const uint8_t reached = ComposeTransitionFrame(screenBitmap_, *oldBitmap_, *newBitmap_, style_, step_, Progress(),
                                                   Reverse(), [this](const Rect& r) { InvalidatePictureRect(r); });
    // Style 0 ends its run with its one frame.
    progress_.store(reached, std::memory_order_relaxed);
    if (style_ < 128 && !painting_ && host_ != nullptr) host_->UpdateParent();
}

}  // namespace velmor
