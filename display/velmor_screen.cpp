// Properties, painting and invalidation of the display component. The run of a transition is in
// animation.cpp, the composition of a frame in frame_composer.cpp.
#include "display/velmor_screen.h"

#include <algorithm>
#include <new>

#include "core/muldiv.h"
#include "display/animate_thread.h"
#include "display/canvas_lock_scope.h"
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

// Draws g from the top-left corner of r in rows and columns until r is covered; the last row and
// column reach beyond r and are cut only by the bitmap's edge.
void Tile(Bitmap24& canvas, const Rect& r, const Bitmap24& g) {
    if (g.Empty()) return;
    const int32_t rows = r.Height() / g.Height() + 1;
    const int32_t columns = r.Width() / g.Width() + 1;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
            DrawBitmap(canvas, r.left + column * g.Width(), r.top + row * g.Height(), g);
}

}  // namespace

TCustomVelmorscreen::TCustomVelmorscreen(IScreenHost* host, IMainThreadDispatcher& dispatcher)
    : host_(host), dispatcher_(dispatcher) {
    picture_.OnChange = [this] { PictureChanged(); };
    bgPicture_.OnChange = [this] { BgPictureChanged(); };
}

TCustomVelmorscreen::~TCustomVelmorscreen() {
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
    picture_.OnChange = nullptr;
    bgPicture_.OnChange = nullptr;
}

void TCustomVelmorscreen::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (resized) HandleSize();
}

void TCustomVelmorscreen::SetAutoSize(bool value) {
    if (value == autoSize_) return;
    autoSize_ = value;
    if (autoSize_) SizeToPicture();
}

void TCustomVelmorscreen::SetBgMode(TBackgroundMode value) {
    if (value == bgMode_) return;
    bgMode_ = value;
    if (bgPicture_.HasGraphic() && !painting_) InvalidateControl();
}

void TCustomVelmorscreen::SetCenter(bool value) {
    if (value == center_) return;
    center_ = value;
    if (picture_.HasGraphic()) {
        UpdatePictureRect();
        if (!screenBitmap_.Empty() && !painting_) InvalidateControl();
    }
}

void TCustomVelmorscreen::SetColor(ColorRef value) {
    if (value == color_) return;
    color_ = value;
    if (!painting_) InvalidateControl();
}

void TCustomVelmorscreen::SetStretch(bool value) {
    if (value == stretch_) return;
    stretch_ = value;
    if (!screenBitmap_.Empty() && !painting_) InvalidateControl();
}

void TCustomVelmorscreen::SetStretchFine(bool value) {
    if (value == stretchFine_) return;
    stretchFine_ = value;
    if (!screenBitmap_.Empty() && !painting_) InvalidateControl();
}

void TCustomVelmorscreen::SetStep(uint16_t value) { step_ = std::clamp<uint16_t>(value, 1, 100); }

void TCustomVelmorscreen::PictureChanged() {
    if (destroying_) return;
    if (picture_.HasGraphic() && autoSize_) SizeToPicture();
    if (OnChange) OnChange(*this);
}

void TCustomVelmorscreen::BgPictureChanged() {
    if (bgMode_ != bmNone && !painting_) InvalidateControl();
}

void TCustomVelmorscreen::SizeToPicture() {
    if (picture_.HasGraphic() && align_ == alNone) SetBounds(left_, top_, picture_.Width(), picture_.Height());
}

void TCustomVelmorscreen::UpdatePictureRect() {
    if (screenBitmap_.Empty()) return;
    pictureRect_ = screenBitmap_.Bounds();
    if (center_)
        pictureRect_ = pictureRect_.Offset((width_ - screenBitmap_.Width()) / 2, (height_ - screenBitmap_.Height()) / 2);
}

void TCustomVelmorscreen::HandleSize() {
    if (picture_.HasGraphic()) UpdatePictureRect();
    if (!screenBitmap_.Empty() && !painting_) InvalidateControl();
}

void TCustomVelmorscreen::InvalidateControl() {
    if (host_ == nullptr || destroying_) return;
    host_->InvalidateParent(Rect{left_, top_, left_ + width_, top_ + height_});
}

