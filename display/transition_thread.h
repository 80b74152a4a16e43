// TransitionThread: the worker of a threaded transition. It raises the component's Progress by Step
// every Delay milliseconds by handing each step to the user-interface thread and waiting for it,
// sleeps only what is left of Delay, and ends when the run is done, when asked to terminate, or
// when the component switches to Manual or Stopping. Its finishing step (TransitionFinished) runs
// on the user-interface thread too. The component owns the object and joins it. A worker given a
// composition job composes each frame itself, into its own bitmap from its share of the run's
// pictures, and hands over only the finished frame.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "display/screen_host.h"
#include "effects/effect_table.h"
#include "raster/bitmap24.h"

namespace velmor {

class TransitionDisplay;

// What a worker needs to compose the run's frames on its own thread, taken when the run starts.
struct ComposeJob {
    std::shared_ptr<const Bitmap24> old;
    std::shared_ptr<const Bitmap24> fresh;
    StyleNumber style = 0;
    uint16_t step = 1;
};

class TransitionThread {
public:
    // Starts running at once; with a job the worker composes every frame itself.
    TransitionThread(TransitionDisplay& owner, WorkerPriority priority, std::unique_ptr<ComposeJob> job = nullptr);
    // Joins; the owner makes sure the thread has finished (or can finish) first.
    ~TransitionThread();
    TransitionThread(const TransitionThread&) = delete;
    TransitionThread& operator=(const TransitionThread&) = delete;

    // Asks the loop to end at its next check; also cuts a sleep short.
    void Terminate();
    bool Terminated() const { return terminated_.load(); }
    // True once the body and the finishing step have run.
    bool Finished() const { return finished_.load(); }
    void Join();

private:
    void Execute(WorkerPriority priority);
    // One step composed here and handed over finished.
    void ComposeStep();
    void SleepRest(uint32_t ms);

    TransitionDisplay& owner_;
    std::unique_ptr<ComposeJob> job_;
    Bitmap24 frame_;  // the frame being composed; after a hand-over, the one it replaced
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::mutex sleepMutex_;
    std::condition_variable sleepCut_;
    std::thread thread_;
};

}  // namespace velmor
