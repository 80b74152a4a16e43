// The Studio window's thumbnails: the project model's thumbnail queue (one worker per core, newest
// request first), each result handed to the window as a posted message, so the window thread never
// waits for a decode. A result whose message cannot be posted is dropped.
#pragma once

#include <memory>
#include <string>

#include <windows.h>

#include "studio/project.h"
#include "studio/thumbnail_queue.h"

namespace velmor::studio::win32 {

struct MadeThumbnail {
    std::string path;
    PictureLook look;
};

class ThumbnailMaker {
public:
    // Each result goes to window as message (WPARAM 0, LPARAM a MadeThumbnail* the receiver owns).
    ThumbnailMaker(HWND window, UINT message, int32_t side);

    void Request(const std::string& path) { queue_.Request(path); }
    // Forgets what is waiting (a new project).
    void Clear() { queue_.Clear(); }
    // Takes a posted result back into ownership.
    static std::unique_ptr<MadeThumbnail> Receive(LPARAM lParam) {
        return std::unique_ptr<MadeThumbnail>(reinterpret_cast<MadeThumbnail*>(lParam));
    }

private:
    ThumbnailQueue queue_;
};

}  // namespace velmor::studio::win32
