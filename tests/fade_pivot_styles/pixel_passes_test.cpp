#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "effects/pixel_passes.h"

namespace velmor {
namespace {

TEST(FadeBlend, TruncatesEachProductSeparately) {
    struct Case {
        int32_t p;
        uint8_t old, picture, expected;
    };
    const Case cases[] = {
        {50, 255, 0, 127},   // 127.5 truncated
        {50, 1, 1, 0},       // 0.5 + 0.5, each truncated
        {99, 200, 100, 101}, // 1 percent of the old frame: 2 + 99
        {0, 200, 100, 200},  // the old frame
        {100, 200, 100, 100},// the new picture
    };
    for (const Case& c : cases) {
        // Wide enough for the vector path and a scalar tail.
        Bitmap24 screen(23, 2), picture(23, 2);
        screen.Fill(MakeColorRef(c.old, c.old, c.old));
        picture.Fill(MakeColorRef(c.picture, c.picture, c.picture));
        FadeBlend(screen, picture, c.p);
        for (int32_t x = 0; x < 23; ++x) ASSERT_EQ(RedOf(screen.Pixel(x, 1)), c.expected) << "p" << c.p << " x" << x;
    }
}

// Every pair of bytes at every progress, against the plain formula.
TEST(FadeBlend, MatchesTheFormulaForEveryByteAndProgress) {
    Bitmap24 old(256, 86), picture(256, 86);  // 86 rows x 3 bytes cover all 256 values per column
    for (int32_t y = 0; y < 86; ++y) {
        for (int32_t x = 0; x < 256; ++x) {
            uint8_t* o = old.Row(y) + 3 * x;
            uint8_t* n = picture.Row(y) + 3 * x;
            for (int c = 0; c < 3; ++c) {
                o[c] = static_cast<uint8_t>(x);
                n[c] = static_cast<uint8_t>(std::min(255, y * 3 + c));
            }
        }
    }
    for (int32_t p = 0; p <= 100; ++p) {
        Bitmap24 screen = old;
        FadeBlend(screen, picture, p);
        for (int32_t y = 0; y < 86; ++y) {
            for (int32_t x = 0; x < 256 * 3; ++x) {
                const int s = old.Row(y)[x], n = picture.Row(y)[x];
                ASSERT_EQ(screen.Row(y)[x], s * (100 - p) / 100 + n * p / 100) << "p" << p << " s" << s << " n" << n;
            }
        }
    }
}

// The rounding of every turned pixel and every turned or swept shape's corner.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Case {
        long double v;
        int32_t rounded;
    };
    const Case cases[] = {
        {0.5L, 0},     // half below an even: down
        {1.5L, 2},     // half below an odd: up
        {2.5L, 2},     //
        {-0.5L, 0},    // negative halves alike
        {-1.5L, -2},   //
        {2.4999L, 2},  // not a half: nearest
        {-2.6L, -3},   //
        {99.8L, 100},  //
        // Outside 32 bits the turned position lies outside every picture.
        {2147483647.4L, 2147483647},           // the largest that fits
        {2147483647.5L, INT32_MIN},            // a half that rounds to 2^31
        {-2147483648.5L, INT32_MIN},           // rounds to -2^31, which fits
        {1e12L, INT32_MIN},                    //
        {-1e12L, INT32_MIN},                   //
        {std::numeric_limits<long double>::quiet_NaN(), INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.v), c.rounded) << static_cast<double>(c.v);
}

TEST(PivotRotate, WorkedPixelAtAnEighthTurn) {
    // 8 x 6, style 119 at progress 50: the screen pixel (3, 2) shows the picture pixel (0, 4).
    Bitmap24 picture(8, 6);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) picture.SetPixel(x, y, MakeColorRef(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9));
    Bitmap24 screen(8, 6);
    screen.Fill(0xFFFFFF);
    PivotRotate(screen, picture, -1, PivotAngle(50), -1);
    EXPECT_EQ(screen.Pixel(3, 2), MakeColorRef(0, 4, 9));
}

TEST(PivotRotate, QuarterTurnLeavesTheOldFrameAndNoTurnShowsThePicture) {
    Bitmap24 picture(40, 30);
    picture.Fill(0x0000FF);
    struct Pivot {
        int32_t x, y;
    };
    const Pivot pivots[] = {{-1, -1}, {-1, 30}, {40, -1}, {40, 30}};  // styles 119..122
    for (const Pivot& pv : pivots) {
        Bitmap24 screen(40, 30);
        screen.Fill(0x00FF00);
        const Bitmap24 old = screen;
        PivotRotate(screen, picture, pv.x, PivotAngle(0), pv.y);
        EXPECT_EQ(screen, old) << pv.x << "," << pv.y;
        PivotRotate(screen, picture, pv.x, PivotAngle(100), pv.y);
        EXPECT_EQ(screen, picture) << pv.x << "," << pv.y;
    }
}

TEST(PivotRotate, SineAndCosineAreAccurate) {
    for (int p = 0; p <= 100; ++p) {
        long double s, c;
        ExtendedSinCos(PivotAngle(p), s, c);
        EXPECT_NEAR(static_cast<double>(s), std::sin(static_cast<double>(PivotAngle(p))), 1e-15) << p;
        EXPECT_NEAR(static_cast<double>(c), std::cos(static_cast<double>(PivotAngle(p))), 1e-15) << p;
    }
    long double s, c;
    ExtendedSinCos(-7.0L, s, c);
    EXPECT_NEAR(static_cast<double>(s), std::sin(-7.0), 1e-15);
    EXPECT_NEAR(static_cast<double>(c), std::cos(-7.0), 1e-15);
}

