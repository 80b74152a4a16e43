/*
 * Resize sets the stride by which Row finds each line; FillRect and the comparison then go through
 * Row and touch pixel bytes, not padding.
 */
#include "raster/bitmap24.h"

#include <cstring>
#include <limits>
#include <new>

namespace velmor {

void Bitmap24::Resize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        width = 0;
        height = 0;
    }
    // Counted in 64 bits: a 32-bit size_t cannot hold the row of a 2-gigapixel-wide bitmap.
    const uint64_t stride = (static_cast<uint64_t>(width) * 3 + 3) & ~static_cast<uint64_t>(3);
    // Width 5 needs 15 bytes a row, padded to a stride of 16; at height 10 that is 160 bytes.
    const uint64_t bytes = stride * static_cast<uint64_t>(height);
    if (bytes > std::numeric_limits<size_t>::max() || bytes > pixels_.max_size()) throw std::bad_alloc();
    // The new pixels exist before anything changes, so a failed allocation leaves the bitmap whole.
    std::vector<uint8_t> pixels(static_cast<size_t>(bytes), 0);
    // Nothing from here on can throw, so size, stride and pixels change together.
    pixels_.swap(pixels);
    width_ = width;
    height_ = height;
    stride_ = static_cast<size_t>(stride);
}

void Bitmap24::FillRect(const Rect& r, ColorRef c) {
    Rect clipped = Intersect(r, Bounds());
    if (clipped.Empty()) return;
    const uint8_t bgr[3] = {BlueOf(c), GreenOf(c), RedOf(c)};
    size_t span = static_cast<size_t>(clipped.Width()) * 3;
    uint8_t* first = Row(clipped.top) + 3 * static_cast<size_t>(clipped.left);
    // Only the top row is written pixel by pixel; the rows below copy it whole.
    for (size_t i = 0; i < span; i += 3) std::memcpy(first + i, bgr, 3);
    for (int32_t y = clipped.top + 1; y < clipped.bottom; ++y)
        std::memcpy(Row(y) + 3 * static_cast<size_t>(clipped.left), first, span);
}

bool operator==(const Bitmap24& a, const Bitmap24& b) {
    if (a.width_ != b.width_ || a.height_ != b.height_) return false;
    // Padding is left out, since writes through Data can make it differ between equal pictures.
    size_t span = static_cast<size_t>(a.width_) * 3;
    for (int32_t y = 0; y < a.height_; ++y)
        if (std::memcmp(a.Row(y), b.Row(y), span) != 0) return false;
    return true;
}

}  // namespace velmor
