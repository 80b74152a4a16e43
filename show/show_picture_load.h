// How the show loads each of its pictures: the picture layer's load and preparation, and the show's
// own rule for a JPEG file that is not there, which the show passes over without a word.
#pragma once

#include <memory>
#include <string>

#include "picture/graphic_objects.h"
#include "picture/show_picture.h"
#include "raster/rect.h"
#include "settings/saver_state.h"
#include "show/picture_dispenser.h"

namespace velmor {

// LoadAndPreparePicture, except that a JPEG file that is not there is no failure: the picture shown
// before stays (made a bitmap, an empty one before the first picture) and is prepared again as the
// load would have prepared it, fitted, captioned and enlarged. Never throws; false when a step failed.
bool LoadShowPicture(const std::string& path, const PictureStage& stage, PictureSlot& picture,
                     std::unique_ptr<PictureSlot>& previous, Rect& area);

// The shape of PictureList's entry as the show would stand it (upright by its recorded orientation
// when AutoRotate is set), from its file's header alone; Unknown when the entry cannot be resolved
// or read, or its pictures are stored scrambled. Resolving may extract a packaged item, which the
// show would do for that picture anyway.
PictureShape ShapeOfListEntry(SaverState& state, size_t index);

}  // namespace velmor
