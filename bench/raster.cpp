// The raster layer's costs per 1920 x 1080 frame, to be read as ratios to BM_FrameCopy (one memcpy
// of the frame) from the same run: a region of 2,000 rectangles should build in at most 2 copies,
// a reveal through it draw in at most 4, and a stretching copy take at most 10.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster/stretch.h"

namespace velmor {
namespace {

constexpr int32_t kW = 1920;
constexpr int32_t kH = 1080;

Bitmap24 Picture() {
    Bitmap24 b(kW, kH);
    for (int32_t y = 0; y < kH; ++y) {
        uint8_t* row = b.Row(y);
        for (size_t i = 0; i < 3 * static_cast<size_t>(kW); ++i) row[i] = static_cast<uint8_t>(i * 7 + y);
    }
    return b;
}

// 2,000 squares of a random-squares frame: cells of a grid, each square twice the cell and so
// overlapping its neighbours, scattered over the whole picture.
std::vector<Rect> ScatteredSquares() {
    const int32_t d = kH / 50 + 5;
    std::mt19937 engine(1);
    std::vector<Rect> rects;
    while (rects.size() < 2000) {
        int32_t x = static_cast<int32_t>(engine() % (kW / d)) * d;
        int32_t y = static_cast<int32_t>(engine() % (kH / d)) * d;
        rects.push_back(Rect{x - d, y - d, x + d, y + d});
    }
    return rects;
}

// A grid of 2,016 tiles with narrow gaps, nine tenths of the picture: 2,016 rectangles after banding.
std::vector<Rect> Tiles() {
    std::vector<Rect> tiles;
    for (int32_t row = 0; row < 42; ++row)
        for (int32_t col = 0; col < 48; ++col) tiles.push_back(Rect{col * 40, row * 25, col * 40 + 38, row * 25 + 24});
    return tiles;
}

void BM_FrameCopy(benchmark::State& state) {
    Bitmap24 src = Picture(), dst(kW, kH);
    for (auto _ : state) {
        std::memcpy(dst.Data(), src.Data(), src.ByteSize());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopy);

// An expanding style near its end: the picture enlarged by a quarter beyond every edge.
void BM_StretchEnlargeClipped(benchmark::State& state) {
    Bitmap24 src = Picture(), dst(kW, kH);
    for (auto _ : state) {
        StretchCopy(dst, -kW / 8, -kH / 8, kW + kW / 4, kH + kH / 4, src, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StretchEnlargeClipped);

// The same through a clip region of 2,016 tiles.
void BM_StretchEnlargeThroughRegion(benchmark::State& state) {
    Bitmap24 src = Picture(), dst(kW, kH);
    Region clip = Region::FromRects(Tiles());
    for (auto _ : state) {
        StretchCopy(dst, -kW / 8, -kH / 8, kW + kW / 4, kH + kH / 4, src, 0, 0, kW, kH, &clip);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StretchEnlargeThroughRegion);

// An unroll: half the picture enlarged into a mirrored destination.
void BM_StretchMirrored(benchmark::State& state) {
    Bitmap24 src = Picture(), dst(kW, kH);
    for (auto _ : state) {
        StretchCopy(dst, kW - 1, 0, -kW, kH, src, 0, 0, kW / 2, kH);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StretchMirrored);

// An expand style: the whole picture squeezed into three quarters of the width.
void BM_StretchShrink(benchmark::State& state) {
    Bitmap24 src = Picture(), dst(kW, kH);
    for (auto _ : state) {
        StretchCopy(dst, kW / 4, 0, kW - kW / 4, kH, src, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StretchShrink);

// A push style: the frame moved a quarter to the right over itself.
void BM_SelfCopyPush(benchmark::State& state) {
    Bitmap24 frame = Picture();
    for (auto _ : state) {
        StretchCopy(frame, kW / 4, 0, kW, kH, frame, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SelfCopyPush);

void BM_FromRects2000(benchmark::State& state) {
    std::vector<Rect> rects = ScatteredSquares();
    for (auto _ : state) benchmark::DoNotOptimize(Region::FromRects(rects));
}
BENCHMARK(BM_FromRects2000);

// Bars: 2,000 thin rows, each its own band.
void BM_FromRects2000Bars(benchmark::State& state) {
    std::vector<Rect> rects;
    for (int32_t i = 0; i < 2000; ++i) rects.push_back(Rect{(i * 37) % kW / 2, i / 2, kW - (i * 53) % kW / 3, i / 2 + 1});
    for (auto _ : state) benchmark::DoNotOptimize(Region::FromRects(rects));
}
BENCHMARK(BM_FromRects2000Bars);

// A reveal: the whole new picture drawn through the 2,016 tiles.
void BM_DrawThroughRegion2000(benchmark::State& state) {
    Bitmap24 src = Picture(), dst(kW, kH);
    Region clip = Region::FromRects(Tiles());
    state.counters["rectangles"] = static_cast<double>(clip.Rects().size());
    for (auto _ : state) {
        DrawBitmap(dst, 0, 0, src, &clip);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawThroughRegion2000);

void BM_RoundRectScreen(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Region::RoundRect(0, 0, kW, kH, kW, kH));
}
BENCHMARK(BM_RoundRectScreen);

// A diagonal reveal's polygon of screen size, one band per scan line.
void BM_PolygonScreen(benchmark::State& state) {
    const std::vector<Point> corners{{0, 0}, {kW * 3 / 4, 0}, {kW, kH / 3}, {kW / 4, kH}, {0, kH}};
    for (auto _ : state) benchmark::DoNotOptimize(Region::Polygon(corners));
}
BENCHMARK(BM_PolygonScreen);

// A criss-cross frame: bars exclusive-or'ed with scattered squares.
void BM_CombineXor(benchmark::State& state) {
    std::vector<Rect> bars;
    for (int32_t y = 0; y < kH; y += 10) bars.push_back(Rect{0, y, kW * 2 / 3, y + 5});
    for (int32_t x = 0; x < kW; x += 10) bars.push_back(Rect{x, kH / 3, x + 5, kH});
    Region a = Region::FromRects(bars);
    Region b = Region::FromRects(ScatteredSquares());
    for (auto _ : state) benchmark::DoNotOptimize(Region::Combine(a, b, RegionOp::Xor));
}
BENCHMARK(BM_CombineXor);

}  // namespace
}  // namespace velmor

BENCHMARK_MAIN();
