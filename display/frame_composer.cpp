// ComposeFrame: one frame of the running transition, always from OldBitmap and NewBitmap alone, so
// any progress can be composed in any order. Styles 128..150 are drawn by their EffectTable
// procedure; styles 0..127 by the family cases (effects/builtin_frame.h), which report the changed
// rectangle so only that part of the control is repainted.
#include "display/transition_display.h"
#include "effects/builtin_frame.h"
#include "effects/push_blind_styles.h"
#include "raster/stretch.h"

namespace velmor {

void TransitionDisplay::ComposeFrame() {
    if (!oldBitmap_ || !newBitmap_) return;
    if (style_ >= 128)
        ComposeTableStyle();
    else
        ComposeBuiltinStyle();
}

void TransitionDisplay::ComposeTableStyle() {
    const Rect r0{0, 0, picture_.Width(), picture_.Height()};
    const int32_t p = Progress();
    if (IsPushStyle(style_) && p != 0 && p != 100) {
        // A push reads the whole old frame for its first copy: it reads it from the old picture
        // directly rather than after copying it onto the screen.
        ComposePushFrame(style_, screenBitmap_, *oldBitmap_, *newBitmap_, step_, p & 0x7F);
    } else {
        DrawBitmap(screenBitmap_, 0, 0, *oldBitmap_);
        if (p == 100) {
            DrawBitmap(screenBitmap_, 0, 0, *newBitmap_);
        } else if (p != 0 && style_ <= kStyleCount) {
            // Numbers above the last style have no entry: they leave the old frame until the end.
            EffectTable()[static_cast<size_t>(style_ - 1)].Proc(screenBitmap_, *newBitmap_, r0, step_, p & 0x7F);
        }
    }
    InvalidatePictureRect(r0);
}

void TransitionDisplay::ComposeBuiltinStyle() {
    DrawBitmap(screenBitmap_, 0, 0, *oldBitmap_);

    BuiltinFrame f(screenBitmap_, *newBitmap_, step_, Progress());
    f.Invalidate = [this](const Rect& r) { InvalidatePictureRect(r); };
    bool handled = false;
    if (style_ == 0) {
        handled = true;
        if (Reverse()) {
            // No effect, run backwards: the run's end at once, which is the old picture the frame
            // already holds.
            progress_.store(0, std::memory_order_relaxed);
            f.P = 0;
        } else {
            // No effect: the new picture at once, and the run ends with this frame.
            DrawBitmap(screenBitmap_, 0, 0, *newBitmap_);
            f.R = Region::FromRect(f.Dst);
            progress_.store(100, std::memory_order_relaxed);
            f.P = 100;
        }
    } else if (f.P != 0 && f.P != 100) {
        // At 0 the frame is the old picture and at 100 the new one, whatever the style.
        handled = RunBuiltinCase(style_, f);
    }
    if (handled)
        FinishBuiltinFrame(style_, f);
    else if (f.P >= 100)
        DrawBitmap(screenBitmap_, 0, 0, *newBitmap_);
    f.R.reset();

    InvalidatePictureRect(f.Dst);
    if (!painting_ && host_ != nullptr) host_->UpdateParent();
}

}  // namespace velmor
