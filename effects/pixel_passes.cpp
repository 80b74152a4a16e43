#include "effects/pixel_passes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmor {

namespace {

// x / 100 for 0 <= x <= 25500 (checked exhaustively in the tests): (x * 41944) >> 22.
constexpr uint32_t kDiv100Mul = 41944;
constexpr int kDiv100Shift = 22;

inline uint8_t FadeByte(uint32_t s, uint32_t n, uint32_t keep, uint32_t take) {
    return static_cast<uint8_t>(((s * keep * kDiv100Mul) >> kDiv100Shift) + ((n * take * kDiv100Mul) >> kDiv100Shift));
}

void FadeSpan(uint8_t* s, const uint8_t* n, size_t count, uint32_t keep, uint32_t take) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k = _mm_set1_epi16(static_cast<int16_t>(keep));
    const __m128i t = _mm_set1_epi16(static_cast<int16_t>(take));
    const __m128i m = _mm_set1_epi16(static_cast<int16_t>(kDiv100Mul));
    for (; i + 16 <= count; i += 16) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i nv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(n + i));
        // Products fit 16 bits (255 * 100); the high half of the product by 41944, shifted by 6
        // more, is the quotient by 100.
        __m128i slo = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), k), m), 6);
        __m128i shi = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), k), m), 6);
        __m128i nlo = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpacklo_epi8(nv, zero), t), m), 6);
        __m128i nhi = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_unpackhi_epi8(nv, zero), t), m), 6);
        __m128i r = _mm_packus_epi16(_mm_add_epi16(slo, nlo), _mm_add_epi16(shi, nhi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s + i), r);
    }
#endif
    for (; i < count; ++i) s[i] = FadeByte(s[i], n[i], keep, take);
}

#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)
// Runs the x87 unit at extended precision, rounding to nearest (ties to even), for the guard's life:
// some run-time libraries start threads at double precision.
class X87ExtendedNearest {
public:
    X87ExtendedNearest() {
        asm volatile("fnstcw %0" : "=m"(saved_));
        uint16_t cw = static_cast<uint16_t>((saved_ & ~0x0F00u) | 0x0300u);
        asm volatile("fldcw %0" : : "m"(cw));
    }
    ~X87ExtendedNearest() { asm volatile("fldcw %0" : : "m"(saved_)); }
    X87ExtendedNearest(const X87ExtendedNearest&) = delete;
    X87ExtendedNearest& operator=(const X87ExtendedNearest&) = delete;

private:
    uint16_t saved_ = 0;
};
#else
class X87ExtendedNearest {};
#endif

// The picture pixel of a screen pixel whose stepped position came too close to a half: its
// extended sums rounded (the x87 unit in extended precision, nearest). Kept out of the pixel loop.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
const uint8_t* ExtendedSource(long double x, long double y, int32_t px, int32_t py, const uint8_t* source, size_t stride) {
    const uint32_t sx = static_cast<uint32_t>(RoundHalfEven(x)) + static_cast<uint32_t>(px);
    const uint32_t sy = static_cast<uint32_t>(RoundHalfEven(y)) + static_cast<uint32_t>(py);
    return source + sy * stride + 3 * static_cast<size_t>(sx);
}

// A source position along a screen row, both coordinates in fixed point with 32 fraction bits,
// the integer and fraction halves apart: the fraction's carry steps the integer, and nothing needs
// unpacking per pixel. The positions carry an offset of a half plus the rounding margin, so that a
// fraction below twice the margin marks a position too close to a half to trust, and any other
// has the rounded coordinate as its integer half.
struct Walk {
    uint32_t xi, xf, yi, yf;
    void Advance(const Walk& step) {
        const uint32_t nextXf = xf + step.xf, nextYf = yf + step.yf;
        xi += step.xi + (nextXf < xf ? 1u : 0u);
        yi += step.yi + (nextYf < yf ? 1u : 0u);
        xf = nextXf;
        yf = nextYf;
    }
};

// Copies the picture pixels of a run of screen pixels, all of whose sources lie inside the picture,
// up to outEnd or the first position too close to a half; returns where it stopped. Everything is
// held in locals: the byte stores could alias anything in memory.
inline uint8_t* WalkRun(uint8_t* out, uint8_t* const outEnd, Walk& walk, const Walk step, const uint8_t* const source,
                        const size_t stride, const uint32_t twiceMargin) {
    Walk w = walk;
    for (; out != outEnd; out += 3) {
        if (w.xf < twiceMargin || w.yf < twiceMargin) break;
        const uint8_t* from = source + w.yi * stride + 3 * static_cast<size_t>(w.xi);
        std::memcpy(out, from, 2);
        out[2] = from[2];
        w.Advance(step);
    }
    walk = w;
    return out;
}

