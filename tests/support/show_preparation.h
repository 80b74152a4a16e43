// The show's preparation of pictures without the show: the stage, the picture it prepares, the
// predecessor the enlargement measures against and the area of the picture, kept as the show driver
// keeps them from one load to the next.
#pragma once

#include <memory>
#include <string>

#include "picture/graphic_objects.h"
#include "picture/show_picture.h"

namespace velmor::testing {

struct ShowPreparation {
    PictureStage stage;
    PictureSlot picture;
    std::unique_ptr<PictureSlot> previous;
    Rect area;

    bool Load(const std::string& file) { return LoadAndPreparePicture(file, stage, picture, previous, area); }
};

}  // namespace velmor::testing
