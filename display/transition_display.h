// TransitionDisplay: the window-less transition player of the show. It holds the shown frame
// (ScreenBitmap) and, while a transition runs, the old and new pictures (OldBitmap, NewBitmap); it
// animates the change on a worker thread (TransitionThread) that hands every step to the
// user-interface thread, composes each frame by the style, and paints the colour plus the frame,
// centred in its bounds, into PaintBuffer, which the host presents on the parent window. Whoever
// prepares pictures (the show driver, velmor-render) hands them in ready; the component does not
// load, fit or caption anything. It owns its bitmaps; a failure while preparing a transition frees
// the two transition bitmaps and reaches the caller, a failure inside a worker step is swallowed.
//
// Threads: everything here runs on the user-interface thread except TransitionThread's loop, which
// only reads Manual, Stopping, Reverse, Progress and Delay (atomics) and hands steps over through
// MainThreadDispatcher. With ComposeOnWorker the loop also composes each frame itself, into a
// bitmap of its own from the run's old and new pictures (which it holds a share of), and hands over
// only the finished frame: several components then compose at once, one per monitor, and the
// user-interface thread only swaps frames in and paints.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "display/screen_host.h"
#include "effects/effect_table.h"
#include "raster/bitmap24.h"
#include "raster/rect.h"

namespace velmor {

class TransitionThread;

// Composes the frame of a transition from old to fresh at progress into screen (all of one size),
// reporting each changed rectangle (picture coordinates) to invalidate. Returns the progress the
// run has reached with it: style 0 ends at once. Touches nothing but its arguments, so it may run
// on any thread.
uint8_t ComposeTransitionFrame(Bitmap24& screen, const Bitmap24& old, const Bitmap24& fresh, StyleNumber style,
                               uint16_t step, uint8_t progress, bool reverse,
                               const std::function<void(const Rect&)>& invalidate);

// The system window colour of a fresh control (COLOR_WINDOW on a default desktop).
constexpr ColorRef kDefaultWindowColor = 0xFFFFFF;

class TransitionDisplay {
public:
    using Event = std::function<void(TransitionDisplay& sender)>;

    // host and dispatcher outlive the component; host may be null (nothing is shown, nothing fails).
    TransitionDisplay(ScreenHost* host, MainThreadDispatcher& dispatcher);
    ~TransitionDisplay();
    TransitionDisplay(const TransitionDisplay&) = delete;
    TransitionDisplay& operator=(const TransitionDisplay&) = delete;

