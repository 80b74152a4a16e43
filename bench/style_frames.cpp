// Per-frame cost of the styles at 1920 x 1080, family by family, as multiples of one frame copy
// (memcpy of the same 24-bit frame) measured in the same run: the "copies" counter. A frame is the
// whole composed frame through the component (old picture drawn, region built, new picture drawn),
// cycling through the steps of a Step 4 transition. Times are the thread's processor time, so other
// programs on a busy machine do not count against a style. Goals: reveal styles <= 4 copies; expand,
// slide and the other stretching styles (rolls, build-ups, quarters) <= 10; the region styles
// (curved, bars, shreds, speckles, squares, triangles, sweeps, turning shapes, blinds, grids) <= 8,
// region building included; push <= 6; fade <= 8; pivot <= 25.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

namespace {

using namespace velmor::bench;

void BM_FrameCopy(benchmark::State& state) { TimeFrameCopies(state); }
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

// One composed frame of a style through the component, p = 4, 8, ..., 96 in turn.
void BM_ComposeStyle(benchmark::State& state) { TimeStyleFrames(state, /*paintOld=*/true); }

void Styles(benchmark::internal::Benchmark* b, std::initializer_list<int> styles) {
    for (int s : styles) b->Arg(s);
}

void Rectangles(benchmark::internal::Benchmark* b) {
    // Reveal from left and out from centre; expand from right, slide in from right, expand in to
    // middle, expand from top left, appear and contract to middle.
    Styles(b, {5, 53, 1, 3, 9, 37, 51});
}
void UnrollAndQuarters(benchmark::internal::Benchmark* b) { Styles(b, {14, 15, 16, 17, 31, 32, 33, 34, 55, 56, 57}); }
void Curved(benchmark::internal::Benchmark* b) { Styles(b, {58, 59, 69, 70, 80, 81, 82, 83, 84, 85}); }
void Bars(benchmark::internal::Benchmark* b) {
    Styles(b, {60, 61, 62, 63, 64, 71, 72, 73, 74, 75});
    for (int s = 86; s <= 99; ++s) b->Arg(s);
}
void ShredsAndSpeckles(benchmark::internal::Benchmark* b) {
    // Shred from right, out from middle, from bottom and right (rows and columns), from and to the
    // centre; speckle from right (thousands of cells) and from bottom; random squares (up to 4,800).
    Styles(b, {65, 67, 100, 108, 109, 123, 125, 127});
}
void DiagonalAndTurning(benchmark::internal::Benchmark* b) {
    // Diagonal reveal, diagonal sweep (two triangles), starburst (four), triangle grid (a hundred),
    // sweep clockwise, rotational rectangle and star.
    Styles(b, {110, 114, 116, 117, 143, 149, 150});
}
void FadeAndPivot(benchmark::internal::Benchmark* b) { Styles(b, {118, 119, 122}); }
void PushAndBlinds(benchmark::internal::Benchmark* b) {
    // Push right, push and squeeze right, push down, push and squeeze down; blinds vertically and
    // horizontally, uneven blind from left, rectangular shred, rectangle bands and blinds.
    Styles(b, {128, 130, 132, 134, 136, 137, 138, 142, 145, 147});
}

BENCHMARK(BM_ComposeStyle)->Name("Rectangles")->ArgName("style")->Apply(Rectangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeStyle)->Name("UnrollAndQuarters")->ArgName("style")->Apply(UnrollAndQuarters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeStyle)->Name("Curved")->ArgName("style")->Apply(Curved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeStyle)->Name("Bars")->ArgName("style")->Apply(Bars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeStyle)->Name("ShredsAndSpeckles")->ArgName("style")->Apply(ShredsAndSpeckles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeStyle)->Name("DiagonalAndTurning")->ArgName("style")->Apply(DiagonalAndTurning)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeStyle)->Name("FadeAndPivot")->ArgName("style")->Apply(FadeAndPivot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeStyle)->Name("PushAndBlinds")->ArgName("style")->Apply(PushAndBlinds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
