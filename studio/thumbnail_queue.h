// Makes pictures' thumbnails and facts (LookAtPicture) on worker threads, one per core, so a window
// never waits for a decode and a thousand photos are looked at by every core. Requests are served
// newest first (what the author just scrolled to or added, and the top of a list requested bottom
// up); a path asked for while it still waits is made once. Each result goes to deliver, called on
// the worker that made it. The queue stops and joins its workers when destroyed; what waits then is
// dropped.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "studio/project.h"

namespace velmor::studio {

class ThumbnailQueue {
public:
    using Deliver = std::function<void(const std::string& path, PictureLook look)>;
    // workers 0: one per core.
    ThumbnailQueue(int32_t side, Deliver deliver, unsigned workers = 0);
    ~ThumbnailQueue();
    ThumbnailQueue(const ThumbnailQueue&) = delete;
    ThumbnailQueue& operator=(const ThumbnailQueue&) = delete;

    void Request(const std::string& path);
    // Forgets what is waiting (a new project); looks already being made are still delivered.
    void Clear();

private:
    void Run();

    const int32_t side_;
    const Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> waiting_;
    std::set<std::string> queued_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace velmor::studio