#if defined(__SSE2__)
// WalkRun four pixels at a time, for pictures whose coordinates and row length fit 15 bits: one
// multiply-add turns each pixel's (row, column) into its byte offset. Stops before the first group
// of four that holds a position too close to a half, or with fewer than four pixels left.
inline uint8_t* WalkRun4(uint8_t* out, uint8_t* const outEnd, Walk& walk, const Walk step, const uint8_t* const source,
                         const size_t stride, const uint32_t twiceMargin) {
    if (outEnd - out < 12) return out;
    Walk lane[4];
    lane[0] = walk;
    for (int k = 1; k < 4; ++k) {
        lane[k] = lane[k - 1];
        lane[k].Advance(step);
    }
    Walk step4 = lane[3];  // four steps as one: lane 3 advanced once more, minus lane 0
    step4.Advance(step);
    {
        const uint64_t x4 = ((uint64_t{step4.xi} << 32) | step4.xf) - ((uint64_t{walk.xi} << 32) | walk.xf);
        const uint64_t y4 = ((uint64_t{step4.yi} << 32) | step4.yf) - ((uint64_t{walk.yi} << 32) | walk.yf);
        step4 = {static_cast<uint32_t>(x4 >> 32), static_cast<uint32_t>(x4), static_cast<uint32_t>(y4 >> 32),
                 static_cast<uint32_t>(y4)};
    }
    const auto lanes = [&](uint32_t Walk::*field) {
        return _mm_set_epi32(static_cast<int32_t>(lane[3].*field), static_cast<int32_t>(lane[2].*field),
                             static_cast<int32_t>(lane[1].*field), static_cast<int32_t>(lane[0].*field));
    };
    // Unsigned compares through the sign-flipped values SSE2 compares.
    const __m128i flip = _mm_set1_epi32(INT32_MIN);
    __m128i xi = lanes(&Walk::xi), yi = lanes(&Walk::yi);
    __m128i xf = _mm_xor_si128(lanes(&Walk::xf), flip), yf = _mm_xor_si128(lanes(&Walk::yf), flip);
    const __m128i sxi = _mm_set1_epi32(static_cast<int32_t>(step4.xi)), syi = _mm_set1_epi32(static_cast<int32_t>(step4.yi));
    const __m128i sxf = _mm_set1_epi32(static_cast<int32_t>(step4.xf)), syf = _mm_set1_epi32(static_cast<int32_t>(step4.yf));
    const __m128i limit = _mm_set1_epi32(static_cast<int32_t>(twiceMargin ^ 0x80000000u));
    const __m128i scale = _mm_set1_epi32(static_cast<int32_t>(stride | (3u << 16)));  // row length, 3 bytes
    alignas(16) int32_t offset[4];
    for (; outEnd - out >= 12; out += 12) {
        const __m128i near = _mm_or_si128(_mm_cmplt_epi32(xf, limit), _mm_cmplt_epi32(yf, limit));
        if (_mm_movemask_epi8(near) != 0) break;
        _mm_store_si128(reinterpret_cast<__m128i*>(offset), _mm_madd_epi16(_mm_or_si128(yi, _mm_slli_epi32(xi, 16)), scale));
        const uint8_t* const from0 = source + offset[0];
        const uint8_t* const from1 = source + offset[1];
        const uint8_t* const from2 = source + offset[2];
        const uint8_t* const from3 = source + offset[3];
        std::memcpy(out, from0, 2);
        out[2] = from0[2];
        std::memcpy(out + 3, from1, 2);
        out[5] = from1[2];
        std::memcpy(out + 6, from2, 2);
        out[8] = from2[2];
        std::memcpy(out + 9, from3, 2);
        out[11] = from3[2];
        const __m128i nextXf = _mm_add_epi32(xf, sxf), nextYf = _mm_add_epi32(yf, syf);
        // A fraction that wrapped around came out smaller: its carry (-1 in the mask) steps the integer.
        xi = _mm_sub_epi32(_mm_add_epi32(xi, sxi), _mm_cmplt_epi32(nextXf, xf));
        yi = _mm_sub_epi32(_mm_add_epi32(yi, syi), _mm_cmplt_epi32(nextYf, yf));
        xf = nextXf;
        yf = nextYf;
    }
    walk = {static_cast<uint32_t>(_mm_cvtsi128_si32(xi)), static_cast<uint32_t>(_mm_cvtsi128_si32(xf)) ^ 0x80000000u,
            static_cast<uint32_t>(_mm_cvtsi128_si32(yi)), static_cast<uint32_t>(_mm_cvtsi128_si32(yf)) ^ 0x80000000u};
    return out;
}
#endif

