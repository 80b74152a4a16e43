// The whole preparation of a picture for the show, from its file to the bitmap the transition
// brings in: loaded, fitted by the size mode, placed on its background, captioned, and enlarged
// over its predecessor. Every step that makes a new bitmap assigns it to the picture, so each may
// fire the picture's OnChange; a failing step ends the load quietly, the picture keeping what the
// last completed step left.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "picture/codecs.h"
#include "picture/graphic_objects.h"
#include "picture/preparation.h"
#include "raster/rect.h"

namespace velmor {

// How the show prepares its pictures: filled by the show driver from the settings (and by
// velmor-render from its options) and read by the preparation.
struct PictureStage {
    // The screen area the picture is prepared for (the display component's size); it is also the
    // reference the preview enlarges against.
    PictureSize size;
    ColorRef color = 0x000000;
    bool adjustPictures = true;
    uint8_t sizeMode = 0;
    bool previewMode = false;
    uint8_t backgroundKind = kBackgroundColor;
    const Bitmap24* background = nullptr;  // the background picture of the tiled and stretched kinds
    bool randomPosition = false;
    // Stand the picture upright by the orientation its file records, before it is fitted.
    bool autoRotate = true;
    CaptionSpec caption;
    // Where the caption's text comes from: kCaptionFromList (and kCaptionFileName) take caption.text
    // as it is; the others compose it from the picture's metadata once it is read.
    uint8_t captionSource = 0;
};

// Loads fileName into picture and prepares it. previous is the predecessor the enlargement measures
// against (made from the first picture when there is none); area receives where the picture lies
// inside the prepared bitmap. Never throws; false when a step failed.
bool LoadAndPreparePicture(const std::string& fileName, const PictureStage& stage, PictureSlot& picture,
                           std::unique_ptr<PictureSlot>& previous, Rect& area);

// Prepares what picture holds once more, as a fresh load of fileName would be prepared (the file's
// own metadata unknown): for a caller that keeps the picture it has when a file is gone. Never
// throws; false when a step failed.
bool PreparePictureAgain(const std::string& fileName, const PictureStage& stage, PictureSlot& picture,
                         std::unique_ptr<PictureSlot>& previous, Rect& area);

}  // namespace velmor
