// MainThreadQueue: the synchronous hand-off of worker steps to the user-interface thread, without a
// window system. A worker's Synchronize queues the task and blocks until the user-interface thread
// has run it (in ServeUntil, ProcessMessages or ServePending). The Win32 layer uses it with a wake
// hook that posts a message, so the message loop serves hand-offs; tests and velmor-render serve
// them themselves. A task that throws passes its failure back to the waiting worker.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "display/screen_host.h"

namespace velmor {

class MainThreadQueue : public MainThreadDispatcher {
public:
    // The constructing thread is the user-interface thread. wake, when given, is called (on the
    // worker) after a task has been queued.
    explicit MainThreadQueue(std::function<void()> wake = {});

    void Synchronize(const std::function<void()>& task) override;
    void ServeUntil(const std::function<bool()>& done) override;
    void Wake() override;
    void ProcessMessages() override;
    bool IsMainThread() const override { return std::this_thread::get_id() == mainThread_; }

    // Runs every queued hand-off now (user-interface thread); returns how many ran.
    int ServePending();

private:
    struct Pending {
        const std::function<void()>* task;
        bool done = false;
        std::exception_ptr failure;
    };

    std::thread::id mainThread_;
    std::function<void()> wake_;
    std::mutex mutex_;
    std::condition_variable changed_;  // a task queued or finished, or Wake()
    std::deque<Pending*> queue_;
    unsigned wakeCount_ = 0;
};

}  // namespace velmor
