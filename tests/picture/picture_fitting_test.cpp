#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/random.h"
#include "picture/fitting.h"

namespace velmor {
namespace {

struct FitSizeCase {
    int32_t w, h, width, height;
    PictureSize expected;
};

TEST(ScaleToFitSize, FollowsTheExtendedPrecisionArithmetic) {
    const FitSizeCase cases[] = {
        // height limits; 1600 / double(1200 / 720) is just below 960 in a 64-bit mantissa
        {1600, 1200, 1280, 720, {959, 720}},
        // width limits; 400 / (1600 / 1280) is exactly 320
        {1600, 400, 1280, 720, {1280, 320}},
        // SizeMode 2 on a smaller picture: the same division as the first row
        {800, 600, 1280, 720, {959, 720}},
        // equal ratios are not "greater": the height limits and the width comes out whole
        {1600, 1200, 1280, 960, {1280, 960}},
        // the benchmark's picture on a full-HD screen
        {4000, 3000, 1920, 1080, {1440, 1080}},
        // a thin strip: the other side cuts to 0
        {10000, 1, 100, 100, {100, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleToFitSize(c.w, c.h, c.width, c.height), c.expected) << c.w << "x" << c.h << " on " << c.width
                                                                           << "x" << c.height;
}

TEST(ExtendedQuotient, CutsWhereTheDoubleWouldRoundUp) {
    EXPECT_EQ(ExtendedQuotient(1600, 1200, 720), 959);
    // In double precision the same division gives exactly 960.
    EXPECT_EQ(static_cast<int64_t>(1600.0 / (1200.0 / 720.0)), 960);
    EXPECT_EQ(ExtendedQuotient(400, 1600, 1280), 320);
    EXPECT_EQ(ExtendedQuotient(1, 2147483647, 1), 0);
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && !defined(_WIN32)
// Where the compiler's long double is the x87 extended type (native Linux builds, where threads run
// with 64-bit precision), the integer emulation must agree with the hardware on every input.
TEST(ExtendedQuotient, AgreesWithX87ExtendedPrecision) {
    RandomGenerator g(12345);
    for (int i = 0; i < 200000; ++i) {
        // Sizes of real pictures and screens, plus the occasional extreme.
        int32_t limit = (i % 10 == 0) ? 2147483647 : 20000;
        int32_t a = 1 + g.Next(limit - 1), b = 1 + g.Next(limit - 1), c = 1 + g.Next(limit - 1);
        volatile double ratio = static_cast<double>(b) / static_cast<double>(c);
        long double q = static_cast<long double>(a) / static_cast<long double>(ratio);
        ASSERT_EQ(ExtendedQuotient(a, b, c), static_cast<int64_t>(q)) << a << " / (" << b << " / " << c << ")";
    }
}
#endif

struct FitCase {
    const char* name;
    int32_t w, h;
    uint8_t sizeMode;
    bool changed;
    PictureSize size;
};

TEST(FitPicture, SizesBySizeMode) {
    const FitCase cases[] = {
        {"mode 0 shrinks a larger picture", 1600, 1200, 0, true, {959, 720}},
        {"mode 0 leaves a smaller picture", 800, 600, 0, false, {800, 600}},
        {"mode 0: one side too large is enough", 1300, 100, 0, true, {1280, 98}},
        {"mode 2 enlarges a smaller picture", 800, 600, 2, true, {959, 720}},
        {"mode 1 cuts to the control", 2000, 500, 1, true, {1280, 720}},
        {"mode 1 leaves a smaller picture", 640, 480, 1, false, {640, 480}},
        {"other modes do not fit", 1300, 800, 7, false, {1300, 800}},
    };
    for (const auto& c : cases) {
        Bitmap24 picture(c.w, c.h);
        Bitmap24 out;
        Result<bool> r = FitPicture(picture, c.sizeMode, 1280, 720, 0, out);
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(*r, c.changed) << c.name;
        const Bitmap24& result = *r ? out : picture;
        EXPECT_EQ((PictureSize{result.Width(), result.Height()}), c.size) << c.name;
    }
}

TEST(FitPicture, ModeOneCutsTheMiddleAndCentresTheRest) {
    // 2000 x 500 on 1280 x 720: columns 360 .. 1639 of the picture, at y = 110 on a Color field.
    Bitmap24 picture(2000, 500);
    for (int32_t x = 0; x < 2000; ++x) picture.FillRect({x, 0, x + 1, 500}, MakeColorRef(x & 0xFF, x >> 8, 9));
    const ColorRef color = MakeColorRef(1, 2, 3);
    Bitmap24 out;
    ASSERT_TRUE(*FitPicture(picture, 1, 1280, 720, color, out));
    EXPECT_EQ(out.Pixel(0, 109), color);
    EXPECT_EQ(out.Pixel(0, 110), picture.Pixel(360, 0));
    EXPECT_EQ(out.Pixel(1279, 609), picture.Pixel(1639, 0));
    EXPECT_EQ(out.Pixel(1279, 610), color);
}

TEST(FitPicture, AControlWithoutAreaIsAnError) {
    Bitmap24 picture(10, 10), out;
    EXPECT_FALSE(FitPicture(picture, 0, 0, 100, 0, out).ok());
    EXPECT_FALSE(FitPicture(picture, 2, 100, 0, 0, out).ok());
}

TEST(ResampleBitmap, AveragesAreasWhenShrinking) {
    // A one-pixel checkerboard halves to an even grey; a flat field stays flat at any ratio.
    Bitmap24 checker(8, 6);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) checker.SetPixel(x, y, ((x + y) & 1) ? 0xFFFFFF : 0);
    Bitmap24 half = ResampleBitmap(checker, 4, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(half.Pixel(x, y), MakeColorRef(128, 128, 128));

    Bitmap24 flat(97, 61);
    flat.Fill(MakeColorRef(10, 200, 77));
    Bitmap24 small = ResampleBitmap(flat, 13, 8);
    Bitmap24 big = ResampleBitmap(flat, 150, 101);
    Bitmap24 expectSmall(13, 8), expectBig(150, 101);
    expectSmall.Fill(MakeColorRef(10, 200, 77));
    expectBig.Fill(MakeColorRef(10, 200, 77));
    EXPECT_EQ(small, expectSmall);
    EXPECT_EQ(big, expectBig);
}

TEST(ResampleBitmap, ThirdsCountByCoverage) {
    // 3 columns to 2: the middle source column is split evenly between the two outputs.
    Bitmap24 src(3, 1);
    src.SetPixel(0, 0, MakeColorRef(0, 0, 0));
    src.SetPixel(1, 0, MakeColorRef(90, 90, 90));
    src.SetPixel(2, 0, MakeColorRef(180, 180, 180));
    Bitmap24 out = ResampleBitmap(src, 2, 1);
    EXPECT_EQ(out.Pixel(0, 0), MakeColorRef(30, 30, 30));    // (0 * 1 + 90 * 0.5) / 1.5
    EXPECT_EQ(out.Pixel(1, 0), MakeColorRef(150, 150, 150));  // (90 * 0.5 + 180 * 1) / 1.5
}

TEST(ResampleBitmap, InterpolatesWhenGrowing) {
    Bitmap24 src(2, 1);
    src.SetPixel(0, 0, 0);
    src.SetPixel(1, 0, MakeColorRef(200, 200, 200));
    Bitmap24 out = ResampleBitmap(src, 4, 1);
    // Output centres fall at -0.25, 0.25, 0.75, 1.25 source pixels; the ends hold the edge values.
    EXPECT_EQ(out.Pixel(0, 0), MakeColorRef(0, 0, 0));
    EXPECT_EQ(out.Pixel(1, 0), MakeColorRef(50, 50, 50));
    EXPECT_EQ(out.Pixel(2, 0), MakeColorRef(150, 150, 150));
    EXPECT_EQ(out.Pixel(3, 0), MakeColorRef(200, 200, 200));
}

}  // namespace
}  // namespace velmor

namespace velmor {
namespace {

// The resampling written the plain way: per axis, each output's share of every source sample in
// 1/16384, rounded, the residue on the largest share; rows first, each pass rounded to a byte.
std::vector<std::vector<std::pair<int32_t, int32_t>>> PlainShares(int32_t src, int32_t dst) {
    std::vector<std::vector<std::pair<int32_t, int32_t>>> shares(static_cast<size_t>(dst));
    for (int32_t i = 0; i < dst; ++i) {
        std::vector<std::pair<int32_t, int64_t>> exact;  // source sample, numerator over total
        int64_t total = 0;
        if (dst <= src) {
            for (int32_t j = 0; j < src; ++j) {
                const int64_t lo = std::max<int64_t>(int64_t{i} * src, int64_t{j} * dst);
                const int64_t hi = std::min<int64_t>(int64_t{i + 1} * src, int64_t{j + 1} * dst);
                if (hi > lo) exact.push_back({j, hi - lo});
            }
            total = src;
        } else {
            const double centre = ((2.0 * i + 1) * src - dst) / (2.0 * dst);
            int32_t j = static_cast<int32_t>(std::floor(centre));
            int64_t frac = (2 * int64_t{i} + 1) * src - dst - int64_t{j} * 2 * dst;
            if (j < 0) j = 0, frac = 0;
            if (j >= src - 1) j = src - 1, frac = 0;
            exact.push_back({j, 2 * int64_t{dst} - frac});
            if (frac != 0) exact.push_back({j + 1, frac});
            total = 2 * int64_t{dst};
        }
        int32_t sum = 0;
        size_t largest = 0;
        for (size_t k = 0; k < exact.size(); ++k) {
            const int32_t w = static_cast<int32_t>((exact[k].second * 16384 + total / 2) / total);
            shares[static_cast<size_t>(i)].push_back({exact[k].first, w});
            sum += w;
            if (w > shares[static_cast<size_t>(i)][largest].second) largest = k;
        }
        shares[static_cast<size_t>(i)][largest].second += 16384 - sum;
    }
    return shares;
}

Bitmap24 PlainResample(const Bitmap24& src, int32_t width, int32_t height) {
    const auto rows = PlainShares(src.Height(), height);
    const auto cols = PlainShares(src.Width(), width);
    Bitmap24 out(width, height);
    std::vector<uint8_t> line(static_cast<size_t>(src.Width()) * 3);
    for (int32_t y = 0; y < height; ++y) {
        for (size_t i = 0; i < line.size(); ++i) {
            int32_t acc = 0;
            for (auto [j, w] : rows[static_cast<size_t>(y)]) acc += w * src.Row(j)[i];
            line[i] = static_cast<uint8_t>((acc + 8192) >> 14);
        }
        for (int32_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                int32_t acc = 0;
                for (auto [j, w] : cols[static_cast<size_t>(x)]) acc += w * line[3 * static_cast<size_t>(j) + c];
                out.Row(y)[3 * x + c] = static_cast<uint8_t>((acc + 8192) >> 14);
            }
    }
    return out;
}

TEST(ResampleBitmap, EveryColumnStepGivesThePlainSums) {
    // Widths whose outputs take up to 4, 5, 6 to 8 and more samples each, so every step of the
    // column pass runs, up to the right edge where the steps that read ahead give way.
    Bitmap24 noise(301, 7);
    uint32_t seed = 12345;
    for (int32_t y = 0; y < noise.Height(); ++y)
        for (int32_t x = 0; x < noise.Width() * 3; ++x) {
            seed = seed * 1103515245u + 12345u;
            noise.Row(y)[x] = static_cast<uint8_t>(seed >> 24);
        }
    for (int32_t width : {300, 151, 100, 81, 75, 61, 60, 50, 43, 38, 30, 7, 1, 450})
        EXPECT_EQ(ResampleBitmap(noise, width, 5), PlainResample(noise, width, 5)) << width;
}

}  // namespace
}  // namespace velmor
