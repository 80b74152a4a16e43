#include "raster/resample.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "raster/orientation.h"

namespace velmor {
namespace {

// Fixed-point weights of one axis: output i takes count[i] source samples from first[i] on.
constexpr int kWeightBits = 14;
constexpr int32_t kWeightOne = 1 << kWeightBits;

// Rounds one output's exact weights (numerators over `total`) so they add up to kWeightOne; the
// rounding residue goes to the largest weight.
void AddNormalized(ResampleAxis& axis, const std::vector<int64_t>& parts, int64_t total) {
    const size_t begin = axis.weights.size();
    int32_t sum = 0;
    size_t largest = begin;
    for (size_t k = 0; k < parts.size(); ++k) {
        int32_t w = static_cast<int32_t>((parts[k] * kWeightOne + total / 2) / total);
        axis.weights.push_back(w);
        sum += w;
        if (w > axis.weights[largest]) largest = begin + k;
    }
    axis.weights[largest] += kWeightOne - sum;
}

ResampleAxis MakeWeights(int32_t src, int32_t dst) {
    ResampleAxis axis;
    axis.first.resize(static_cast<size_t>(dst));
    axis.count.resize(static_cast<size_t>(dst));
    axis.offset.resize(static_cast<size_t>(dst));
    std::vector<int64_t> parts;
    for (int32_t i = 0; i < dst; ++i) {
        parts.clear();
        int64_t first = 0;
        int64_t total = 0;
        if (dst <= src) {
            // Area average: output i covers [i * src, (i + 1) * src) in units of 1 / dst source pixels.
            const int64_t a = static_cast<int64_t>(i) * src;
            const int64_t b = a + src;
            first = a / dst;
            const int64_t last = (b - 1) / dst;
            for (int64_t j = first; j <= last; ++j) {
                const int64_t lo = std::max(a, j * dst);
                const int64_t hi = std::min(b, (j + 1) * dst);
                parts.push_back(hi - lo);
            }
            total = src;
        } else {
            // Linear interpolation between the two source centres around output i's centre, which
            // lies at ((2i + 1) * src - dst) / (2 * dst) in source pixels.
            const int64_t den = 2 * static_cast<int64_t>(dst);
            const int64_t num = (2 * static_cast<int64_t>(i) + 1) * src - dst;
            int64_t j = num >= 0 ? num / den : -((-num + den - 1) / den);
            int64_t frac = num - j * den;
            if (j < 0) {
                j = 0;
                frac = 0;
            }
            if (j >= src - 1) {
                j = src - 1;
                frac = 0;
            }
            first = j;
            parts.push_back(den - frac);
            if (frac != 0) parts.push_back(frac);
            total = den;
        }
        axis.first[static_cast<size_t>(i)] = static_cast<int32_t>(first);
        axis.count[static_cast<size_t>(i)] = static_cast<int32_t>(parts.size());
        axis.offset[static_cast<size_t>(i)] = static_cast<int32_t>(axis.weights.size());
        axis.widest = std::max(axis.widest, static_cast<int32_t>(parts.size()));
        AddNormalized(axis, parts, total);
    }
    return axis;
}

// The same weights for the axis read the other way round: output i takes what output
// (count - 1 - i) took, from the mirrored source samples, so every sum has the same terms.
ResampleAxis MirrorAxis(const ResampleAxis& axis, int32_t src) {
    ResampleAxis m;
    const size_t n = axis.first.size();
    m.first.resize(n);
    m.count.resize(n);
    m.offset.resize(n);
    m.weights.reserve(axis.weights.size());
    m.widest = axis.widest;
    for (size_t i = 0; i < n; ++i) {
        const size_t from = n - 1 - i;
        const int32_t count = axis.count[from];
        m.first[i] = src - axis.first[from] - count;
        m.count[i] = count;
        m.offset[i] = static_cast<int32_t>(m.weights.size());
        for (int32_t k = count - 1; k >= 0; --k) m.weights.push_back(axis.weights[static_cast<size_t>(axis.offset[from] + k)]);
    }
    return m;
}

// Weights are never negative and add up to kWeightOne, so a settled sum is always 0 to 255.
inline uint8_t Settle(int32_t acc) { return static_cast<uint8_t>((acc + kWeightOne / 2) >> kWeightBits); }

// The row pass's two loops, over blocks of 16 bytes with pointers that cannot alias, so the
// compiler makes vector code of them even at its cheapest vectorising level.
void SetWeightedRow(int32_t* __restrict acc, const uint8_t* __restrict s, int32_t weight, size_t n) {
    const size_t blocks = n / 16 * 16;
    for (size_t i = 0; i < blocks; i += 16)
        for (size_t j = 0; j < 16; ++j) acc[i + j] = weight * s[i + j];
    for (size_t i = blocks; i < n; ++i) acc[i] = weight * s[i];
}

void AddWeightedRow(int32_t* __restrict acc, const uint8_t* __restrict s, int32_t weight, size_t n) {
    const size_t blocks = n / 16 * 16;
    for (size_t i = 0; i < blocks; i += 16)
        for (size_t j = 0; j < 16; ++j) acc[i + j] += weight * s[i + j];
    for (size_t i = blocks; i < n; ++i) acc[i] += weight * s[i];
}

void SettleRow(uint8_t* __restrict line, const int32_t* __restrict acc, size_t n) {
    const size_t blocks = n / 16 * 16;
    for (size_t i = 0; i < blocks; i += 16)
        for (size_t j = 0; j < 16; ++j) line[i + j] = Settle(acc[i + j]);
    for (size_t i = blocks; i < n; ++i) line[i] = Settle(acc[i]);
}

}  // namespace

StreamResampler::StreamResampler(int32_t srcWidth, int32_t srcHeight, int32_t width, int32_t height,
                                 uint8_t orientation)
    : srcWidth_(srcWidth),
      srcHeight_(srcHeight),
      orientation_(IsOrientation(orientation) ? orientation : kOrientationUpright),
      columnsFirst_(SwapsAxes(orientation_)) {
    // The upright picture's axes, each mirrored where the stored picture runs the other way.
    const int32_t uprightWidth = columnsFirst_ ? srcHeight : srcWidth;
    const int32_t uprightHeight = columnsFirst_ ? srcWidth : srcHeight;
    ResampleAxis down = MakeWeights(uprightHeight, height);
    ResampleAxis across = MakeWeights(uprightWidth, width);
    const uint8_t o = orientation_;
    if (!columnsFirst_) {
        rows_ = o == 3 || o == 4 ? MirrorAxis(down, uprightHeight) : std::move(down);
        cols_ = o == 2 || o == 3 ? MirrorAxis(across, uprightWidth) : std::move(across);
    } else {
        // Stored rows run across the upright picture, stored columns down it.
        rows_ = o == 6 || o == 7 ? MirrorAxis(across, uprightWidth) : std::move(across);
        cols_ = o == 7 || o == 8 ? MirrorAxis(down, uprightHeight) : std::move(down);
    }
    const auto outWidth = static_cast<int32_t>(cols_.first.size());
    const auto outHeight = static_cast<int32_t>(rows_.first.size());
    const size_t srcBytes = static_cast<size_t>(srcWidth) * 3;
    if (columnsFirst_) {
        window_ = std::max(rows_.widest, 1);
        slots_.resize(static_cast<size_t>(kLookahead) * srcBytes);
        reduced_.resize(static_cast<size_t>(window_) * static_cast<size_t>(outWidth) * 3);
        acc_.resize(static_cast<size_t>(outWidth) * 3);
        line_.resize(static_cast<size_t>(outWidth) * 3);
    } else {
        window_ = rows_.widest + kLookahead;
        slots_.resize(static_cast<size_t>(window_) * srcBytes);
        acc_.resize(srcBytes);
        line_.resize(srcBytes);
        if (o == 2 || o == 3) mirrored_.resize(static_cast<size_t>(outWidth) * 3);
    }
    ring_.assign(static_cast<size_t>(window_), nullptr);
    // The output is the upright picture: each reduced row goes to where it stands upright.
    out_ = columnsFirst_ ? Bitmap24(outHeight, outWidth) : Bitmap24(outWidth, outHeight);
    if (cols_.widest <= kMaxFixedTaps) {
        // Four taps at least: fewer would save nothing, and the row's end needs the general step
        // for fewer columns.
        fixedTaps_ = std::max(cols_.widest, 4);
        const size_t taps = static_cast<size_t>(fixedTaps_);
        tapWeights_.assign(static_cast<size_t>(outWidth) * taps, 0);
        for (size_t x = 0; x < cols_.first.size(); ++x)
            for (int32_t k = 0; k < cols_.count[x]; ++k)
                tapWeights_[taps * x + static_cast<size_t>(k)] = cols_.weights[static_cast<size_t>(cols_.offset[x] + k)];
        // The unrolled step reads all its taps from a column's first on; the last columns, whose
        // taps would reach past the row, take the general step (their missing taps weigh 0 anyway).
        while (fixedEnd_ < outWidth && cols_.first[static_cast<size_t>(fixedEnd_)] + fixedTaps_ <= srcWidth) ++fixedEnd_;
#if defined(__SSE2__)
        if (fixedTaps_ == 5) {
            // Each weight once per channel, in the order of the 16 bytes the pixel's samples are read
            // as; the columns whose 16 bytes would leave the row take the unrolled step.
            sseWeights_.assign(static_cast<size_t>(outWidth) * 16, 0);
            for (size_t x = 0; x < static_cast<size_t>(outWidth); ++x)
                for (size_t i = 0; i < 15; ++i)
                    sseWeights_[16 * x + i] = static_cast<int16_t>(tapWeights_[5 * x + i / 3]);
            while (sseEnd_ < outWidth && 3 * static_cast<int64_t>(cols_.first[static_cast<size_t>(sseEnd_)]) + 16 <=
                                             3 * static_cast<int64_t>(srcWidth))
                ++sseEnd_;
        }
#endif
    }
}

uint8_t* StreamResampler::Slot(int32_t ahead) {
    const int32_t slots = columnsFirst_ ? kLookahead : window_;
    const size_t slot = static_cast<size_t>((pushed_ + ahead) % slots);
    return slots_.data() + slot * static_cast<size_t>(srcWidth_) * 3;
}

void StreamResampler::PushRow(const uint8_t* row) {
    if (pushed_ >= srcHeight_) return;
    const size_t at = static_cast<size_t>(pushed_ % window_);
    if (columnsFirst_) {
        uint8_t* reduced = reduced_.data() + at * acc_.size();
        ColumnPass(row, reduced);
        ring_[at] = reduced;
    } else {
        ring_[at] = row;
    }
    ++pushed_;
    while (next_ < static_cast<int32_t>(rows_.first.size()) &&
           rows_.first[static_cast<size_t>(next_)] + rows_.count[static_cast<size_t>(next_)] <= pushed_)
        EmitRow(next_++);
}

Bitmap24& StreamResampler::Result() { return out_; }

namespace {

// Output pixels [from, to) of the column pass from `Taps` samples each, the weights padded with
// zeros: unrolled, so the compiler keeps the three sums in registers.
template <int Taps>
void FixedTapColumns(const uint8_t* line, const int32_t* first, const int32_t* weights, int32_t from, int32_t to,
                     uint8_t* d) {
    weights += static_cast<size_t>(from) * Taps;
    d += 3 * static_cast<size_t>(from);
    for (int32_t x = from; x < to; ++x, d += 3, weights += Taps) {
        const uint8_t* p = line + 3 * static_cast<size_t>(first[x]);
        int32_t b = 0, g = 0, r = 0;
        for (int k = 0; k < Taps; ++k) {
            b += weights[k] * p[3 * k];
            g += weights[k] * p[3 * k + 1];
            r += weights[k] * p[3 * k + 2];
        }
        d[0] = Settle(b);
        d[1] = Settle(g);
        d[2] = Settle(r);
    }
}

#if defined(__SSE2__)
// Output pixels [0, to) from at most five samples each, one 16-byte load of B, G, R triples per pixel:
// the 32-bit products of each sample and its weight (kept in the order of the bytes, weights spread
// over their three channels), gathered into the three sums. The same integers as FixedTapColumns,
// at about half the instructions. Every pixel but the last is stored as 4 bytes, the fourth
// overwritten by the next pixel.
void FiveTapColumnsSse2(const uint8_t* line, const int32_t* first, const int16_t* weights, int32_t to, int32_t width,
                        uint8_t* d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kWeightOne / 2);
    for (int32_t x = 0; x < to; ++x, d += 3, weights += 16) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + 3 * static_cast<size_t>(first[x])));
        const __m128i lo = _mm_unpacklo_epi8(px, zero);  // b0 g0 r0 b1 g1 r1 b2 g2
        const __m128i hi = _mm_unpackhi_epi8(px, zero);  // r2 b3 g3 r3 b4 g4 r4 -
        const __m128i wlo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights));
        const __m128i whi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8));
        const __m128i loLow = _mm_mullo_epi16(lo, wlo), loHigh = _mm_mulhi_epu16(lo, wlo);
        const __m128i hiLow = _mm_mullo_epi16(hi, whi), hiHigh = _mm_mulhi_epu16(hi, whi);
        const __m128i p0 = _mm_unpacklo_epi16(loLow, loHigh);  // b0 g0 r0 b1
        const __m128i p1 = _mm_unpackhi_epi16(loLow, loHigh);  // g1 r1 b2 g2
        const __m128i p2 = _mm_unpacklo_epi16(hiLow, hiHigh);  // r2 b3 g3 r3
        const __m128i p3 = _mm_unpackhi_epi16(hiLow, hiHigh);  // b4 g4 r4 0
        const __m128i a = _mm_add_epi32(p0, p3);                                    // b g r | b1
        const __m128i x1 = _mm_shuffle_epi32(p1, _MM_SHUFFLE(3, 1, 0, 2));          // b2 g1 r1 | g2
        const __m128i x2 = _mm_shuffle_epi32(p2, _MM_SHUFFLE(3, 0, 2, 1));          // b3 g3 r2 | r3
        const __m128i rest = _mm_unpackhi_epi64(_mm_unpackhi_epi32(a, x1), _mm_unpackhi_epi32(x2, zero));  // b1 g2 r3 0
        __m128i sum = _mm_add_epi32(_mm_add_epi32(a, x1), _mm_add_epi32(x2, rest));
        sum = _mm_srai_epi32(_mm_add_epi32(sum, half), kWeightBits);
        const uint32_t bgr = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(sum, zero), zero)));
        if (x + 1 < width) {
            std::memcpy(d, &bgr, 4);
        } else {
            std::memcpy(d, &bgr, 3);
        }
    }
}
#endif

}  // namespace

