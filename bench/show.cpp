// The show's whole picture change at 1920 x 1080, as the show driver runs it: the next picture is
// loaded from a PNG file and prepared, then a rectangle style ("Expand from right") is run to its
// end, every frame composed, painted and presented onto a memory bitmap. Goals: at speed 1 (Step
// 10, Delay 1) the transition is shown in full in under 100 ms ("transition_ms"); at the default
// speed (Step 4, Delay 30) no frame's work takes longer than its Delay ("max_frame_ms" against
// "delay_ms"). Figures are medians over the iterations; the *_cpu_ms figures count only this
// thread's processor time, so the other programs of a shared machine stay out of them.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "core/ini_store.h"
#include "core/startup_state.h"
#include "display/main_thread_queue.h"
#include "picture/codecs.h"
#include "settings/saver_setting.h"
#include "show/show_driver.h"

namespace {

using namespace velmor;
using Clock = std::chrono::steady_clock;

constexpr int32_t kW = 1920;
constexpr int32_t kH = 1080;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// This thread's processor time in milliseconds.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The parent window as a memory bitmap: every presented frame is copied into it.
class MemoryHost : public ScreenHost {
public:
    void InvalidateParent(const Rect&) override { pending_ = true; }
    void UpdateParent() override {
        if (pending_ && screen != nullptr) {
            pending_ = false;
            screen->HandlePaint();
        }
    }
    void Present(const Bitmap24& buffer, Point origin, bool, ColorRef) override {
        if (target.Width() != buffer.Width() || target.Height() != buffer.Height())
            target = Bitmap24(buffer.Width(), buffer.Height());
        (void)origin;
        std::copy(buffer.Data(), buffer.Data() + buffer.ByteSize(), target.Data());
    }
    TransitionDisplay* screen = nullptr;
    Bitmap24 target;

private:
    bool pending_ = false;
};

class HandTimer : public ShowTimer {
public:
    void SetInterval(uint32_t ms) override { interval_ = ms; }
    uint32_t Interval() const override { return interval_; }
    void SetEnabled(bool on) override { enabled_ = on; }
    bool Enabled() const override { return enabled_; }
    void SetOnTimer(std::function<void()>) override {}

private:
    uint32_t interval_ = 0;
    bool enabled_ = false;
};

class HandTimers : public ShowTimerFactory {
public:
    std::unique_ptr<MusicTimer> CreateTimer() override { return std::make_unique<HandTimer>(); }
};

// Two full-size pictures on disk and the settings of a show that alternates them.
class ShowBench {
public:
    explicit ShowBench(int32_t speed) {
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmor-bench-show-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        std::vector<std::string> list;
        for (uint8_t salt : {11, 97}) {
            Bitmap24 b(kW, kH);
            for (int32_t y = 0; y < kH; ++y) {
                uint8_t* row = b.Row(y);
                for (int32_t x = 0; x < kW * 3; ++x) row[x] = static_cast<uint8_t>((x / 3 + y) / 8 * salt);
            }
            const std::string path = (folder_ / ("picture" + std::to_string(salt) + ".png")).string();
            SavePng(path, b);
            list.push_back("(File) " + path);
        }
        SaverSettings s;
        s.PictureList = list;
        s.ImageSequence = 0;
        s.EffectSpeed2 = speed;
        s.EffectSet = ParseEffectList("1,");
        s.Position = 0;
        state_.setting = s;

        ShowOwner owner;
        owner.host = &host_;
        owner.dispatcher = &dispatcher_;
        owner.timers = &timers_;
        owner.clientWidth = kW;
        owner.clientHeight = kH;
        driver_ = std::make_unique<ShowDriver>(owner, false, state_);
        host_.screen = &driver_->Display();
        driver_->Display().SetThreaded(false);
    }
    ~ShowBench() {
        driver_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    ShowDriver& Driver() { return *driver_; }
    MemoryHost& Host() { return host_; }

private:
    std::filesystem::path folder_;
    MemoryHost host_;
    MainThreadQueue dispatcher_;
    HandTimers timers_;
    SaverState state_;  // the screensaver the driver shows; outlives the driver
    std::unique_ptr<ShowDriver> driver_;
};

// Speed 1: load and prepare, then the whole transition as the show runs it (Delay waits included).
void BM_ShowCycleSpeed1(benchmark::State& state) {
    ShowBench bench(1);
    std::vector<double> load, transition, loadCpu, transitionCpu;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double c0 = CpuMs();
        bench.Driver().LoadNextPicture();
        const auto t1 = Clock::now();
        const double c1 = CpuMs();
        bench.Driver().BeginTransition();
        const auto t2 = Clock::now();
        const double c2 = CpuMs();
        load.push_back(Ms(t0, t1));
        transition.push_back(Ms(t1, t2));
        loadCpu.push_back(c1 - c0);
        transitionCpu.push_back(c2 - c1);
        if (bench.Driver().Display().Busy()) state.SkipWithError("transition did not finish");
    }
    state.counters["load_ms"] = Median(load);
    state.counters["transition_ms"] = Median(transition);
    state.counters["load_cpu_ms"] = Median(loadCpu);
    state.counters["transition_cpu_ms"] = Median(transitionCpu);
    state.counters["frames"] = 100.0 / bench.Driver().Display().Step();
}
BENCHMARK(BM_ShowCycleSpeed1)->Unit(benchmark::kMillisecond)->Iterations(20);

// Default speed: the work of each frame (compose, paint, present), against the Delay it must fit.
void BM_ShowFramesDefaultSpeed(benchmark::State& state) {
    ShowBench bench(3);
    TransitionDisplay& d = bench.Driver().Display();
    std::vector<double> worst, worstCpu;
    for (auto _ : state) {
        bench.Driver().LoadNextPicture();
        d.SetManual(true);  // the benchmark steps the frames itself, without the Delay waits
        bench.Driver().BeginTransition();
        double slowest = 0;
        double slowestCpu = 0;
        for (int p = d.Step(); p <= 100 + d.Step() - 1; p += d.Step()) {
            const auto t0 = Clock::now();
            const double c0 = CpuMs();
            d.SetProgress(std::min(p, 100));
            bench.Host().UpdateParent();
            slowest = std::max(slowest, Ms(t0, Clock::now()));
            slowestCpu = std::max(slowestCpu, CpuMs() - c0);
        }
        worstCpu.push_back(slowestCpu);
        d.StopTransition();
        d.SetManual(false);
        worst.push_back(slowest);
    }
    state.counters["max_frame_ms"] = Median(worst);
    state.counters["max_frame_cpu_ms"] = Median(worstCpu);
    state.counters["delay_ms"] = d.Delay();
}
BENCHMARK(BM_ShowFramesDefaultSpeed)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
