// What the frame benchmarks share: the 1920 x 1080 test pictures, the clock they time with, and
// the frame copy every "copies" counter is a multiple of. Header-only: each bench/*.cpp is a
// program of its own.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/main_thread_queue.h"
#include "display/transition_display.h"
#include "raster/bitmap24.h"

namespace velmor::bench {

constexpr int32_t kW = 1920;
constexpr int32_t kH = 1080;

// A full-size picture whose bytes all differ from their neighbours; the salt tells pictures apart.
inline Bitmap24 Picture(uint8_t salt) {
    Bitmap24 b(kW, kH);
    for (int32_t y = 0; y < kH; ++y) {
        uint8_t* row = b.Row(y);
        for (int32_t x = 0; x < kW * 3; ++x) row[x] = static_cast<uint8_t>(x * 7 + y * 3 + salt);
    }
    return b;
}

// Processor time of the calling thread, in milliseconds: other programs on a busy machine do not count.
inline double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The median thread time of one frame copy, measured once per run: every counter in copies is
// divided by it.
inline double CopyMs() {
    static const double ms = [] {
        const Bitmap24 a = Picture(1);
        Bitmap24 b(kW, kH);
        std::vector<double> t;
        for (int i = 0; i < 300; ++i) {
            const double start = ThreadMs();
            std::memcpy(b.Data(), a.Data(), a.ByteSize());
            benchmark::DoNotOptimize(b.Data());
            t.push_back(ThreadMs() - start);
        }
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    }();
    return ms;
}

// Sets the "copies" counter from the thread time of all iterations: their mean over one frame copy.
inline void ReportCopies(benchmark::State& state, double totalMs) {
    state.counters["copies"] = totalMs / static_cast<double>(state.iterations()) / CopyMs();
}

// The frame copy itself as a benchmark timed by thread time: near 1 copy when the figures are steady.
inline void TimeFrameCopies(benchmark::State& state) {
    const Bitmap24 a = Picture(1);
    Bitmap24 b(kW, kH);
    double total = 0;
    for (auto _ : state) {
        const double start = ThreadMs();
        std::memcpy(b.Data(), a.Data(), a.ByteSize());
        benchmark::DoNotOptimize(b.Data());
        total += ThreadMs() - start;
    }
    ReportCopies(state, total);
}

// Holds the component in the middle of a transition from Picture(1) to Picture(99) in the given
// style, so that every SetProgress composes one frame. paintOld paints the old picture first, as a
// shown frame would be before the transition starts.
inline void HoldTransition(TransitionDisplay& screen, StyleNumber style, bool paintOld) {
    screen.SetThreaded(false);
    screen.SetStyle(0);
    screen.SetBounds(0, 0, kW, kH);
    screen.SetPicture(Picture(1));
    screen.StartTransition();
    if (paintOld) screen.HandlePaint();
    screen.SetManual(true);
    screen.SetPicture(Picture(99));
    screen.StartTransition();
    screen.SetStyle(style);
}

// Whole frames of the style state.range(0), cycling through the progress values of a transition at
// Step 4 (4, 8, ..., 96), reported in copies.
inline void TimeStyleFrames(benchmark::State& state, bool paintOld) {
    const StyleNumber style = static_cast<StyleNumber>(state.range(0));
    MainThreadQueue queue;
    TransitionDisplay screen(nullptr, queue);
    HoldTransition(screen, style, paintOld);
    int32_t p = 0;
    double total = 0;
    for (auto _ : state) {
        p = p >= 96 ? 4 : p + 4;
        const double start = ThreadMs();
        screen.SetProgress(p);
        total += ThreadMs() - start;
    }
    ReportCopies(state, total);
}

}  // namespace velmor::bench
