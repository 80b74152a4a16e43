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

// Rounds to the nearest integer, ties to even (the x87 store in round-to-nearest mode). Values
// outside 32 bits give INT32_MIN, which lies outside every picture.
inline int32_t RoundEven(long double v) {
    int32_t r;
    asm("fistpl %0" : "=m"(r) : "t"(v) : "st");
    return r;
}
#else
class X87ExtendedNearest {};
inline int32_t RoundEven(long double v) {
    if (!(v > -2147483648.0L && v < 2147483648.0L)) return INT32_MIN;
    return static_cast<int32_t>(std::nearbyint(v));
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

void PivotRotate(Bitmap24& screen, const Bitmap24& picture, int32_t px, long double a, int32_t py) {
    const int32_t W = picture.Width();
    const int32_t H = picture.Height();
    const int32_t width = std::min(W, screen.Width());
    const int32_t height = std::min(H, screen.Height());
    if (width <= 0 || height <= 0) return;
    long double sine, cosine;
    ExtendedSinCos(a, sine, cosine);
    X87ExtendedNearest guard;
    // dx cos a and dx sin a depend on the column only, dy sin a and dy cos a on the row only: each
    // product is rounded to extended precision once, exactly as in the per-pixel formula.
    std::vector<long double> colCos(static_cast<size_t>(width)), colSin(static_cast<size_t>(width));
    for (int32_t col = 0; col < width; ++col) {
        const long double dx = static_cast<long double>(col - px);
        colCos[static_cast<size_t>(col)] = dx * cosine;
        colSin[static_cast<size_t>(col)] = dx * sine;
    }
#if defined(__SSE2__)
    std::vector<double> colCosD(colCos.begin(), colCos.end()), colSinD(colSin.begin(), colSin.end());
#endif
    // Held in locals: the byte stores below could alias the bitmap objects' own fields otherwise.
    const uint8_t* const source = picture.Data();
    const size_t stride = picture.Stride();
    // Square tiles keep the turned source reads of neighbouring rows in the cache; every pixel is
    // computed on its own, so the order does not change the result.
    constexpr int32_t kTile = 64;
    alignas(16) int32_t xs[kTile], ys[kTile];
    for (int32_t tileRow = 0; tileRow < height; tileRow += kTile) {
        const int32_t rowEnd = std::min(height, tileRow + kTile);
        for (int32_t tileCol = 0; tileCol < width; tileCol += kTile) {
            const int32_t count = std::min(width, tileCol + kTile) - tileCol;
            for (int32_t row = tileRow; row < rowEnd; ++row) {
                const long double dy = static_cast<long double>(row - py);
                const long double rowSin = dy * sine;
                const long double rowCos = dy * cosine;
                // The rounded source column and row of every pixel of this part of the row.
                int32_t k = 0;
#if defined(__SSE2__)
                // Fast path: the same sums in double precision. They differ from the extended ones
                // by far less than 1e-9, so a sum farther than that from a half rounds the same
                // way; the rare ones that are not take the extended path. Adding 1.5 * 2^52 rounds
                // to an integer (ties to even) and leaves it in the low 32 bits.
                const __m128d magic = _mm_set1_pd(6755399441055744.0);
                const __m128d nearHalf = _mm_set1_pd(0.5 - 1e-9);
                const __m128d absBits = _mm_castsi128_pd(_mm_set_epi32(0x7FFFFFFF, -1, 0x7FFFFFFF, -1));
                const __m128d rs = _mm_set1_pd(static_cast<double>(rowSin));
                const __m128d rc = _mm_set1_pd(static_cast<double>(rowCos));
                for (; k + 2 <= count; k += 2) {
                    const size_t c = static_cast<size_t>(tileCol + k);
                    const __m128d vx = _mm_sub_pd(_mm_loadu_pd(&colCosD[c]), rs);
                    const __m128d vy = _mm_add_pd(_mm_loadu_pd(&colSinD[c]), rc);
                    const __m128d tx = _mm_add_pd(vx, magic);
                    const __m128d ty = _mm_add_pd(vy, magic);
                    const __m128d fx = _mm_and_pd(_mm_sub_pd(vx, _mm_sub_pd(tx, magic)), absBits);
                    const __m128d fy = _mm_and_pd(_mm_sub_pd(vy, _mm_sub_pd(ty, magic)), absBits);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(xs + k),
                                     _mm_shuffle_epi32(_mm_castpd_si128(tx), _MM_SHUFFLE(2, 0, 2, 0)));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(ys + k),
                                     _mm_shuffle_epi32(_mm_castpd_si128(ty), _MM_SHUFFLE(2, 0, 2, 0)));
                    const int nearTie = _mm_movemask_pd(_mm_or_pd(_mm_cmpgt_pd(fx, nearHalf), _mm_cmpgt_pd(fy, nearHalf)));
                    if (nearTie != 0) {
                        for (int j = 0; j < 2; ++j) {
                            xs[k + j] = RoundEven(colCos[c + j] - rowSin);
                            ys[k + j] = RoundEven(colSin[c + j] + rowCos);
                        }
                    }
                }
#endif
                for (; k < count; ++k) {
                    const size_t c = static_cast<size_t>(tileCol + k);
                    xs[k] = RoundEven(colCos[c] - rowSin);
                    ys[k] = RoundEven(colSin[c] + rowCos);
                }
                uint8_t* const out = screen.Row(row) + 3 * static_cast<size_t>(tileCol);
                for (k = 0; k < count; ++k) {
                    // Unsigned wrap-around turns "below 0" into "too large": one compare per axis.
                    const uint32_t sx = static_cast<uint32_t>(xs[k]) + static_cast<uint32_t>(px);
                    const uint32_t sy = static_cast<uint32_t>(ys[k]) + static_cast<uint32_t>(py);
                    if (sx >= static_cast<uint32_t>(W) || sy >= static_cast<uint32_t>(H)) continue;
                    const uint8_t* from = source + sy * stride + 3 * static_cast<size_t>(sx);
                    out[3 * k] = from[0];
                    out[3 * k + 1] = from[1];
                    out[3 * k + 2] = from[2];
                }
            }
        }
    }
}

}  // namespace velmor
