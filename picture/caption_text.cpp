/*
 * Holds the process-wide caption renderer in a function-local static, with a mutex around both
 * setting and getting it.
 */
#include "picture/caption_text.h"

#include <mutex>

namespace velmor {
namespace {

std::mutex& RendererMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<const CaptionTextRenderer>& RendererSlot() {
    static std::shared_ptr<const CaptionTextRenderer> slot;
    return slot;
}

}  // namespace

void SetCaptionTextRenderer(std::shared_ptr<const CaptionTextRenderer> renderer) {
    std::lock_guard<std::mutex> lock(RendererMutex());
    RendererSlot() = std::move(renderer);
}

std::shared_ptr<const CaptionTextRenderer> GetCaptionTextRenderer() {
    std::lock_guard<std::mutex> lock(RendererMutex());
    // Returns a shared copy, so a caller's renderer stays alive even if another is installed
    // meanwhile.
    return RendererSlot();
}

}  // namespace velmor