void StreamResampler::ColumnPass(const uint8_t* line, uint8_t* d) const {
    const auto outWidth = static_cast<int32_t>(cols_.first.size());
    const int32_t* first = cols_.first.data();
    int32_t x = 0;
#if defined(__SSE2__)
    if (fixedTaps_ == 5) {
        FiveTapColumnsSse2(line, first, sseWeights_.data(), sseEnd_, outWidth, d);
        x = sseEnd_;
    }
#endif
    // Every output column takes at most fixedTaps_ samples: one unrolled step each, the missing taps
    // weighing 0, for the columns whose samples all lie inside the row.
    switch (fixedTaps_) {
        case 4: FixedTapColumns<4>(line, first, tapWeights_.data(), x, fixedEnd_, d); break;
        case 5: FixedTapColumns<5>(line, first, tapWeights_.data(), x, fixedEnd_, d); break;
        case 6: FixedTapColumns<6>(line, first, tapWeights_.data(), x, fixedEnd_, d); break;
        case 7: FixedTapColumns<7>(line, first, tapWeights_.data(), x, fixedEnd_, d); break;
        case 8: FixedTapColumns<8>(line, first, tapWeights_.data(), x, fixedEnd_, d); break;
        default: break;
    }
    x = std::max(x, fixedEnd_);
    d += 3 * static_cast<size_t>(x);
    for (; x < outWidth; ++x, d += 3) {
        const uint8_t* p = line + 3 * static_cast<size_t>(cols_.first[static_cast<size_t>(x)]);
        const int32_t* cw = &cols_.weights[static_cast<size_t>(cols_.offset[static_cast<size_t>(x)])];
        int32_t b = 0, g = 0, r = 0;
        for (int32_t k = 0; k < cols_.count[static_cast<size_t>(x)]; ++k, p += 3) {
            b += cw[k] * p[0];
            g += cw[k] * p[1];
            r += cw[k] * p[2];
        }
        d[0] = Settle(b);
        d[1] = Settle(g);
        d[2] = Settle(r);
    }
}

