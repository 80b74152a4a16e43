// Bitmap24: a 24-bit picture in the DIB layout (top-down rows, B,G,R bytes, rows padded to a
// multiple of 4 bytes), so a frame reaches the screen with one SetDIBitsToDevice call. The bitmap
// owns its pixels; copies are deep. An allocation that fails throws std::bad_alloc and leaves the
// bitmap exactly as it was: its size always describes the pixels it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/rect.h"

namespace velmor {

// A Windows colour reference: red in the low byte, then green, then blue.
using ColorRef = uint32_t;
constexpr uint8_t RedOf(ColorRef c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GreenOf(ColorRef c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t BlueOf(ColorRef c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }
constexpr ColorRef MakeColorRef(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) | (static_cast<ColorRef>(b) << 16);
}

class Bitmap24 {
public:
    Bitmap24() = default;
    Bitmap24(int32_t width, int32_t height) { Resize(width, height); }

    // Sets the size; the content is black. Negative sizes count as 0. A size whose pixels cannot be
    // allocated (or counted in memory at all) throws std::bad_alloc and changes nothing.
    void Resize(int32_t width, int32_t height);
    void Clear() { Resize(0, 0); }

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    size_t Stride() const { return stride_; }
    Rect Bounds() const { return {0, 0, width_, height_}; }

    uint8_t* Row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * stride_; }
    const uint8_t* Row(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * stride_; }
    uint8_t* Data() { return pixels_.data(); }
    const uint8_t* Data() const { return pixels_.data(); }
    size_t ByteSize() const { return pixels_.size(); }

    ColorRef Pixel(int32_t x, int32_t y) const {
        const uint8_t* p = Row(y) + 3 * static_cast<size_t>(x);
        return MakeColorRef(p[2], p[1], p[0]);
    }
    void SetPixel(int32_t x, int32_t y, ColorRef c) {
        uint8_t* p = Row(y) + 3 * static_cast<size_t>(x);
        p[0] = BlueOf(c);
        p[1] = GreenOf(c);
        p[2] = RedOf(c);
    }

    // Fills the part of r inside the bitmap with one colour.
    void FillRect(const Rect& r, ColorRef c);
    void Fill(ColorRef c) { FillRect(Bounds(), c); }

    friend bool operator==(const Bitmap24& a, const Bitmap24& b);
    friend bool operator!=(const Bitmap24& a, const Bitmap24& b) { return !(a == b); }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    size_t stride_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace velmor
