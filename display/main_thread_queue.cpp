/*
 * Passes tasks to the thread that built the queue, through pointers to records on the waiting
 * workers' stacks. Synchronize queues a record and sleeps, ServePending runs its task and marks it
 * done, and ServeUntil repeats that until its condition holds. One mutex guards the queue, the
 * results and the wake count.
 */
#include "display/main_thread_queue.h"

#include <chrono>

namespace velmor {

uint32_t MainThreadDispatcher::TickCount() const {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

MainThreadQueue::MainThreadQueue(std::function<void()> wake)
    : mainThread_(std::this_thread::get_id()), wake_(std::move(wake)) {}

void MainThreadQueue::Synchronize(const std::function<void()>& task) {
    if (IsMainThread()) {
        task();
        return;
    }
    Pending pending{&task, false, nullptr};
    {
        std::unique_lock<std::mutex> lock(mutex_);
        queue_.push_back(&pending);
        changed_.notify_all();
    }
    // Called with the mutex free, so the hook may itself call Wake, which locks it.
    if (wake_) wake_();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return pending.done; });
    if (pending.failure) std::rethrow_exception(pending.failure);
}

int MainThreadQueue::ServePending() {
    int served = 0;
    for (;;) {
        Pending* next = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty()) break;
            next = queue_.front();
            queue_.pop_front();
        }
        std::exception_ptr failure;
        // The task runs unlocked and already popped, so it may call Wake or serve further
        // hand-offs without running twice.
        try {
            (*next->task)();
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            next->failure = failure;
            // Once done is set and the lock released, the worker may return and destroy the
            // record, so next must not be touched afterwards.
            next->done = true;
            changed_.notify_all();
        }
        ++served;
    }
    return served;
}

void MainThreadQueue::ServeUntil(const std::function<bool()>& done) {
    for (;;) {
        unsigned seen;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Read before done() is checked, so a Wake arriving between that check and the wait
            // still ends the wait.
            seen = wakeCount_;
        }
        ServePending();
        if (done()) return;
        std::unique_lock<std::mutex> lock(mutex_);
        // The timeout only guards against a condition that changes without a Wake().
        changed_.wait_for(lock, std::chrono::milliseconds(100),
                          [&] { return !queue_.empty() || wakeCount_ != seen; });
    }
}

void MainThreadQueue::Wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++wakeCount_;
    changed_.notify_all();
}

void MainThreadQueue::ProcessMessages() {
    if (ServePending() == 0) std::this_thread::yield();
}

}  // namespace velmor
