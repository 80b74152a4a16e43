// Three monitors of 3840 x 2160, each running its own transition at the fastest speed (Step 10,
// Delay 1) at the same time, as the show runs them when each monitor has its own show: three
// transition components on one user-interface thread, each frame composed (on the component's
// worker, or, for comparison, in the user-interface thread's step), then painted into the
// component's paint buffer and presented onto a memory bitmap of the monitor. For every frame of
// every monitor the time since that monitor's previous frame is taken and set against the Delay:
// "frame_ms_median" and "frame_ms_max" over all frames of the three monitors, "late_frames" the
// frames that came later than the Delay, "delay_ms" the Delay itself. Arguments: on_worker 1
// composes on the workers (what the show does), 0 in the user-interface thread (what one
// monitor's show does); style 5 "Expand from right", a built-in rectangle style, or 130, a table
// style; monitors 3, or 1 for the pace one monitor alone gets. The times are wall-clock times per
// iteration's whole transitions, so a busy machine makes them worse, never better; the CPU column
// is the user-interface thread's own time, which composing on the workers takes off it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "display/main_thread_queue.h"
#include "display/transition_display.h"
#include "show/show_driver.h"

namespace {

using namespace velmor;
using Clock = std::chrono::steady_clock;

constexpr int32_t kW = 3840;
constexpr int32_t kH = 2160;

// A monitor's window as a memory bitmap: every presented frame is copied into it.
class MonitorHost : public ScreenHost {
public:
    void InvalidateParent(const Rect&) override { pending_ = true; }
    void UpdateParent() override {
        if (pending_ && screen != nullptr) {
            pending_ = false;
            screen->HandlePaint();
        }
    }
    void Present(const Bitmap24& buffer, Point, bool, ColorRef) override {
        if (target.Width() != buffer.Width() || target.Height() != buffer.Height())
            target = Bitmap24(buffer.Width(), buffer.Height());
        std::copy(buffer.Data(), buffer.Data() + buffer.ByteSize(), target.Data());
    }
    TransitionDisplay* screen = nullptr;
    Bitmap24 target;

private:
    bool pending_ = false;
};

Bitmap24 Picture(uint8_t salt) {
    Bitmap24 b(kW, kH);
    for (int32_t y = 0; y < kH; ++y) {
        uint8_t* row = b.Row(y);
        for (int32_t x = 0; x < kW * 3; ++x) row[x] = static_cast<uint8_t>(x * 7 + y * 3 + salt);
    }
    return b;
}

void ThreeMonitorTransitions(benchmark::State& state) {
    const bool onWorker = state.range(0) != 0;
    const auto style = static_cast<StyleNumber>(state.range(1));
    const auto kMonitors = static_cast<int>(state.range(2));
    TransitionPace pace{};
    PaceOfSpeed(1, pace);
    MainThreadQueue queue;
    std::vector<std::unique_ptr<MonitorHost>> hosts;
    std::vector<std::unique_ptr<TransitionDisplay>> monitors;
    std::vector<Bitmap24> pictures;
    for (int m = 0; m < kMonitors; ++m) {
        hosts.push_back(std::make_unique<MonitorHost>());
        monitors.push_back(std::make_unique<TransitionDisplay>(hosts.back().get(), queue));
        TransitionDisplay& d = *monitors.back();
        hosts.back()->screen = &d;
        d.SetBounds(0, 0, kW, kH);
        d.SetColor(0);
        d.SetStep(pace.step);
        d.SetDelay(pace.delay);
        d.SetStyle(style);
        d.SetComposeOnWorker(onWorker);
        pictures.push_back(Picture(static_cast<uint8_t>(m * 40)));
        pictures.push_back(Picture(static_cast<uint8_t>(m * 40 + 20)));
    }
    std::vector<double> frames;
    int64_t late = 0;
    int64_t run = 0;
    for (auto _ : state) {
        std::vector<Clock::time_point> last(kMonitors);
        const Clock::time_point start = Clock::now();
        for (int m = 0; m < kMonitors; ++m) {
            TransitionDisplay& d = *monitors[static_cast<size_t>(m)];
            d.OnProgress = [&, m](TransitionDisplay&) {
                const Clock::time_point now = Clock::now();
                const double ms = std::chrono::duration<double, std::milli>(now - last[static_cast<size_t>(m)]).count();
                frames.push_back(ms);
                if (ms > pace.delay) ++late;
                last[static_cast<size_t>(m)] = now;
            };
            d.SetPicture(pictures[static_cast<size_t>(m * 2 + run % 2)]);
            last[static_cast<size_t>(m)] = Clock::now();
            d.StartTransition();
        }
        queue.ServeUntil([&] {
            for (auto& d : monitors)
                if (d->Busy()) return false;
            return true;
        });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ++run;
    }
    std::sort(frames.begin(), frames.end());
    state.counters["frame_ms_median"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["frame_ms_max"] = frames.empty() ? 0 : frames.back();
    state.counters["late_frames"] = static_cast<double>(late);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["delay_ms"] = pace.delay;
}

BENCHMARK(ThreeMonitorTransitions)
    ->ArgNames({"on_worker", "style", "monitors"})
    ->Args({1, 5, 1})
    ->Args({1, 5, 3})
    ->Args({0, 5, 3})
    ->Args({1, 130, 1})
    ->Args({1, 130, 3})
    ->Args({0, 130, 3})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
