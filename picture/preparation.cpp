/*
 * Builds new bitmaps around a finished picture: each step allocates `out`, covers it with a colour
 * or a background, then copies the picture in at a computed offset. A step that returns false does
 * so before touching `out`, so the caller can go on with the bitmap it had. `out` is replaced
 * while `picture` is still to be read, so the two must be different objects. The caption's place
 * is pure arithmetic in CaptionOrigin, which DrawCaption calls once the renderer has measured the
 * text.
 */
#include "picture/preparation.h"

#include <algorithm>
#include <cstring>

#include "core/random.h"
#include "picture/fitting.h"

namespace velmor {
namespace {

// A pattern brush's tiling: the background repeats from the bitmap's top-left corner.
void TileBackground(Bitmap24& out, const Bitmap24& tile) {
    // Both spans count bytes, three per pixel. The tile must not be empty: a zero height would
    // divide by zero in the row lookup, and a zero span would never advance x. PlaceOnBackground
    // checks this first.
    const size_t tileSpan = static_cast<size_t>(tile.Width()) * 3;
    const size_t span = static_cast<size_t>(out.Width()) * 3;
    for (int32_t y = 0; y < out.Height(); ++y) {
        const uint8_t* s = tile.Row(y % tile.Height());
        uint8_t* d = out.Row(y);
        // The last copy is cut to what is left of the row: a 4 pixel tile on a 10 pixel row copies
        // 12, 12 and 6 bytes.
        for (size_t x = 0; x < span; x += tileSpan) std::memcpy(d + x, s, std::min(tileSpan, span - x));
    }
}

}  // namespace

bool PlaceOnBackground(const Bitmap24& picture, int32_t width, int32_t height, ColorRef color, uint8_t backgroundKind,
                       const Bitmap24* background, bool randomPosition, Bitmap24& out) {
    const int32_t w = picture.Width();
    const int32_t h = picture.Height();
    const bool random = randomPosition && (w < width || h < height);
    if (!random && backgroundKind == kBackgroundColor) return false;

    out = Bitmap24(width, height);
    const bool hasBackground = background != nullptr && !background->Empty();
    if (backgroundKind == kBackgroundTiled && hasBackground && !out.Empty()) {
        TileBackground(out, *background);
    } else if (backgroundKind == kBackgroundStretched && hasBackground && !out.Empty()) {
        out = ResampleBitmap(*background, width, height);
    } else {
        out.Fill(color);
    }
    int32_t x, y;
    if (random) {
        x = Random(width - w);
        y = Random(height - h);
    } else {
        x = (width - w) / 2;
        y = (height - h) / 2;
    }
    CopyBitmap(out, x, y, picture);
    return true;
}

Point CaptionOrigin(uint8_t position, int32_t width, int32_t height, TextExtent text, int32_t pictureAreaHeight,
                    int32_t captionX, int32_t captionY) {
    Point p;
    if (position == 5) {
        p.x = std::max(captionX, 0);
        p.y = std::max(captionY, 0);
        // The test looks at the caption's origin, not its far edge: with width 800 and text 100
        // wide, x 900 becomes 700, while 750 stays.
        if (p.x > width) p.x = width - text.width;
        if (p.y > height) p.y = height - text.height;
        return p;
    }
    p.x = std::max((width - text.width) / 2, 0);
    const int32_t ph = pictureAreaHeight;
    const int32_t top = (height - ph) / 2;
    // The text height with its 10 pixel gap. For height 600, picture area 400 and text 20, top is
    // 100 and th 30, giving y 510 for position 1, 70 for position 2 and 570 for the bottom.
    const int32_t th = text.height + 10;
    switch (position) {
        case 1: p.y = top + ph + 10; break;
        case 2: p.y = top - th; break;
        case 4: p.y = 10; break;
        default: p.y = height - th; break;
    }
    // Both clamps run; when the control is too low for both, the bottom edge wins.
    if (p.y < 10) p.y = 10;
    if (p.y > height - th) p.y = height - th;
    return p;
}

Result<bool> DrawCaption(const Bitmap24& picture, int32_t width, int32_t height, ColorRef color,
                         const CaptionTextRenderer* renderer, const CaptionSpec& caption, int32_t pictureAreaHeight,
                         Bitmap24& out) {
    if (caption.text.empty() || caption.position == 0) return false;
    out = Bitmap24(width, height);
    out.Fill(color);
    CopyBitmap(out, (width - picture.Width()) / 2, (height - picture.Height()) / 2, picture);
    if (renderer == nullptr) return true;
    TextExtent extent;
    // On either error `out` has already been replaced by the copy.
    if (!renderer->Measure(caption.font, caption.text, extent)) return Error("cannot measure the caption");
    const Point at = CaptionOrigin(caption.position, width, height, extent, pictureAreaHeight, caption.x, caption.y);
    if (!renderer->Draw(out, at.x, at.y, caption.font, caption.text)) return Error("cannot draw the caption");
    return true;
}

bool EnlargePicture(const Bitmap24& picture, int32_t refWidth, int32_t refHeight, bool previewMode, ColorRef color,
                    Bitmap24& out, Rect& area) {
    const int32_t w = picture.Width();
    const int32_t h = picture.Height();
    if (!previewMode && refWidth <= w && refHeight <= h) return false;
    // Three pixels more than the larger of the two, so the transition's border of `color` covers
    // every edge pixel the old picture left.
    const int32_t newWidth = std::max(w, refWidth) + 3;
    const int32_t newHeight = std::max(h, refHeight) + 3;
    out = Bitmap24(newWidth, newHeight);
    out.Fill(color);
    // With w 100 and refWidth 200 the field is 203 wide and x is 52, leaving 52 columns on the
    // left and 51 on the right. With no larger reference the margins are 2 and 1.
    const int32_t x = (newWidth - w) / 2 + 1;
    const int32_t y = (newHeight - h) / 2 + 1;
    CopyBitmap(out, x, y, picture);
    area = Rect{x, y, x + w, y + h};
    return true;
}

}  // namespace velmor
