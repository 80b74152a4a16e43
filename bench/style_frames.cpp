// Per-frame cost of the unroll, build-up, quarter, curved, bar and criss-cross styles at 1920 x 1080,
// as multiples of one frame copy (memcpy of the same 24-bit frame) measured in the same run: the
// "copies" counter. Times are the thread's CPU time, so other work on a shared machine does not
// count against a style. A frame is the whole composed frame through the component (old picture drawn,
// region built, new picture drawn), cycling through the steps of a Step 4 transition. Goals: the
// stretching styles (rolls, build-ups, quarters) <= 10 copies; the rounded-rectangle, bar and
// criss-cross styles <= 8, region building included.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "display/main_thread_queue.h"
#include "display/velmor_screen.h"
#include "effects/bar_styles.h"
#include "effects/curved_styles.h"

namespace {

using namespace velmor;

using namespace velmor::bench;

void BM_FrameCopy(benchmark::State& state) { TimeFrameCopies(state); }
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

// One composed frame of a style through the component, p = 4, 8, ..., 96 in turn.
void BM_ComposeStyle(benchmark::State& state) { TimeStyleFrames(state, /*paintOld=*/false); }

void StretchingStyles(benchmark::internal::Benchmark* b) {
    for (int s : {14, 15, 16, 17, 31, 32, 33, 34, 55, 56, 57}) b->Arg(s);
}
void RegionStyles(benchmark::internal::Benchmark* b) {
    for (int s : {58, 59, 69, 70, 80, 81, 82, 83, 84, 85}) b->Arg(s);
    for (int s : {60, 61, 62, 63, 64, 71, 72, 73, 74, 75}) b->Arg(s);
    for (int s = 86; s <= 99; ++s) b->Arg(s);
}
BENCHMARK(BM_ComposeStyle)->Name("Stretching")->ArgName("style")->Apply(StretchingStyles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeStyle)->Name("Region")->ArgName("style")->Apply(RegionStyles)->Unit(benchmark::kMillisecond);

// Region building alone, the costliest cases: the rounded rectangle with the largest corner
// ellipse (style 83), its exclusive-or with the screen (85), and the criss-cross intersection (99).
void BM_BuildRegion(benchmark::State& state) {
    const TShowStyle style = static_cast<TShowStyle>(state.range(0));
    const TEffectMetrics m = EffectMetrics(Rect{0, 0, kW, kH}, 4, 60);
    double total = 0;
    for (auto _ : state) {
        const double start = ThreadMs();
        if (style == 99)
            benchmark::DoNotOptimize(BarStyleRegion(style, m.W, m.H, m.X, m.Y, m.S));
        else
            benchmark::DoNotOptimize(CurvedStyleRegion(style, m.W, m.H, m.X, m.Y));
        total += ThreadMs() - start;
    }
    ReportCopies(state, total);
}
BENCHMARK(BM_BuildRegion)->ArgName("style")->Arg(83)->Arg(85)->Arg(99)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
