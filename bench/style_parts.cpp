// The costliest parts of a style's frame on their own at 1920 x 1080, as multiples of one frame copy
// (the "copies" counter, thread processor time as in style_frames.cpp): the pixel passes of fade and
// pivot, and the building of the regions with the most pieces. Goals: FadeBlend <= 8; PivotRotate
// <= 25; a 2,000-rectangle region built in <= 2.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "effects/bar_styles.h"
#include "effects/curved_styles.h"
#include "effects/pixel_passes.h"
#include "effects/shared_routines.h"

namespace {

using namespace velmor;
using namespace velmor::bench;

void BM_FrameCopy(benchmark::State& state) { TimeFrameCopies(state); }
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

// Times one call of `part` per iteration, given the iteration's number, in copies.
template <typename Part>
void TimeParts(benchmark::State& state, Part part) {
    double total = 0;
    int32_t i = 0;
    for (auto _ : state) {
        const double start = ThreadMs();
        part(i++);
        total += ThreadMs() - start;
    }
    ReportCopies(state, total);
}

void BM_FadeBlend(benchmark::State& state) {
    const Bitmap24 next = Picture(99);
    Bitmap24 screen = Picture(1);
    TimeParts(state, [&](int32_t i) { FadeBlend(screen, next, (7 * i) % 100); });
}
BENCHMARK(BM_FadeBlend)->Unit(benchmark::kMillisecond);

void BM_PivotRotate(benchmark::State& state) {
    const Bitmap24 next = Picture(99);
    Bitmap24 screen = Picture(1);
    const int32_t fixed = static_cast<int32_t>(state.range(0));
    TimeParts(state, [&](int32_t i) { PivotRotate(screen, next, -1, PivotAngle(fixed >= 0 ? fixed : (7 * i) % 100), -1); });
}
// -1: the progress values of a whole transition in turn; 10, 50, 90: one angle.
BENCHMARK(BM_PivotRotate)->ArgName("progress")->Arg(-1)->Arg(10)->Arg(50)->Arg(90)->Unit(benchmark::kMillisecond);

// Random squares at progress 50 give about 2,000 overlapping squares at this size, bars about 220
// strips.
void BM_RandomSquaresRegion(benchmark::State& state) {
    TimeParts(state, [](int32_t) { benchmark::DoNotOptimize(RandomSquaresRegion(kW, kH, 50)); });
}
BENCHMARK(BM_RandomSquaresRegion)->Unit(benchmark::kMillisecond);

void BM_BarsRegion(benchmark::State& state) {
    TimeParts(state, [](int32_t) { benchmark::DoNotOptimize(BarsRegion(kW, kH, 2 * 960, 2 * 540, 4, 4, 85)); });
}
BENCHMARK(BM_BarsRegion)->Unit(benchmark::kMillisecond);

// A style's whole region: the rounded rectangle with the largest corner ellipse (style 83), its
// exclusive-or with the screen (85), and the criss-cross intersection (99).
void BM_BuildRegion(benchmark::State& state) {
    const StyleNumber style = static_cast<StyleNumber>(state.range(0));
    const StyleMetrics m = EffectMetrics(Rect{0, 0, kW, kH}, 4, 60);
    TimeParts(state, [&](int32_t) {
        if (style == 99)
            benchmark::DoNotOptimize(BarStyleRegion(style, m.W, m.H, m.X, m.Y, m.S));
        else
            benchmark::DoNotOptimize(CurvedStyleRegion(style, m.W, m.H, m.X, m.Y));
    });
}
BENCHMARK(BM_BuildRegion)->ArgName("style")->Arg(83)->Arg(85)->Arg(99)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
