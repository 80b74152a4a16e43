/*
 * Hands the queue a callback that posts each finished picture to the window from the queue's side.
 */
#include "studio/win32/thumbnail_maker.h"

namespace velmor::studio::win32 {

ThumbnailMaker::ThumbnailMaker(HWND window, UINT message, int32_t side)
    : queue_(side, [window, message](const std::string& path, PictureLook look) {
          auto made = std::make_unique<MadeThumbnail>(MadeThumbnail{path, std::move(look)});
          // Released only after a successful post; otherwise made still frees it.
          if (PostMessageW(window, message, 0, reinterpret_cast<LPARAM>(made.get()))) made.release();
      }) {}

}  // namespace velmor::studio::win32
