// TCustomVelmorscreen / TVelmorscreen: the window-less picture control of the show. It holds the
// shown frame (ScreenBitmap) and, while a transition runs, the old and new pictures (OldBitmap,
// NewBitmap); it animates the change on a worker thread (TAnimateThread) that hands every step to
// the user-interface thread, composes each frame by the style, and paints background plus frame
// into PaintBuffer, which the host presents on the parent window. The component owns its pictures,
// bitmaps and font; a failure while preparing a transition frees the two transition bitmaps and
// reaches the caller, a failure inside a worker step is swallowed.
//
// Threads: everything here runs on the user-interface thread except TAnimateThread's loop, which
// only reads Manual, Stopping, Reverse, Progress and Delay (atomics) and hands steps over through
// IMainThreadDispatcher.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture/graphic_objects.h"
#include "display/screen_host.h"
#include "effects/effect_table.h"
#include "raster/bitmap24.h"
#include "raster/rect.h"
#include "raster/region.h"

namespace velmor {

class TCustomVelmorscreen;
class TAnimateThread;

enum TBackgroundMode : uint8_t { bmNone = 0, bmTiled = 1, bmStretched = 2, bmCentered = 3 };
enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

using TCustomDrawEvent = std::function<void(TCustomVelmorscreen& Sender, const Bitmap24& Picture, Bitmap24& Screen)>;
using TNotifyEvent = std::function<void(TCustomVelmorscreen& Sender)>;

// The system window colour of a fresh control (COLOR_WINDOW on a default desktop).
constexpr ColorRef kDefaultWindowColor = 0xFFFFFF;

// A canvas lock as the platform's bitmaps have one: counted, taken on the user-interface thread.
class TCanvasLock {
public:
    void Lock() { ++count_; }
    void Unlock() { --count_; }
    bool TryLock() {
        if (count_ != 0) return false;
        ++count_;
        return true;
    }
    bool Locked() const { return count_ != 0; }

private:
    int count_ = 0;
};

class TCustomVelmorscreen {
public:
    // host and dispatcher outlive the component; host may be null (nothing is shown, nothing fails).
    TCustomVelmorscreen(IScreenHost* host, IMainThreadDispatcher& dispatcher);
    virtual ~TCustomVelmorscreen();
    TCustomVelmorscreen(const TCustomVelmorscreen&) = delete;
    TCustomVelmorscreen& operator=(const TCustomVelmorscreen&) = delete;

    // ---- Position in the parent (the client area is Width x Height; the control has no border).
    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t ClientWidth() const { return width_; }
    int32_t ClientHeight() const { return height_; }
    Rect ClientRect() const { return {0, 0, width_, height_}; }
    // A change of size runs the size handling (PictureRect, invalidation).
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    void SetWidth(int32_t width) { SetBounds(left_, top_, width, height_); }
    void SetHeight(int32_t height) { SetBounds(left_, top_, width_, height); }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align) { align_ = align; }
    uint8_t Anchors() const { return anchors_; }
    void SetAnchors(uint8_t anchors) { anchors_ = anchors; }

    // ---- Published properties.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    TBackgroundMode BgMode() const { return bgMode_; }
    void SetBgMode(TBackgroundMode value);
    const TPicture& BgPicture() const { return bgPicture_; }
    TPicture& BgPicture() { return bgPicture_; }
    void SetBgPicture(const TPicture* value) { bgPicture_.Assign(value); }
    bool Center() const { return center_; }
    void SetCenter(bool value);
    ColorRef Color() const { return color_; }
    void SetColor(ColorRef value);
    uint16_t Delay() const { return delay_.load(std::memory_order_relaxed); }
    void SetDelay(uint16_t value) { delay_.store(value, std::memory_order_relaxed); }
    bool Manual() const { return manual_.load(std::memory_order_relaxed); }
    void SetManual(bool value);
    const TPicture& Picture() const { return picture_; }
    TPicture& Picture() { return picture_; }
    void SetPicture(const TPicture* value) { picture_.Assign(value); }
    bool Reverse() const { return reverse_.load(std::memory_order_relaxed); }
    void SetReverse(bool value) { reverse_.store(value, std::memory_order_relaxed); }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool StretchFine() const { return stretchFine_; }
    void SetStretchFine(bool value);
    uint16_t Step() const { return step_; }
    void SetStep(uint16_t value);
    TShowStyle Style() const { return style_; }
    void SetStyle(TShowStyle value) { style_ = value; }
    bool Threaded() const { return threaded_; }
    void SetThreaded(bool value) { threaded_ = value; }
    TThreadPriority ThreadPriority() const { return threadPriority_; }
    void SetThreadPriority(TThreadPriority value) { threadPriority_ = value; }

    // ---- Events (fired on the user-interface thread).
    TCustomDrawEvent OnAfterNewFrame;
    TCustomDrawEvent OnBeforeNewFrame;
    TCustomDrawEvent OnCustomDraw;
    TNotifyEvent OnChange;
    TNotifyEvent OnComplete;
    TNotifyEvent OnProgress;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // ---- Run-time state.
    uint8_t Progress() const { return progress_.load(std::memory_order_relaxed); }
    // Composes the frame for value while Busy (values above 100 count as 100).
    void SetProgress(int32_t value);
    bool Busy() const { return busy_; }
    bool Painting() const { return painting_; }
    bool Stopping() const { return stopping_.load(std::memory_order_relaxed); }
    bool Destroying() const { return destroying_; }

