// How the show loads each of its pictures: the picture layer's load and preparation, and the show's
// own rule for a JPEG file that is not there, which the show passes over without a word.
#pragma once

#include <memory>
#include <string>

#include "picture/graphic_objects.h"
#include "picture/show_picture.h"
#include "raster/rect.h"

namespace velmor {

// LoadAndPreparePicture, except that a JPEG file that is not there is no failure: the picture shown
// before stays (made a bitmap, an empty one before the first picture) and is prepared again as the
// load would have prepared it, fitted, captioned and enlarged. Never throws; false when a step failed.
bool LoadShowPicture(const std::string& path, const PictureStage& stage, TPicture& picture,
                     std::unique_ptr<TPicture>& previous, Rect& area);

}  // namespace velmor
