// The run of a transition: preparing the old and new bitmaps, the Progress setter, the threaded and
// the non-threaded animation, the end of a run, stopping and the manual mode.
#include <algorithm>
#include <memory>
#include <optional>

#include "display/transition_thread.h"
#include "display/transition_display.h"
#include "raster/stretch.h"

namespace velmor {

// ---- TransitionThread

TransitionThread::TransitionThread(TransitionDisplay& owner, WorkerPriority priority, std::unique_ptr<ComposeJob> job)
    : owner_(owner), job_(std::move(job)) {
    thread_ = std::thread([this, priority] { Execute(priority); });
}

TransitionThread::~TransitionThread() {
    Terminate();
    Join();
}

void TransitionThread::Terminate() {
    {
        std::lock_guard<std::mutex> lock(sleepMutex_);
        terminated_ = true;
    }
    sleepCut_.notify_all();
}

void TransitionThread::Join() {
    if (thread_.joinable()) thread_.join();
}

void TransitionThread::SleepRest(uint32_t ms) {
    std::unique_lock<std::mutex> lock(sleepMutex_);
    sleepCut_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return terminated_.load(); });
}

void TransitionThread::Execute(WorkerPriority priority) {
    MainThreadDispatcher& dispatcher = owner_.dispatcher_;
    dispatcher.ApplyThreadPriority(priority);
    while (!terminated_ && !owner_.Manual() && !owner_.Stopping()) {
        try {
            const uint32_t t0 = dispatcher.TickCount();
            if (job_)
                ComposeStep();
            else
                dispatcher.Synchronize([this] { owner_.AnimateStep(this); });
            const uint32_t elapsed = dispatcher.TickCount() - t0;
            if (owner_.RunFinished()) {
                terminated_ = true;
            } else {
                const uint32_t delay = owner_.Delay();
                if (elapsed < delay) SleepRest(delay - elapsed);
            }
        } catch (...) {
            // A failed step is skipped; the run goes on with the next one.
        }
    }
    try {
        dispatcher.Synchronize([this] { owner_.TransitionFinished(this); });
    } catch (...) {
    }
    finished_ = true;
    // From here on the owner may join and free this object: touch only the local reference.
    dispatcher.Wake();
}

void TransitionThread::ComposeStep() {
    const int32_t progress = owner_.Progress();
    const bool reverse = owner_.Reverse();
    const int32_t next = reverse ? std::max(progress - job_->step, 0) : std::min(progress + job_->step, 100);
    if (next == progress) return;
    const ComposeJob& j = *job_;
    if (frame_.Width() != j.fresh->Width() || frame_.Height() != j.fresh->Height())
        frame_ = Bitmap24(j.fresh->Width(), j.fresh->Height());
    Rect changed;
    const auto invalidate = [&changed](const Rect& r) {
        if (r.Empty()) return;
        if (changed.Empty()) {
            changed = r;
            return;
        }
        changed.left = std::min(changed.left, r.left);
        changed.top = std::min(changed.top, r.top);
        changed.right = std::max(changed.right, r.right);
        changed.bottom = std::max(changed.bottom, r.bottom);
    };
    const uint8_t reached = ComposeTransitionFrame(frame_, *j.old, *j.fresh, j.style, j.step,
                                                   static_cast<uint8_t>(next), reverse, invalidate);
    owner_.dispatcher_.Synchronize([&] { owner_.TakeComposedFrame(this, frame_, reached, changed); });
}

// ---- The component's side of a run

void TransitionDisplay::StartTransition() {
    if (busy_ || !hasPicture_) return;
    JoinRetiredThreads();
    busy_ = true;
    try {
        PrepareTransition();
        if (!Manual()) Animate();
    } catch (...) {
        FreeTransitionBitmaps();
        busy_ = false;
        throw;
    }
}

void TransitionDisplay::PrepareTransition() {
    const int32_t w = picture_.Width(), h = picture_.Height();
    // Every bitmap of the run is allocated before anything shown changes: a transition that cannot
    // have its memory fails with the frame, its size and its place as they were.
    std::optional<Bitmap24> screen;
    if (screenBitmap_.Width() != w || screenBitmap_.Height() != h) {
        screen.emplace(w, h);
        screen->Fill(color_);
    }
    auto old = std::make_unique<Bitmap24>(w, h);
    auto fresh = std::make_unique<Bitmap24>(picture_);

    if (screen) screenBitmap_ = std::move(*screen);
    UpdatePictureRect();
    // What the control last painted where the new picture will appear, at the new picture's size.
    old->Fill(color_);
    StretchCopy(*old, old->Bounds(), paintBuffer_, pictureRect_);
    oldBitmap_ = std::move(old);
    newBitmap_ = std::move(fresh);

    SetProgress(Reverse() ? 100 : 0);
}