// Taylor series of sine and cosine for |r| <= pi/4, evaluated by Horner's rule in extended precision.
long double SinSeries(long double r) {
    const long double r2 = r * r;
    long double sum = 1.0L;
    for (int n = 21; n >= 3; n -= 2) sum = 1.0L - sum * r2 / (static_cast<long double>(n) * (n - 1));
    return r * sum;
}

long double CosSeries(long double r) {
    const long double r2 = r * r;
    long double sum = 1.0L;
    for (int n = 22; n >= 2; n -= 2) sum = 1.0L - sum * r2 / (static_cast<long double>(n) * (n - 1));
    return sum;
}

constexpr long double kPi = 3.14159265358979323846264338327950288L;
constexpr long double kHalfPi = kPi / 2;

}  // namespace

void FadeBlend(Bitmap24& screen, const Bitmap24& picture, int32_t p) {
    p = std::clamp(p, 0, 100);
    const uint32_t keep = static_cast<uint32_t>(100 - p);
    const uint32_t take = static_cast<uint32_t>(p);
    const int32_t width = std::min(screen.Width(), picture.Width());
    const int32_t height = std::min(screen.Height(), picture.Height());
    if (width <= 0 || height <= 0) return;
    if (screen.Width() == picture.Width() && screen.Height() == picture.Height()) {
        // Same layout: the rows and their padding are one run of bytes.
        FadeSpan(screen.Data(), picture.Data(), screen.ByteSize(), keep, take);
        return;
    }
    for (int32_t y = 0; y < height; ++y)
        FadeSpan(screen.Row(y), picture.Row(y), static_cast<size_t>(width) * 3, keep, take);
}

long double PivotAngle(int32_t p) { return static_cast<long double>(100 - p) * kPi / 200; }

void ExtendedSinCos(long double a, long double& sine, long double& cosine) {
    X87ExtendedNearest guard;
    // Reduce to r in [-pi/4, pi/4] and the quadrant q: a = q * pi/2 + r.
    long double q = std::floor(a / kHalfPi + 0.5L);
    long double r = a - q * kHalfPi;
    long double s = SinSeries(r);
    long double c = CosSeries(r);
    long double quadrant = q - 4.0L * std::floor(q / 4.0L);
    switch (static_cast<int>(quadrant)) {
        case 0: sine = s; cosine = c; break;
        case 1: sine = c; cosine = -s; break;
        case 2: sine = -s; cosine = -c; break;
        default: sine = -c; cosine = s; break;
    }
}

