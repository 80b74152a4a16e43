/*
 * Hands paths from the requesting thread to a pool of workers through one mutex and one condition
 * variable: Request adds a path at the back of waiting_, and Run takes from the back. queued_
 * mirrors waiting_, so both change under the same lock. The picture work and the delivery happen
 * with the lock released, so deliver can run on several workers at once and has to cope with that.
 */
#include "studio/thumbnail_queue.h"

#include <algorithm>

namespace velmor::studio {

ThumbnailQueue::ThumbnailQueue(int32_t side, Deliver deliver, unsigned workers) : side_(side), deliver_(std::move(deliver)) {
    if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < workers; ++i) {
        try {
            threads_.emplace_back([this] { Run(); });
        } catch (const std::system_error&) {
            if (threads_.empty()) throw;  // no worker at all: the looks would never come
            break;
        }
    }
}

ThumbnailQueue::~ThumbnailQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void ThumbnailQueue::Request(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!queued_.insert(path).second) return;
        waiting_.push_back(path);
    }
    wake_.notify_one();
}

void ThumbnailQueue::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.clear();
    queued_.clear();
}

void ThumbnailQueue::Run() {
    for (;;) {
        std::string path;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            path = std::move(waiting_.back());
            waiting_.pop_back();
            // From here on the same path can be requested again while this worker is still making
            // it.
            queued_.erase(path);
        }
        deliver_(path, LookAtPicture(path, side_));
    }
}

}  // namespace velmor::studio