void TransitionDisplay::SetProgress(int32_t value) {
    const uint8_t v = static_cast<uint8_t>(std::clamp(value, 0, 100));
    if (!busy_ || v == Progress()) return;
    if (v < Progress() && !painting_) InvalidatePictureRect(screenBitmap_.Bounds());
    progress_.store(v, std::memory_order_relaxed);
    ComposeFrame();
    if (OnProgress && !destroying_) OnProgress(*this);
}

bool TransitionDisplay::RunFinished() const { return Reverse() ? Progress() == 0 : Progress() == 100; }

void TransitionDisplay::AnimateStep(TransitionThread* from) {
    if (from != thread_ || !busy_) return;
    const int32_t progress = Progress();
    const int32_t next = Reverse() ? std::max(progress - step_, 0) : progress + step_;
    TransitionThread* const outer = inStepOf_;
    inStepOf_ = from;
    try {
        SetProgress(next);
    } catch (...) {
        inStepOf_ = outer;
        throw;
    }
    inStepOf_ = outer;
}

void TransitionDisplay::TakeComposedFrame(TransitionThread* from, Bitmap24& frame, uint8_t progress,
                                          const Rect& changed) {
    if (from != thread_ || !busy_ || progress == Progress()) return;
    if (frame.Width() != screenBitmap_.Width() || frame.Height() != screenBitmap_.Height()) return;
    // Going back repaints the whole picture, as a step back does.
    if (progress < Progress() && !painting_) InvalidatePictureRect(screenBitmap_.Bounds());
    std::swap(screenBitmap_, frame);
    progress_.store(progress, std::memory_order_relaxed);
    InvalidatePictureRect(changed);
    // Painted now where the user-interface thread's own composition paints now (the built-in
    // styles); the table styles' frames wait for the parent's next paint, as they always have.
    if (style_ < 128 && !painting_ && host_ != nullptr) host_->UpdateParent();
    if (OnProgress && !destroying_) OnProgress(*this);
}

void TransitionDisplay::Animate() {
    JoinRetiredThreads();
    if (threaded_) {
        std::unique_ptr<ComposeJob> job;
        if (composeOnWorker_ && oldBitmap_ && newBitmap_)
            job.reset(new ComposeJob{oldBitmap_, newBitmap_, style_, step_});
        threads_.push_back(std::make_unique<TransitionThread>(*this, threadPriority_, std::move(job)));
        thread_ = threads_.back().get();
        return;
    }
    bool done = false;
    for (;;) {
        const uint32_t t0 = dispatcher_.TickCount();
        AnimateStep(nullptr);
        done = RunFinished();
        if (!done)
            while (dispatcher_.TickCount() - t0 <= Delay() && busy_ && !Manual() && !Stopping())
                dispatcher_.ProcessMessages();
        if (done || !busy_ || Manual() || Stopping()) break;
    }
    if (done) TransitionFinished(nullptr);
}

void TransitionDisplay::TransitionFinished(TransitionThread* from) {
    // A worker let go of (switched to Manual, or stopped from inside its own step) ends quietly.
    if (from != thread_) return;
    thread_ = nullptr;
    if (Manual() && !Stopping()) return;
    busy_ = false;
    FreeTransitionBitmaps();
    if (OnComplete && !destroying_ && !Stopping()) OnComplete(*this);
}

void TransitionDisplay::FreeTransitionBitmaps() {
    newBitmap_.reset();
    oldBitmap_.reset();
}

void TransitionDisplay::StopTransition() {
    if (!busy_ || Stopping()) return;
    stopping_ = true;
    try {
        TransitionThread* worker = thread_;
        if (worker != nullptr && worker != inStepOf_) {
            worker->Terminate();
            dispatcher_.ServeUntil([worker] { return worker->Finished(); });
        } else {
            // No worker, or called from inside the worker's own step: that worker waits for this
            // very step, so waiting for it here would never end. Let it go; it ends on its own.
            if (worker != nullptr) {
                worker->Terminate();
                thread_ = nullptr;
            }
            TransitionFinished(nullptr);
        }
    } catch (...) {
        stopping_ = false;
        throw;
    }
    stopping_ = false;
    JoinRetiredThreads();
}

void TransitionDisplay::SetManual(bool value) {
    if (value == Manual()) return;
    manual_.store(value, std::memory_order_relaxed);
    if (!busy_) {
        progress_.store(Reverse() ? 100 : 0, std::memory_order_relaxed);
        return;
    }
    if (value) {
        // The worker ends at its next check; let go of it now, so that a quick switch back to
        // automatic starts a fresh worker instead of running two.
        if (thread_ != nullptr) {
            thread_->Terminate();
            thread_ = nullptr;
        }
    } else {
        Animate();
    }
}

void TransitionDisplay::JoinRetiredThreads() {
    threads_.erase(std::remove_if(threads_.begin(), threads_.end(),
                                  [this](const std::unique_ptr<TransitionThread>& t) {
                                      return t.get() != thread_ && t->Finished();
                                  }),
                   threads_.end());
}

}  // namespace velmor