void StreamResampler::EmitRow(int32_t y) {
    // The row pass runs over whole rows as vector code: in upright order on the source rows, before
    // the column pass works on one row of the already reduced height; for swapped axes on the
    // already reduced rows, straight into the output.
    const size_t span = acc_.size();
    const int32_t first = rows_.first[static_cast<size_t>(y)];
    const int32_t* w = &rows_.weights[static_cast<size_t>(rows_.offset[static_cast<size_t>(y)])];
    SetWeightedRow(acc_.data(), ring_[static_cast<size_t>(first % window_)], w[0], span);
    for (int32_t k = 1; k < rows_.count[static_cast<size_t>(y)]; ++k)
        AddWeightedRow(acc_.data(), ring_[static_cast<size_t>((first + k) % window_)], w[k], span);
    SettleRow(line_.data(), acc_.data(), span);
    const uint8_t o = orientation_;
    if (columnsFirst_) {
        // A stored row is an upright column; along it the upright rows run down, or up when mirrored.
        const int32_t x = o == 6 || o == 7 ? out_.Width() - 1 - y : y;
        const int32_t count = out_.Height();
        const bool up = o == 7 || o == 8;
        const uint8_t* s = line_.data();
        for (int32_t i = 0; i < count; ++i, s += 3) {
            uint8_t* d = out_.Row(up ? count - 1 - i : i) + 3 * static_cast<size_t>(x);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
        return;
    }
    uint8_t* row = out_.Row(o == 3 || o == 4 ? out_.Height() - 1 - y : y);
    if (mirrored_.empty()) {
        ColumnPass(line_.data(), row);
        return;
    }
    ColumnPass(line_.data(), mirrored_.data());
    const int32_t width = out_.Width();
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* s = mirrored_.data() + 3 * static_cast<size_t>(width - 1 - x);
        row[3 * x] = s[0];
        row[3 * x + 1] = s[1];
        row[3 * x + 2] = s[2];
    }
}

Bitmap24 ResampleBitmap(const Bitmap24& src, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || src.Empty()) return Bitmap24(width, height);
    if (width == src.Width() && height == src.Height()) return src;
    StreamResampler resampler(src.Width(), src.Height(), width, height);
    for (int32_t y = 0; y < src.Height(); ++y) resampler.PushRow(src.Row(y));
    return std::move(resampler.Result());
}

}  // namespace velmor
