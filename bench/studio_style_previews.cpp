// The Studio's Transitions tab: one whole set of previews (150 styles, 7 frames each) rendered by
// the workers the window uses (one per core), from the start to the last style handed over, at the
// cell sizes of 100 % (96 x 64) and 150 % (144 x 96). The set runs between two plain pictures, so
// only the composing is measured (reading the two project pictures comes on top, once per set).
// Counters: set_ms, the wall time of a set; frames_mb, what the window keeps of it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "studio/style_previews.h"

namespace {

using namespace velmor;

constexpr int32_t kFrames = 7;

void BM_StylePreviewSet(benchmark::State& state) {
    const auto width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
    std::mutex mutex;
    std::condition_variable done;
    int delivered = 0;
    size_t bytes = 0;
    studio::StylePreviews previews([&](uint64_t, StyleNumber, std::vector<Bitmap24> frames) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const Bitmap24& f : frames) bytes += f.ByteSize();
        if (++delivered == kStyleCount) done.notify_all();
    });
    double totalMs = 0;
    for (auto _ : state) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            delivered = 0;
            bytes = 0;
        }
        const auto start = std::chrono::steady_clock::now();
        previews.Start({}, width, height, kFrames);
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [&] { return delivered == kStyleCount; });
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["set_ms"] = totalMs / static_cast<double>(state.iterations());
    state.counters["frames_mb"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StylePreviewSet)->Args({96, 64})->Args({144, 96})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
