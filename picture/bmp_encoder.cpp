/*
 * Builds a bitmap file in memory: one zero-filled string takes the header fields at fixed offsets,
 * then the rows in reverse order.
 */
#include "picture/codecs.h"

#include <cstring>

namespace velmor {
namespace {

// Writes in place, low byte first; the string must already reach past at + 1.
void Put16(std::string& out, size_t at, uint32_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, size_t at, uint32_t v) {
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

}  // namespace

std::string EncodeBmp(const Bitmap24& bitmap) {
    constexpr size_t kHeaders = 14 + 40;
    // Bitmap24 already has the DIB row layout; a file only stores the rows bottom-up.
    const size_t stride = bitmap.Stride();
    const size_t pixelBytes = stride * static_cast<size_t>(bitmap.Height());
    // The zero fill also supplies the fields not written below, among them compression, where 0
    // means uncompressed.
    std::string out(kHeaders + pixelBytes, '\0');
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<uint32_t>(out.size()));
    Put32(out, 10, kHeaders);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<uint32_t>(bitmap.Width()));
    Put32(out, 22, static_cast<uint32_t>(bitmap.Height()));
    Put16(out, 26, 1);
    Put16(out, 28, 24);
    Put32(out, 34, static_cast<uint32_t>(pixelBytes));
    Put32(out, 38, 3780);  // 96 dots per inch, in dots per metre
    Put32(out, 42, 3780);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        std::memcpy(&out[kHeaders + static_cast<size_t>(bitmap.Height() - 1 - y) * stride], bitmap.Row(y), stride);
    return out;
}

}  // namespace velmor
