// TAnimateThread: the worker of a threaded transition. It raises the component's Progress by Step
// every Delay milliseconds by handing each step to the user-interface thread and waiting for it,
// sleeps only what is left of Delay, and ends when the run is done, when asked to terminate, or
// when the component switches to Manual or Stopping. Its finishing step (TransitionFinished) runs
// on the user-interface thread too. The component owns the object and joins it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "display/screen_host.h"

namespace velmor {

class TransitionDisplay;

class TAnimateThread {
public:
    // Starts running at once.
    TAnimateThread(TransitionDisplay& owner, TThreadPriority priority);
    // Joins; the owner makes sure the thread has finished (or can finish) first.
    ~TAnimateThread();
    TAnimateThread(const TAnimateThread&) = delete;
    TAnimateThread& operator=(const TAnimateThread&) = delete;

    // Asks the loop to end at its next check; also cuts a sleep short.
    void Terminate();
    bool Terminated() const { return terminated_.load(); }
    // True once the body and the finishing step have run.
    bool Finished() const { return finished_.load(); }
    void Join();

private:
    void Execute(TThreadPriority priority);
    void SleepRest(uint32_t ms);

    TransitionDisplay& owner_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::mutex sleepMutex_;
    std::condition_variable sleepCut_;
    std::thread thread_;
};

}  // namespace velmor