// The stepped source positions against the plain per-pixel sums, every pixel. The angles of a
// sixth and a third of a half turn put a cosine or sine within 1e-19 of one half, so whole lines of
// pixels lie on rounding ties (ties to even decides them) whenever the pivot's row or column is on
// the screen; pivots inside the picture make sure it is. Screens larger and smaller than the
// picture, one-pixel bitmaps and row lengths that leave padding are all here.
TEST(PivotRotate, StepsMatchThePerPixelSumsOnEveryPixel) {
    constexpr long double kPi = 3.14159265358979323846264338327950288L;
    struct Size {
        int32_t pw, ph, sw, sh;
    };
    const Size sizes[] = {
        {1, 1, 1, 1},        // a single pixel
        {7, 5, 7, 5},        // rows padded to 4 bytes
        {97, 61, 97, 61},    // the golden frames' size
        {61, 97, 80, 50},    // portrait picture, screen wider and shorter
        {300, 200, 250, 230},// more than one tile each way
        {640, 3, 640, 3},    // long thin rows: the steps add up over many columns
    };
    const long double angles[] = {
        PivotAngle(0), PivotAngle(1), PivotAngle(13), PivotAngle(50), PivotAngle(77), PivotAngle(99), PivotAngle(100),
        kPi / 3, kPi / 6, -kPi / 3, 2 * kPi / 3, 4 * kPi / 3, -5 * kPi / 6,  // cosine or sine next to +-1/2
        kPi, -kPi / 2, 0.001L, 7.0L, -100.25L,
    };
    for (const Size& z : sizes) {
        Bitmap24 picture(z.pw, z.ph), old(z.sw, z.sh);
        for (int32_t y = 0; y < z.ph; ++y)
            for (int32_t x = 0; x < z.pw; ++x)
                picture.SetPixel(x, y, MakeColorRef(static_cast<uint8_t>(x * 3 + 1), static_cast<uint8_t>(y * 5 + 2),
                                                    static_cast<uint8_t>((x * 7) ^ (y * 11))));
        for (int32_t y = 0; y < z.sh; ++y)
            for (int32_t x = 0; x < z.sw; ++x) old.SetPixel(x, y, MakeColorRef(0, 0, static_cast<uint8_t>(x + y)));
        const struct {
            int32_t x, y;
        } pivots[] = {
            {-1, -1}, {-1, z.ph}, {z.pw, -1}, {z.pw, z.ph},  // the four styles
            {z.pw / 2, z.ph / 3}, {0, z.ph - 1}, {-37, 5},     // inside and beside the picture
        };
        for (const auto& pv : pivots) {
            for (const long double a : angles) {
                Bitmap24 fast = old, plain = old;
                PivotRotate(fast, picture, pv.x, a, pv.y);
                PivotRotatePerPixel(plain, picture, pv.x, a, pv.y);
                for (int32_t y = 0; y < z.sh; ++y)
                    for (int32_t x = 0; x < z.sw; ++x)
                        ASSERT_EQ(fast.Pixel(x, y), plain.Pixel(x, y))
                            << z.pw << "x" << z.ph << " on " << z.sw << "x" << z.sh << " pivot (" << pv.x << ", " << pv.y
                            << ") angle " << static_cast<double>(a) << " at (" << x << ", " << y << ")";
            }
        }
    }
}

uint64_t Fnv1a(const Bitmap24& b) {
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width() * 3; ++x) h = (h ^ b.Row(y)[x]) * 1099511628211ull;
    return h;
}

// Golden frames: the same bits on every target (this test also runs in the Windows build). Had the
// run-time library's sine or a double-precision x87 mode slipped in, pixels on rounding edges
// would move and the hashes would change. Regenerate with --gtest_also_run_disabled_tests and the
// PrintGolden test below, after reviewing why they changed.
struct GoldenPivot {
    int32_t px, py, p;
    uint64_t hash;
};
const GoldenPivot kGoldenPivots[] = {
    {-1, -1, 1, 0xff4acefb4e787b45ull},
    {-1, -1, 50, 0xc5c9c42c372d2519ull},
    {-1, 61, 33, 0x7e29d7a9f7b63938ull},
    {97, -1, 77, 0x16d8db1ac7411af3ull},
    {97, 61, 99, 0xcff20ac8326f7941ull},
};

Bitmap24 GoldenFrame(const GoldenPivot& g) {
    Bitmap24 picture(97, 61), screen(97, 61);
    for (int32_t y = 0; y < 61; ++y)
        for (int32_t x = 0; x < 97; ++x) {
            picture.SetPixel(x, y, MakeColorRef(static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 4), static_cast<uint8_t>(x ^ y)));
            screen.SetPixel(x, y, MakeColorRef(1, 2, 3));
        }
    PivotRotate(screen, picture, g.px, PivotAngle(g.p), g.py);
    return screen;
}

TEST(PivotRotate, GoldenFramesAreTheSameOnEveryTarget) {
    for (const GoldenPivot& g : kGoldenPivots)
        EXPECT_EQ(Fnv1a(GoldenFrame(g)), g.hash) << "pivot (" << g.px << ", " << g.py << ") p" << g.p;
}

TEST(PivotRotate, DISABLED_PrintGolden) {
    for (const GoldenPivot& g : kGoldenPivots)
        printf("    {%d, %d, %d, 0x%016llxull},\n", g.px, g.py, g.p, static_cast<unsigned long long>(Fnv1a(GoldenFrame(g))));
}

}  // namespace
}  // namespace velmor
