// The steps of picture preparation after fitting, as functions over Bitmap24 that LoadAndPreparePicture
// runs one after another: placing the picture on a control-sized background, drawing the caption, and
// enlarging a picture that is smaller than its predecessor. Each returns true with `out` set when it made
// a new bitmap, false when the step leaves the picture as it is.
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "picture/graphic_objects.h"
#include "picture/caption_text.h"
#include "raster/bitmap24.h"
#include "raster/rect.h"

namespace velmor {

// Background kinds of picture preparation.
constexpr uint8_t kBackgroundColor = 0;
constexpr uint8_t kBackgroundTiled = 1;
constexpr uint8_t kBackgroundStretched = 2;

// Places the picture on a width x height background: `color` for kind 0, `background` repeated from
// the top-left corner for kind 1, stretched over the whole for kind 2 (a missing or empty
// background leaves `color`). The picture goes to a random place (x first, then y, from the shared
// generator) when randomPosition is on and it is narrower or lower than the control, else to the
// middle. Nothing happens when it would not move and the background is plain colour.
bool PlaceOnBackground(const Bitmap24& picture, int32_t width, int32_t height, ColorRef color, uint8_t backgroundKind,
                       const Bitmap24* background, bool randomPosition, Bitmap24& out);

// Where a caption of the given extent goes on a width x height picture. Positions 1 to 4 centre it
// horizontally: 1 below the picture area, 2 above it, 4 at the top, 3 (and any other but 5) at the
// bottom, kept 10 pixels from the top and inside the bottom edge. Position 5 is (captionX, captionY),
// pulled back inside when it lies beyond the right or bottom edge.
Point CaptionOrigin(uint8_t position, int32_t width, int32_t height, TextExtent text, int32_t pictureAreaHeight,
                    int32_t captionX, int32_t captionY);

struct CaptionSpec {
    std::string text;
    CaptionFont font;
    uint8_t position = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// Draws the caption onto a width x height copy of the picture (centred on `color`). Nothing happens
// when the text is empty or the position is 0. Without a renderer the copy is made all the same and
// only the text is missing, so the picture's size and place do not depend on the platform. Fails
// when the renderer cannot measure or draw.
Result<bool> DrawCaption(const Bitmap24& picture, int32_t width, int32_t height, ColorRef color,
                         const CaptionTextRenderer* renderer, const CaptionSpec& caption, int32_t pictureAreaHeight,
                         Bitmap24& out);

// Enlarges the picture so it covers a reference of refWidth x refHeight (the previous picture, or
// the client area in preview mode) with 3 pixels to spare: a `color` field of
// (max(W, refWidth) + 3) x (max(H, refHeight) + 3) with the picture a pixel off its middle.
// `area` receives where the picture landed. Nothing happens when the reference is not larger and
// previewMode is off.
bool EnlargePicture(const Bitmap24& picture, int32_t refWidth, int32_t refHeight, bool previewMode, ColorRef color,
                    Bitmap24& out, Rect& area);

}  // namespace velmor