    // ---- Where it paints: its rectangle on the parent (it has no border, so the client area is
    // Width x Height). A change of size places the frame anew and repaints.
    Rect Bounds() const { return {left_, top_, left_ + width_, top_ + height_}; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    // What shows around the frame, and what the first transition starts from.
    ColorRef Color() const { return color_; }
    void SetColor(ColorRef value);
    // With transparency on, pixels of the transparent colour are left unpainted on the parent.
    bool Transparent() const { return transparent_; }
    ColorRef TransparentColor() const { return transparentColor_; }
    void SetTransparent(bool on, ColorRef color);

    // ---- The transition.
    // The picture the next transition brings in, prepared by its owner; none until the first.
    bool HasPicture() const { return hasPicture_; }
    const Bitmap24& Picture() const { return picture_; }
    void SetPicture(const Bitmap24& picture);
    // Percent per frame, 1..100 (other values are clamped).
    uint16_t Step() const { return step_; }
    void SetStep(uint16_t value);
    // The least milliseconds between two frames.
    uint16_t Delay() const { return delay_.load(std::memory_order_relaxed); }
    void SetDelay(uint16_t value) { delay_.store(value, std::memory_order_relaxed); }
    StyleNumber Style() const { return style_; }
    void SetStyle(StyleNumber value) { style_ = value; }
    // Runs from 100 down to 0: from the new picture back to the old one.
    bool Reverse() const { return reverse_.load(std::memory_order_relaxed); }
    void SetReverse(bool value) { reverse_.store(value, std::memory_order_relaxed); }
    // A manual run moves only by SetProgress; switching back to automatic runs on from where it is.
    bool Manual() const { return manual_.load(std::memory_order_relaxed); }
    void SetManual(bool value);
    // Whether a run steps on a worker thread or in a message-pumping loop on the caller's thread.
    bool Threaded() const { return threaded_; }
    void SetThreaded(bool value) { threaded_ = value; }
    WorkerPriority ThreadPriority() const { return threadPriority_; }
    void SetThreadPriority(WorkerPriority value) { threadPriority_ = value; }
    // A threaded run composes each frame on its worker and hands over only the finished frame,
    // instead of composing it in the user-interface thread's step. Taken when a run starts.
    bool ComposeOnWorker() const { return composeOnWorker_; }
    void SetComposeOnWorker(bool value) { composeOnWorker_ = value; }

    uint8_t Progress() const { return progress_.load(std::memory_order_relaxed); }
    // Composes the frame for value while Busy (values above 100 count as 100).
    void SetProgress(int32_t value);
    bool Busy() const { return busy_; }

    // Starts a transition from what is shown to Picture. When preparing fails (std::bad_alloc when
    // its bitmaps cannot be had) or a non-threaded run fails, the failure reaches the caller with
    // the transition bitmaps freed, Busy cleared and the shown frame as the run left it.
    void StartTransition();
    // Ends the running transition at the frame reached, without OnComplete.
    void StopTransition();
    // Empties the shown frame, so the next paint shows only the colour.
    void ClearFrame();

    // ---- Events (fired on the user-interface thread).
    Event OnProgress;  // after each composed frame
    Event OnComplete;  // when a run reaches its end by itself

    // ---- Owned bitmaps.
    const Bitmap24& ScreenBitmap() const { return screenBitmap_; }
    const Bitmap24* OldBitmap() const { return oldBitmap_.get(); }
    const Bitmap24* NewBitmap() const { return newBitmap_.get(); }
    const Bitmap24& PaintBuffer() const { return paintBuffer_; }
    // Where the frame lies in the client area: centred, cut equally on both sides when larger.
    Rect PictureRect() const { return pictureRect_; }

    // ---- Messages from the host.
    // WM_PAINT: paints the colour and the frame into PaintBuffer and presents it; ignored while
    // painting or off the user-interface thread.
    void HandlePaint();
    bool Painting() const { return painting_; }
    // WM_ERASEBKGND: answered as handled without drawing.
    static constexpr int32_t HandleEraseBackground() { return 1; }

private:
    friend class TransitionThread;

    bool Stopping() const { return stopping_.load(std::memory_order_relaxed); }
    void Paint();
    void UpdatePictureRect();
    void InvalidateControl();
    // Invalidates r, given in picture coordinates, mapped onto the parent.
    void InvalidatePictureRect(Rect r);
    void PrepareTransition();
    void Animate();
    // The next step of a run, handed over by worker from (null in the non-threaded loop); steps of a
    // worker the component has already let go of are ignored.
    void AnimateStep(TransitionThread* from);
    // The frame a worker composed for progress, handed over: it becomes the shown frame (the worker
    // keeps the one it replaces to compose the next into) and changed is repainted.
    void TakeComposedFrame(TransitionThread* from, Bitmap24& frame, uint8_t progress, const Rect& changed);
    bool RunFinished() const;
    // The end of a run; from is the worker whose finishing step this is (null when called directly).
    void TransitionFinished(TransitionThread* from);
    void FreeTransitionBitmaps();
    void JoinRetiredThreads();
    // Composes the frame for Progress into ScreenBitmap (frame_composer.cpp).
    void ComposeFrame();
    void ComposeTableStyle();
    void ComposeBuiltinStyle();

    ScreenHost* host_;
    MainThreadDispatcher& dispatcher_;

    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t width_ = 100;
    int32_t height_ = 100;
    ColorRef color_ = kDefaultWindowColor;
    bool transparent_ = false;
    ColorRef transparentColor_ = 0x000000;

    bool hasPicture_ = false;
    Bitmap24 picture_;
    uint16_t step_ = 4;
    std::atomic<uint16_t> delay_{30};
    StyleNumber style_ = 101;
    std::atomic<bool> reverse_{false};
    std::atomic<bool> manual_{false};
    bool threaded_ = true;
    WorkerPriority threadPriority_ = WorkerPriority::tpNormal;
    bool composeOnWorker_ = false;

    std::atomic<uint8_t> progress_{0};
    bool busy_ = false;
    bool painting_ = false;
    std::atomic<bool> stopping_{false};
    bool destroying_ = false;

    Bitmap24 screenBitmap_;
    // Shared with a worker that composes on its own thread, so a run let go of never reads freed pictures.
    std::shared_ptr<const Bitmap24> oldBitmap_;
    std::shared_ptr<const Bitmap24> newBitmap_;
    Bitmap24 paintBuffer_;
    Rect pictureRect_;

    TransitionThread* thread_ = nullptr;                      // the running worker, or none
    TransitionThread* inStepOf_ = nullptr;                    // the worker whose step runs right now
    std::vector<std::unique_ptr<TransitionThread>> threads_;  // every worker not yet joined
};

}  // namespace velmor