void PivotRotatePerPixel(Bitmap24& screen, const Bitmap24& picture, int32_t px, long double a, int32_t py) {
    const int32_t W = picture.Width();
    const int32_t H = picture.Height();
    const int32_t width = std::min(W, screen.Width());
    const int32_t height = std::min(H, screen.Height());
    if (width <= 0 || height <= 0) return;
    long double sine, cosine;
    ExtendedSinCos(a, sine, cosine);
    X87ExtendedNearest guard;
    for (int32_t row = 0; row < height; ++row) {
        const long double dy = static_cast<long double>(row) - py;
        for (int32_t col = 0; col < width; ++col) {
            const long double dx = static_cast<long double>(col) - px;
            const int32_t sx = RoundHalfEven(dx * cosine - dy * sine);
            const int32_t sy = RoundHalfEven(dx * sine + dy * cosine);
            if (sx == INT32_MIN || sy == INT32_MIN) continue;
            const int64_t x = static_cast<int64_t>(sx) + px, y = static_cast<int64_t>(sy) + py;
            if (x < 0 || x >= W || y < 0 || y >= H) continue;
            const uint8_t* from = picture.Row(static_cast<int32_t>(y)) + 3 * static_cast<size_t>(x);
            uint8_t* to = screen.Row(row) + 3 * static_cast<size_t>(col);
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
}

void PivotRotate(Bitmap24& screen, const Bitmap24& picture, int32_t px, long double a, int32_t py) {
    const int32_t W = picture.Width();
    const int32_t H = picture.Height();
    const int32_t width = std::min(W, screen.Width());
    const int32_t height = std::min(H, screen.Height());
    if (width <= 0 || height <= 0) return;
    // Beyond these the fixed-point positions below could overflow; such bitmaps take the plain path.
    constexpr int32_t kFixedLimit = 1 << 20;
    if (W > kFixedLimit || H > kFixedLimit || px < -kFixedLimit || px > kFixedLimit || py < -kFixedLimit ||
        py > kFixedLimit) {
        PivotRotatePerPixel(screen, picture, px, a, py);
        return;
    }
    long double sine, cosine;
    ExtendedSinCos(a, sine, cosine);
    // A turn of a huge or non-finite angle may leave the reduction with values far from a sine.
    if (!(std::fabs(sine) <= 2.0L && std::fabs(cosine) <= 2.0L)) {
        PivotRotatePerPixel(screen, picture, px, a, py);
        return;
    }
    X87ExtendedNearest guard;
    // dx cos a and dx sin a depend on the column only, dy sin a and dy cos a on the row only: each
    // product is rounded to extended precision once, exactly as in the per-pixel formula. These
    // exact sums are only needed where the stepped positions below come too close to a half.
    std::vector<long double> colCos(static_cast<size_t>(width)), colSin(static_cast<size_t>(width));
    for (int32_t col = 0; col < width; ++col) {
        const long double dx = static_cast<long double>(col - px);
        colCos[static_cast<size_t>(col)] = dx * cosine;
        colSin[static_cast<size_t>(col)] = dx * sine;
    }
    // Along a row the source position moves by (cos a, sin a) per column. It is stepped in fixed
    // point with 32 fraction bits, offset by a half so that the integer part is the rounded value.
    // The step is off by at most half a unit, so the position drifts by at most half a unit per
    // column; the row's start is off by another half, and the extended sums differ from the true
    // ones by far less than a unit at these sizes. So a position more than `margin` units from a
    // half rounds as the extended sum does; closer ones (a few per frame, or exact halves) take the
    // extended sums.
    constexpr long double kOne = 4294967296.0L;
    const int64_t stepX = std::llround(cosine * kOne);
    const int64_t stepY = std::llround(sine * kOne);
    const uint32_t margin = static_cast<uint32_t>(width) + 64u;
    struct RowStart {
        int32_t first, end;  // the columns whose source may lie inside the picture
        int64_t x, y;        // fixed-point source position (plus a half) at column 0
        long double sin, cos;
    };
    const uint32_t twiceMargin = 2 * margin;
    // The rounded source of one pixel: from the stepped position, or from the extended sums when
    // that is too close to a half.
    const auto sourceOf = [&](const RowStart& r, int32_t col, int64_t x, int64_t y, uint32_t& sx, uint32_t& sy) {
        if (static_cast<uint32_t>(static_cast<uint32_t>(x) + margin) < twiceMargin ||
            static_cast<uint32_t>(static_cast<uint32_t>(y) + margin) < twiceMargin) {
            const size_t k = static_cast<size_t>(col);
            sx = static_cast<uint32_t>(RoundHalfEven(colCos[k] - r.sin)) + static_cast<uint32_t>(px);
            sy = static_cast<uint32_t>(RoundHalfEven(colSin[k] + r.cos)) + static_cast<uint32_t>(py);
        } else {
            sx = static_cast<uint32_t>(x >> 32);
            sy = static_cast<uint32_t>(y >> 32);
        }
    };
    // Unsigned wrap-around turns "below 0" into "too large": one compare per axis.
    const auto inside = [&](const RowStart& r, int32_t col) {
        uint32_t sx, sy;
        sourceOf(r, col, r.x + col * stepX, r.y + col * stepY, sx, sy);
        return sx < static_cast<uint32_t>(W) && sy < static_cast<uint32_t>(H);
    };
    std::vector<RowStart> rows(static_cast<size_t>(height));
    const double c = static_cast<double>(cosine), s = static_cast<double>(sine);
    for (int32_t row = 0; row < height; ++row) {
        RowStart& r = rows[static_cast<size_t>(row)];
        const long double dy = static_cast<long double>(row - py);
        r.sin = dy * sine;
        r.cos = dy * cosine;
        const long double x0 = colCos[0] - r.sin + px, y0 = colSin[0] + r.cos + py;
        r.x = std::llround(x0 * kOne) + (int64_t{1} << 31);
        r.y = std::llround(y0 * kOne) + (int64_t{1} << 31);
        // Columns where the unrounded source lies within [-0.5, size - 0.5] on both axes, widened by
        // a column or two: an estimate in double precision that only has to hold every pixel that
        // lands inside, since its ends are then checked pixel by pixel.
        double lo = -1.0, hi = width + 1.0;
        const auto narrow = [&](double start, double step, double size) {
            const double low = -0.5 - 1e-3 - start, high = size - 0.5 + 1e-3 - start;
            if (std::fabs(step) * width < 1e-6) {
                if (!(low <= 0.0 && 0.0 <= high)) hi = lo;
                return;
            }
            double a0 = low / step, a1 = high / step;
            if (a0 > a1) std::swap(a0, a1);
            lo = std::max(lo, a0);
            hi = std::min(hi, a1);
        };
        narrow(static_cast<double>(x0), c, W);
        narrow(static_cast<double>(y0), s, H);
        if (!(lo <= hi)) {
            r.first = r.end = 0;
            continue;
        }
        r.first = static_cast<int32_t>(std::max(0.0, std::floor(lo) - 1.0));
        r.end = static_cast<int32_t>(std::min(static_cast<double>(width), std::ceil(hi) + 2.0));
        if (r.first > r.end) r.first = r.end;
        // Along a row both rounded source coordinates are monotonic (every step of the sums rounds
        // monotonically), so the pixels that land inside form one run: trimming its ends to the
        // first and last pixel inside leaves nothing in between to check.
        while (r.first < r.end && !inside(r, r.first)) ++r.first;
        while (r.end > r.first && !inside(r, r.end - 1)) --r.end;
    }
    // Held in locals: the byte stores below could alias the bitmap objects' own fields otherwise.
    const uint8_t* const source = picture.Data();
    const size_t stride = picture.Stride();
    // Square tiles keep the turned source reads of neighbouring rows in the cache; every pixel is
    // computed on its own, so the order does not change the result.
    constexpr int32_t kTile = 128;
    const Walk step{static_cast<uint32_t>(static_cast<uint64_t>(stepX) >> 32), static_cast<uint32_t>(stepX),
                    static_cast<uint32_t>(static_cast<uint64_t>(stepY) >> 32), static_cast<uint32_t>(stepY)};
#if defined(__SSE2__)
    const bool fitsWalk4 = W < 32768 && H < 32768 && stride < 32768;
#endif
    for (int32_t tileRow = 0; tileRow < height; tileRow += kTile) {
        const int32_t rowEnd = std::min(height, tileRow + kTile);
        for (int32_t tileCol = 0; tileCol < width; tileCol += kTile) {
            const int32_t tileEnd = std::min(width, tileCol + kTile);
            for (int32_t row = tileRow; row < rowEnd; ++row) {
                const RowStart& r = rows[static_cast<size_t>(row)];
                const int32_t first = std::max(r.first, tileCol), end = std::min(r.end, tileEnd);
                if (first >= end) continue;
                const int64_t x = r.x + first * stepX + margin, y = r.y + first * stepY + margin;
                Walk w{static_cast<uint32_t>(x >> 32), static_cast<uint32_t>(x), static_cast<uint32_t>(y >> 32),
                       static_cast<uint32_t>(y)};
                uint8_t* const outStart = screen.Row(row) + 3 * static_cast<size_t>(first);
                uint8_t* const outEnd = outStart + 3 * static_cast<size_t>(end - first);
                for (uint8_t* out = outStart;;) {
#if defined(__SSE2__)
                    if (fitsWalk4) {
                        out = WalkRun4(out, outEnd, w, step, source, stride, twiceMargin);
                        // The group that stopped it (a position near a half, or the row's last few
                        // pixels) one pixel at a time, then groups of four again.
                        uint8_t* const groupEnd = outEnd - out > 12 ? out + 12 : outEnd;
                        out = WalkRun(out, groupEnd, w, step, source, stride, twiceMargin);
                        if (out == groupEnd && out != outEnd) continue;
                    } else {
                        out = WalkRun(out, outEnd, w, step, source, stride, twiceMargin);
                    }
#else
                    out = WalkRun(out, outEnd, w, step, source, stride, twiceMargin);
#endif
                    if (out == outEnd) break;
                    const size_t col = static_cast<size_t>(first) + static_cast<size_t>(out - outStart) / 3;
                    const uint8_t* from = ExtendedSource(colCos[col] - r.sin, colSin[col] + r.cos, px, py, source, stride);
                    std::memcpy(out, from, 2);
                    out[2] = from[2];
                    w.Advance(step);
                    out += 3;
                }
            }
        }
    }
}

}  // namespace velmor
