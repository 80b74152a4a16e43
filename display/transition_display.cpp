// Placement, painting and invalidation of the transition display. The run of a transition is in
// animation.cpp, the composition of a frame in frame_composer.cpp.
#include "display/transition_display.h"

#include <algorithm>
#include <new>

#include "display/transition_thread.h"
#include "raster/stretch.h"

namespace velmor {

namespace {

// Marks a flag for the life of a scope, also when the scope is left by an exception.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

TransitionDisplay::TransitionDisplay(ScreenHost* host, MainThreadDispatcher& dispatcher)
    : host_(host), dispatcher_(dispatcher) {}

TransitionDisplay::~TransitionDisplay() {
    destroying_ = true;
    // Every worker still running reads this component: end them all and wait, serving their
    // hand-offs meanwhile (the current one's finishing step clears Busy without OnComplete).
    for (auto& t : threads_) t->Terminate();
    dispatcher_.ServeUntil([this] {
        for (auto& t : threads_)
            if (!t->Finished()) return false;
        return true;
    });
    threads_.clear();
}

void TransitionDisplay::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (!resized) return;
    if (hasPicture_) UpdatePictureRect();
    if (!screenBitmap_.Empty() && !painting_) InvalidateControl();
}

void TransitionDisplay::SetColor(ColorRef value) {
    if (value == color_) return;
    color_ = value;
    if (!painting_) InvalidateControl();
}

void TransitionDisplay::SetTransparent(bool on, ColorRef color) {
    transparent_ = on;
    transparentColor_ = color;
}

void TransitionDisplay::SetPicture(const Bitmap24& picture) {
    picture_ = picture;
    hasPicture_ = true;
}

void TransitionDisplay::SetStep(uint16_t value) { step_ = std::clamp<uint16_t>(value, 1, 100); }

void TransitionDisplay::UpdatePictureRect() {
    if (screenBitmap_.Empty()) return;
    pictureRect_ = screenBitmap_.Bounds().Offset((width_ - screenBitmap_.Width()) / 2,
                                                 (height_ - screenBitmap_.Height()) / 2);
}

void TransitionDisplay::InvalidateControl() {
    if (host_ == nullptr || destroying_) return;
    host_->InvalidateParent(Bounds());
}

void TransitionDisplay::InvalidatePictureRect(Rect r) {
    r = r.Offset(pictureRect_.left, pictureRect_.top);
    r.left = std::max(r.left, pictureRect_.left);
    r.top = std::max(r.top, pictureRect_.top);
    r.right = std::min(r.right, pictureRect_.right);
    r.bottom = std::min(r.bottom, pictureRect_.bottom);
    if (host_ == nullptr || destroying_ || r.Empty()) return;
    host_->InvalidateParent(r.Offset(left_, top_));
}

void TransitionDisplay::Paint() {
    if (paintBuffer_.Width() != width_ || paintBuffer_.Height() != height_) {
        try {
            paintBuffer_.Resize(width_, height_);
        } catch (const std::bad_alloc&) {
            // No memory for the new size: this paint is skipped and the buffer keeps its last
            // frame at its own size (the next transition's snapshot reads only what it holds).
            return;
        }
    }
    // The colour only where the frame does not lie: a frame as large as the control (the show's
    // pictures are prepared at its size) leaves nothing to fill, and a 4K monitor's paint then
    // copies its frame once instead of filling it first.
    Rect frame;
    if (!screenBitmap_.Empty()) {
        frame.left = std::max(pictureRect_.left, 0);
        frame.top = std::max(pictureRect_.top, 0);
        frame.right = std::min(pictureRect_.right, width_);
        frame.bottom = std::min(pictureRect_.bottom, height_);
    }
    if (frame.Empty()) {
        paintBuffer_.FillRect(Rect{0, 0, width_, height_}, color_);
    } else {
        paintBuffer_.FillRect(Rect{0, 0, width_, frame.top}, color_);
        paintBuffer_.FillRect(Rect{0, frame.bottom, width_, height_}, color_);
        paintBuffer_.FillRect(Rect{0, frame.top, frame.left, frame.bottom}, color_);
        paintBuffer_.FillRect(Rect{frame.right, frame.top, width_, frame.bottom}, color_);
    }
    if (!screenBitmap_.Empty()) DrawBitmap(paintBuffer_, pictureRect_.left, pictureRect_.top, screenBitmap_);
    if (host_ != nullptr) host_->Present(paintBuffer_, Point{left_, top_}, transparent_, transparentColor_);
}

void TransitionDisplay::HandlePaint() {
    if (painting_ || !dispatcher_.IsMainThread()) return;
    FlagScope painting(painting_);
    Paint();
}

void TransitionDisplay::ClearFrame() {
    if (busy_ || screenBitmap_.Empty()) return;
    screenBitmap_ = Bitmap24();
    InvalidateControl();
}

}  // namespace velmor
