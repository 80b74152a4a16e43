// Transition clips: a whole transition as an animated picture at the saver's own pace. The frames
// come from the display component's own run (a non-threaded transition whose clock never makes it
// wait), so a clip has exactly the frames the show composes: the start frame (the old picture),
// then one frame per Step up to 100 (the new picture), each shown for Delay milliseconds. The last
// frame stays a little longer before the clip starts again. GIF (giflib, a median-cut palette per
// frame) or animated WebP (libwebp's animation encoder, lossless) by the extension of the output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "raster/bitmap24.h"

namespace velmor::render {

// How long the clip holds the new picture before it starts again.
constexpr int32_t kClipHoldMs = 1000;
// GIF counts in hundredths of a second, and browsers show frames under 20 ms for 100 ms, so GIF
// frames last at least this long (the speed 1 pace of 1 ms has no faithful GIF form).
constexpr int32_t kGifShortestFrameMs = 20;

struct ClipFrame {
    Bitmap24 picture;
    int32_t durationMs = 0;
};

// The frames of one transition of style from oldPicture to newPicture (the same size) with the
// component's Step and Delay.
std::vector<ClipFrame> TransitionClip(const Bitmap24& oldPicture, const Bitmap24& newPicture, int32_t style,
                                      int32_t step, int32_t delay);

// Whether clips can be written with this extension (".gif", ".webp"; any case).
bool KnowsClipExtension(const std::string& path);
// Writes the frames as an endlessly repeating animation, GIF or WebP by the extension of path. WebP
// is lossless when exact, else lossy (recordings of photographs, where size matters more).
Status WriteClip(const std::string& path, const std::vector<ClipFrame>& frames, bool exact = true);

// One clip per style 1..150 into folder (created when missing), named style-NNN plus extension
// (".gif" or ".webp"), and index.html there showing them in a grid with their numbers and names.
Status WriteStyleClips(const std::string& folder, const std::string& extension, const Bitmap24& oldPicture,
                       const Bitmap24& newPicture, int32_t step, int32_t delay);

}  // namespace velmor::render