    // Starts a transition from what is shown to Picture. When preparing fails (std::bad_alloc when
    // its bitmaps cannot be had) or a non-threaded run fails, the failure reaches the caller with
    // the transition bitmaps freed, Busy cleared and the shown frame as the run left it.
    void StartTransition();
    // Ends the running transition at the frame reached, without OnComplete.
    void StopTransition();
    // Empties the shown frame, so the next paint shows only the background.
    void ClearFrame();
    // Reads a picture file into Picture and prepares it for the show (load_picture.cpp). Never
    // throws; false when a step failed, Picture then holding what the last completed step left.
    bool LoadPicture(const std::string& fileName);

    // ---- Owned bitmaps.
    const Bitmap24& ScreenBitmap() const { return screenBitmap_; }
    const Bitmap24* OldBitmap() const { return oldBitmap_.get(); }
    const Bitmap24* NewBitmap() const { return newBitmap_.get(); }
    const Bitmap24& PaintBuffer() const { return paintBuffer_; }
    Rect PictureRect() const { return pictureRect_; }
    TCanvasLock& ScreenCanvasLock() { return screenLock_; }

    // ---- Picture preparation settings read by LoadPicture, written directly by the show driver.
    bool AdjustPictures = true;
    uint8_t SizeMode = 0;
    bool PreviewMode = false;
    bool RandomPosition = false;
    bool AutoRotate = true;  // pictures stood upright by the orientation their files record
    uint8_t BackgroundKind = 0;
    std::unique_ptr<TPicture> BackgroundPicture;  // made by the show driver when it needs one
    std::string CaptionText;
    TFont CaptionFont;
    uint8_t CaptionPosition = 0;
    int32_t CaptionX = 0;
    int32_t CaptionY = 0;
    // 0 and 1: CaptionText as it is; 2 to 4: composed from the picture's date and title once it is
    // read (picture/picture_caption.h), CaptionText unused.
    uint8_t CaptionSource = 0;
    std::unique_ptr<TPicture> PreviousPicture;  // kept by LoadPicture
    Rect PictureArea;                            // where the picture lies inside the prepared Picture

    // ---- Paint settings written by the show driver.
    bool TransparentMode = false;
    ColorRef TransparentColor = 0x000000;

    // ---- Messages from the host.
    // WM_PAINT: ignored while painting or off the user-interface thread.
    void HandlePaint();
    // WM_ERASEBKGND: answered as handled without drawing.
    static constexpr int32_t HandleEraseBackground() { return 1; }
    void HandleMouseEnter();
    void HandleMouseLeave();

    // Paints background and frame into PaintBuffer and presents it (the control's Paint).
    virtual void Paint();

    // The aspect-fit rectangle of a picture rectangle p in a target rectangle t (MulDiv rule).
    static Rect AspectFit(const Rect& p, const Rect& t);

protected:
    // Composes the frame for Progress into ScreenBitmap (frame_composer.cpp).
    void ComposeFrame();

private:
    friend class TAnimateThread;

    void PictureChanged();
    void BgPictureChanged();
    void SizeToPicture();
    void UpdatePictureRect();
    void HandleSize();
    void InvalidateControl();
    // Invalidates r, given in picture coordinates, mapped onto the parent.
    void InvalidatePictureRect(Rect r);
    void PrepareTransition();
    void Animate();
    // The next step of a run, handed over by worker from (null in the non-threaded loop); steps of a
    // worker the component has already let go of are ignored.
    void AnimateStep(TAnimateThread* from);
    bool RunFinished() const;
    // The end of a run; from is the worker whose finishing step this is (null when called directly).
    void TransitionFinished(TAnimateThread* from);
    void FreeTransitionBitmaps();
    void JoinRetiredThreads();
    void WaitForThread(TAnimateThread& thread);
    void ComposeTableStyle();
    void ComposeBuiltinStyle();

    IScreenHost* host_;
    IMainThreadDispatcher& dispatcher_;

    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t width_ = 100;
    int32_t height_ = 100;
    TAlign align_ = alNone;
    uint8_t anchors_ = akLeft | akTop;

    bool autoSize_ = true;
    TBackgroundMode bgMode_ = bmTiled;
    TPicture bgPicture_;
    bool center_ = false;
    ColorRef color_ = kDefaultWindowColor;
    std::atomic<uint16_t> delay_{30};
    std::atomic<bool> manual_{false};
    TPicture picture_;
    std::atomic<bool> reverse_{false};
    bool stretch_ = false;
    bool stretchFine_ = false;
    uint16_t step_ = 4;
    TShowStyle style_ = 101;
    bool threaded_ = true;
    TThreadPriority threadPriority_ = TThreadPriority::tpNormal;

    std::atomic<uint8_t> progress_{0};
    bool busy_ = false;
    bool painting_ = false;
    std::atomic<bool> stopping_{false};
    bool destroying_ = false;

    Bitmap24 screenBitmap_;
    std::unique_ptr<Bitmap24> oldBitmap_;
    std::unique_ptr<Bitmap24> newBitmap_;
    Bitmap24 paintBuffer_;
    Rect pictureRect_;
    TCanvasLock screenLock_;
    TCanvasLock newLock_;
    TCanvasLock oldLock_;
    TCanvasLock paintLock_;

    TAnimateThread* thread_ = nullptr;                      // the running worker, or none
    TAnimateThread* inStepOf_ = nullptr;                    // the worker whose step runs right now
    std::vector<std::unique_ptr<TAnimateThread>> threads_;  // every worker not yet joined
};

// The class the show driver makes.
class TVelmorscreen : public TCustomVelmorscreen {
public:
    using TCustomVelmorscreen::TCustomVelmorscreen;
};

}  // namespace velmor
