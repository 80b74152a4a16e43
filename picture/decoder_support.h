// What the picture decoders share: straight alpha flattened onto the component's Color, each pixel
// as it looks drawn on a field of that colour (every decoder of a format with transparency hands its
// rows through AlphaFlattener, so PNG, WebP, AVIF, icons and the platform's codecs blend alike), and
// exhausted memory turned into the error of a skipped picture.
#pragma once

#include <cstdint>
#include <new>

#include "core/result.h"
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

}  // namespace velmor
