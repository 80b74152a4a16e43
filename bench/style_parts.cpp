// Per-frame cost of composing transitions at 1920 x 1080, as multiples of one frame copy (memcpy of
// the same 24-bit frame) measured in the same run: the "copies" counter of each benchmark. Goals:
// reveal styles <= 4 copies; expand, slide and the other stretching styles <= 10; FadeBlend <= 8;
// PivotRotate <= 25; a 2,000-rectangle region built in <= 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "display/main_thread_queue.h"
#include "display/velmor_screen.h"
#include "effects/pixel_passes.h"
#include "effects/shared_routines.h"

namespace {

using namespace velmor;

using namespace velmor::bench;

// Reports the median time of an iteration as multiples of the frame copy; the median keeps the
// other programs of a shared machine out of the figure.
class Samples {
public:
    void Add(std::chrono::steady_clock::time_point start) {
        ms_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    void Report(benchmark::State& state) {
        std::sort(ms_.begin(), ms_.end());
        if (!ms_.empty()) state.counters["copies"] = ms_[ms_.size() / 2] / CopyMs<WallMs>();
    }

private:
    std::vector<double> ms_;
};

void BM_FrameCopy(benchmark::State& state) {
    const Bitmap24 a = Picture(1);
    Bitmap24 b(kW, kH);
    Samples samples;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::memcpy(b.Data(), a.Data(), a.ByteSize());
        benchmark::DoNotOptimize(b.Data());
        samples.Add(start);
    }
    samples.Report(state);
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

// A whole composed frame of a style through the component (old picture drawn, then the style),
// cycling through the progress values of a transition at Step 4.
void BM_ComposeStyle(benchmark::State& state) {
    const TShowStyle style = static_cast<TShowStyle>(state.range(0));
    MainThreadQueue queue;
    TVelmorscreen screen(nullptr, queue);
    HoldTransition(screen, style, /*paintOld=*/true);
    int32_t p = 0;
    Samples samples;
    for (auto _ : state) {
        p = p >= 96 ? 4 : p + 4;
        auto start = std::chrono::steady_clock::now();
        screen.SetProgress(p);
        samples.Add(start);
    }
    samples.Report(state);
}
BENCHMARK(BM_ComposeStyle)
    ->ArgName("style")
    ->Arg(5)    // reveal from left
    ->Arg(53)   // reveal out from centre
    ->Arg(1)    // expand from right
    ->Arg(3)    // slide in from right
    ->Arg(9)    // expand in to middle
    ->Arg(37)   // expand from top left
    ->Arg(51)   // appear and contract to middle
    ->Unit(benchmark::kMillisecond);

void BM_FadeBlend(benchmark::State& state) {
    const Bitmap24 old = Picture(1), next = Picture(99);
    Bitmap24 screen = old;
    int32_t p = 0;
    Samples samples;
    for (auto _ : state) {
        p = (p + 7) % 100;
        auto start = std::chrono::steady_clock::now();
        FadeBlend(screen, next, p);
        samples.Add(start);
    }
    samples.Report(state);
}
BENCHMARK(BM_FadeBlend)->Unit(benchmark::kMillisecond);

void BM_PivotRotate(benchmark::State& state) {
    const Bitmap24 old = Picture(1), next = Picture(99);
    Bitmap24 screen = old;
    const int32_t fixed = static_cast<int32_t>(state.range(0));
    int32_t p = 0;
    Samples samples;
    for (auto _ : state) {
        p = fixed >= 0 ? fixed : (p + 7) % 100;
        auto start = std::chrono::steady_clock::now();
        PivotRotate(screen, next, -1, PivotAngle(p), -1);
        samples.Add(start);
    }
    samples.Report(state);
}
// -1: the progress values of a whole transition in turn; 10, 50, 90: one angle.
BENCHMARK(BM_PivotRotate)->ArgName("progress")->Arg(-1)->Arg(10)->Arg(50)->Arg(90)->Unit(benchmark::kMillisecond);

// Building the many-rectangle regions of the random styles: random squares at progress 50 give
// about 2,000 overlapping squares at this size, bars about 220 strips.
void BM_RandomSquaresRegion(benchmark::State& state) {
    Samples samples;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RandomSquaresRegion(kW, kH, 50));
        samples.Add(start);
    }
    samples.Report(state);
}
BENCHMARK(BM_RandomSquaresRegion)->Unit(benchmark::kMillisecond);

void BM_BarsRegion(benchmark::State& state) {
    Samples samples;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BarsRegion(kW, kH, 2 * 960, 2 * 540, 4, 4, 85));
        samples.Add(start);
    }
    samples.Report(state);
}
BENCHMARK(BM_BarsRegion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
