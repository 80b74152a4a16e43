// Small marks drawn onto a picture's thumbnail in the Pictures list, so the author sees at a glance
// which pictures have their own caption, interval or styles and which have a problem. The marks sit
// along the thumbnail's bottom edge (caption, interval, styles, from the left) and in its top right
// corner (the warning sign); each is a fixed shape in a square of BadgeSide(thumbnail side) pixels,
// outlined in dark so it shows on any picture. A thumbnail too small for a mark gets none.
#pragma once

#include <cstdint>

#include "raster/bitmap24.h"

namespace velmor::studio {

enum ThumbnailBadge : unsigned {
    kBadgeCaption = 1,   // the picture's own caption (or its own "none")
    kBadgeInterval = 2,  // its own interval
    kBadgeStyles = 4,    // its own transition styles
    kBadgeProblem = 8,   // the checker or the decoder found a problem
};

// The side of one mark's square on a thumbnail of the given side.
int32_t BadgeSide(int32_t thumbnailSide);

// Where badge sits on a thumbnail of width x height (left, top of its square).
struct BadgePlace {
    int32_t left = 0, top = 0;
};
BadgePlace PlaceOfBadge(ThumbnailBadge badge, int32_t width, int32_t height);

// Draws the marks of badges (ThumbnailBadge bits) onto thumbnail.
void DrawThumbnailBadges(Bitmap24& thumbnail, unsigned badges);

}  // namespace velmor::studio
