#include "picture/fitting.h"

#include <cstdint>

#include "raster/block_copy.h"
#include "raster/resample.h"

namespace velmor {
namespace {

// A positive binary floating-point value mantissa * 2^exponent.
struct BinaryFloat {
    uint64_t mantissa;
    int exponent;
};

int BitLength(uint64_t v) {
    int n = 0;
    while (v != 0) {
        ++n;
        v >>= 1;
    }
    return n;
}

// num / den rounded to `bits` significant binary digits, ties to even: what an IEEE division with a
// `bits`-wide mantissa gives. num > 0, 0 < den < 2^62, bits <= 64. Long division, one bit at a time,
// so no intermediate ever needs more than 64 bits.
BinaryFloat RoundQuotient(uint64_t num, uint64_t den, int bits) {
    uint64_t m = num / den;
    uint64_t r = num % den;
    int exponent = 0;
    int length = BitLength(m);
    bool roundUp = false;
    if (length > bits) {
        // More integer digits than the mantissa holds: the dropped digits and the remainder decide.
        const int drop = length - bits;
        const uint64_t dropped = m & ((uint64_t{1} << drop) - 1);
        const uint64_t half = uint64_t{1} << (drop - 1);
        m >>= drop;
        exponent = drop;
        roundUp = dropped > half || (dropped == half && (r != 0 || (m & 1)));
    } else {
        while (length < bits) {
            r <<= 1;
            const uint64_t bit = r >= den ? 1 : 0;
            if (bit) r -= den;
            m = (m << 1) | bit;
            --exponent;
            if (m != 0) ++length;
        }
        r <<= 1;
        const bool roundBit = r >= den;
        if (roundBit) r -= den;
        roundUp = roundBit && (r != 0 || (m & 1));
    }
    if (roundUp) {
        const uint64_t top = bits == 64 ? 0 : (uint64_t{1} << bits);
        ++m;
        if (m == top) {  // 0.111..1 rounded up to 1.000..0: one digit longer
            m = uint64_t{1} << (bits - 1);
            ++exponent;
        }
    }
    return {m, exponent};
}

}  // namespace

int64_t ExtendedQuotient(int32_t a, int32_t b, int32_t c) {
    const BinaryFloat ratio = RoundQuotient(static_cast<uint64_t>(b), static_cast<uint64_t>(c), 53);
    const BinaryFloat q = RoundQuotient(static_cast<uint64_t>(a), ratio.mantissa, 64);
    // a / (mr * 2^er) = (a / mr) * 2^-er: the power of two does not change the rounding.
    const int shift = q.exponent - ratio.exponent;
    if (shift >= 0) return static_cast<int64_t>(q.mantissa << shift);
    if (shift <= -64) return 0;
    return static_cast<int64_t>(q.mantissa >> -shift);
}

PictureSize ScaleToFitSize(int32_t w, int32_t h, int32_t width, int32_t height) {
    // w / width > h / height, compared exactly.
    if (static_cast<int64_t>(w) * height > static_cast<int64_t>(h) * width)
        return {width, static_cast<int32_t>(ExtendedQuotient(h, w, width))};
    return {static_cast<int32_t>(ExtendedQuotient(w, h, height)), height};
}

Result<bool> FitPicture(const Bitmap24& picture, uint8_t sizeMode, int32_t width, int32_t height, ColorRef color,
                        Bitmap24& out) {
    const int32_t w = picture.Width();
    const int32_t h = picture.Height();
    const bool larger = w > width || h > height;
    if (sizeMode == 2 || (sizeMode == 0 && larger)) {
        if (width <= 0 || height <= 0) return Error("the control has no area to fit the picture into");
        if (w <= 0 || h <= 0) return Error("the picture has no pixels to fit");
        const PictureSize size = ScaleToFitSize(w, h, width, height);
        out = ResampleBitmap(picture, size.width, size.height);
        return true;
    }
    if (sizeMode == 1 && larger) {
        out = Bitmap24(width, height);
        out.Fill(color);
        // Per axis: a wider (higher) picture loses equal parts on both sides; a narrower one is centred.
        const int32_t sx = w > width ? (w - width) / 2 : 0;
        const int32_t dx = w > width ? 0 : (width - w) / 2;
        const int32_t cw = w > width ? width : w;
        const int32_t sy = h > height ? (h - height) / 2 : 0;
        const int32_t dy = h > height ? 0 : (height - h) / 2;
        const int32_t ch = h > height ? height : h;
        CopyBlock(out, dx, dy, picture, sx, sy, cw, ch);
        return true;
    }
    return false;
}

}  // namespace velmor
