// What the picture decoders share: straight alpha flattened onto the component's Color, each pixel
// as it looks drawn on a field of that colour (every decoder of a format with transparency hands its
// rows through AlphaFlattener, so PNG, WebP, AVIF, icons and the platform's codecs blend alike);
// where decoded rows go, so that a picture headed for another size is never held whole; and
// exhausted memory turned into the error of a skipped picture.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "core/result.h"
#include "picture/codecs.h"
#include "picture/fitting.h"
#include "picture/picture_metadata.h"
#include "raster/bitmap24.h"

namespace velmor {

// Runs decode(); a failed allocation on the way is an error value, not an exception.
template <typename Decode>
Result<Bitmap24> DecodeOrOutOfMemory(Decode&& decode) {
    try {
        return decode();
    } catch (const std::bad_alloc&) {
        return Error("out of memory for the picture");
    }
}

class AlphaFlattener {
public:
    explicit AlphaFlattener(ColorRef color) : background_{BlueOf(color), GreenOf(color), RedOf(color)} {}

    // width pixels of B, G, R, A into width pixels of B, G, R: each channel
    // (colour * a + background * (255 - a)) / 255, rounded to nearest. (n + 1 + (n >> 8)) >> 8 is
    // n / 255 cut toward zero for every n up to 255 * 255 + 127, without a division.
    void Row(const uint8_t* bgra, int32_t width, uint8_t* bgr) const {
        for (int32_t x = 0; x < width; ++x, bgra += 4, bgr += 3) {
            const uint32_t a = bgra[3];
            for (int c = 0; c < 3; ++c) {
                const uint32_t n = bgra[c] * a + background_[c] * (255 - a) + 127;
                bgr[c] = static_cast<uint8_t>((n + 1 + (n >> 8)) >> 8);
            }
        }
    }

private:
    uint8_t background_[3];  // B, G, R of Color
};

// Where a decoder's rows go, top first as stored: straight into a bitmap of the stored size, or,
// when the size rule gives the upright picture another size, through a StreamResampler that stands
// it upright on the way. The orientation is known before the first row (every format's metadata
// comes first), so the full-size picture is never held.
class DecodedRows {
public:
    // For a stored width x height picture turned by `turn` once decoded (kOrientationUpright to keep
    // it as stored). `resample` false keeps the stored size (rows that do not arrive in order).
    // False when the picture's memory cannot be had; may throw std::bad_alloc.
    bool Begin(int32_t width, int32_t height, uint8_t turn, const PictureSizeRule& sizeRule, bool resample = true);
    bool Resampling() const { return resampler_ != nullptr; }
    // Where stored row y is written: its row of the bitmap, or the resampler's slot `ahead` rows
    // past the last one handed over (ahead < StreamResampler::kLookahead).
    uint8_t* Row(int32_t y, int32_t ahead = 0) {
        return resampler_ ? resampler_->Slot(ahead) : bitmap_.Row(y);
    }
    // Hands over a row written where Row showed, in order.
    void Done(const uint8_t* row) {
        if (resampler_) resampler_->PushRow(row);
    }
    // The picture once every row is done: the resampled one, upright where it was turned, or the
    // bitmap brought to the state asked for (SettleOrientation). Keeps metadata.pixelsUpright true.
    Bitmap24 Finish(PictureMetadata& metadata, bool upright);

private:
    uint8_t turn_ = kOrientationUpright;
    Bitmap24 bitmap_;
    std::unique_ptr<StreamResampler> resampler_;
};

}  // namespace velmor