Rect TCustomVelmorscreen::AspectFit(const Rect& p, const Rect& t) {
    const int32_t tw = t.Width(), th = t.Height(), pw = p.Width(), ph = p.Height();
    if (pw <= 0 || ph <= 0) return Rect{t.left, t.top, t.left, t.top};
    int32_t w, h;
    // th / ph > tw / pw, compared exactly: the width limits.
    if (static_cast<int64_t>(th) * pw > static_cast<int64_t>(tw) * ph) {
        w = tw;
        h = MulDiv(ph, tw, pw);
    } else {
        h = th;
        w = MulDiv(pw, th, ph);
    }
    const int32_t left = t.left + (tw - w) / 2;
    const int32_t top = t.top + (th - h) / 2;
    return Rect{left, top, left + w, top + h};
}

void TCustomVelmorscreen::InvalidatePictureRect(Rect r) {
    if (stretch_) {
        const Rect t = stretchFine_ ? AspectFit(pictureRect_, ClientRect()) : ClientRect();
        const int32_t pw = pictureRect_.Width(), ph = pictureRect_.Height();
        r = Rect{t.left + MulDiv(r.left, t.Width(), pw), t.top + MulDiv(r.top, t.Height(), ph),
                 t.left + MulDiv(r.right, t.Width(), pw), t.top + MulDiv(r.bottom, t.Height(), ph)};
    } else {
        if (center_) r = r.Offset(pictureRect_.left, pictureRect_.top);
        r.left = std::max(r.left, pictureRect_.left);
        r.top = std::max(r.top, pictureRect_.top);
        r.right = std::min(r.right, pictureRect_.right);
        r.bottom = std::min(r.bottom, pictureRect_.bottom);
    }
    if (host_ == nullptr || destroying_ || r.Empty()) return;
    host_->InvalidateParent(r.Offset(left_, top_));
}

void TCustomVelmorscreen::Paint() {
    if (paintBuffer_.Width() != width_ || paintBuffer_.Height() != height_) {
        try {
            paintBuffer_.Resize(width_, height_);
        } catch (const std::bad_alloc&) {
            // No memory for the new size: this paint is skipped and the buffer keeps its last
            // frame at its own size (the next transition's snapshot reads only what it holds).
            return;
        }
    }
    {
        LockScope lock(paintLock_);
        const Rect client = ClientRect();
        paintBuffer_.FillRect(client, color_);
        const Bitmap24& bg = bgPicture_.Bitmap();
        if (bgPicture_.HasGraphic() && !bg.Empty()) {
            switch (bgMode_) {
                case bmTiled: Tile(paintBuffer_, client, bg); break;
                case bmStretched: StretchCopy(paintBuffer_, client, bg, bg.Bounds()); break;
                case bmCentered:
                    DrawBitmap(paintBuffer_, (width_ - bg.Width()) / 2, (height_ - bg.Height()) / 2, bg);
                    break;
                case bmNone: break;
            }
        }
        if (!screenBitmap_.Empty()) {
            if (!stretch_)
                DrawBitmap(paintBuffer_, pictureRect_.left, pictureRect_.top, screenBitmap_);
            else if (stretchFine_)
                StretchCopy(paintBuffer_, AspectFit(pictureRect_, client), screenBitmap_, screenBitmap_.Bounds());
            else
                StretchCopy(paintBuffer_, client, screenBitmap_, screenBitmap_.Bounds());
        }
    }
    if (host_ != nullptr) host_->Present(paintBuffer_, Point{left_, top_}, TransparentMode, TransparentColor);
}

void TCustomVelmorscreen::HandlePaint() {
    if (painting_ || !dispatcher_.IsMainThread()) return;
    FlagScope painting(painting_);
    Paint();
}

void TCustomVelmorscreen::HandleMouseEnter() {
    if (OnMouseEnter) OnMouseEnter(*this);
}

void TCustomVelmorscreen::HandleMouseLeave() {
    if (OnMouseLeave) OnMouseLeave(*this);
}

void TCustomVelmorscreen::ClearFrame() {
    if (busy_ || screenBitmap_.Empty()) return;
    // A frame being composed holds the canvas: leave it alone.
    if (!screenLock_.TryLock()) return;
    screenLock_.Unlock();
    screenBitmap_ = Bitmap24();
    InvalidateControl();
}

}  // namespace velmor
