// velmor-pack over a camera's worth of photos: 500 JPEGs of 12 megapixels (4000 x 3000, about 4 MB
// each) made once into ~/.cache/velmor/bench-photos and reused, then
//   BM_Pack          packing them into a package (what `velmor-pack build` does before its check),
//   BM_CheckPackage  `velmor-pack check my.scr` on that package,
//   BM_CheckSources  `velmor-pack check --settings saver.ini`: packing into a temporary package and
//                    checking it.
// Each runs once (a run reads 2 GB); the counters give wall seconds, the process's processor
// seconds (every thread) and the load average when it started: the build machines are shared, so
// the wall time alone says as much about the neighbours as about the checker. The goal for
// BM_CheckPackage is under 10 s of wall time on a 2-core machine.
// VELMOR_BENCH_PHOTOS=N uses the first N photos instead of 500.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/file_io.h"
#include "package/package_builder.h"
#include "package_check.h"
#include "bench/bench_photos.h"

namespace {

using namespace velmor;
namespace fs = std::filesystem;

constexpr int kPhotos = 500;

int PhotoCount() {
    const char* n = std::getenv("VELMOR_BENCH_PHOTOS");
    const int count = n != nullptr ? std::atoi(n) : kPhotos;
    return std::clamp(count, 1, kPhotos);
}

using bench::PhotoName;

const fs::path& Photos() {
    static const fs::path folder = bench::Photos(kPhotos);
    return folder;
}

struct Sources {
    fs::path root;  // settings file, runtime, and the packages made from them
    BuildOptions options;
    ~Sources() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

const Sources& MakeSources() {
    static const Sources s = [] {
        Sources r;
        r.root = fs::temp_directory_path() / "velmor-bench-check";
        fs::remove_all(r.root);
        fs::create_directories(r.root);
        std::string settings = "[Set]\nImageInterval=5\n[Pictures]\n";
        for (int i = 0; i < PhotoCount(); ++i) settings += PhotoName(i) + "=1\n";
        if (!WriteWholeFile((r.root / "saver.ini").string(), settings)) std::abort();
        if (!WriteWholeFile((r.root / "velmor.scr").string(), std::string(64 << 10, '\0'))) std::abort();
        r.options.runtimePath = (r.root / "velmor.scr").string();
        r.options.settingsPath = (r.root / "saver.ini").string();
        r.options.mediaFolder = Photos().string();
        r.options.outPath = (r.root / "photos.scr").string();
        r.options.leaveOutMissingMedia = true;
        return r;
    }();
    return s;
}

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs one timed pass of `run` and sets the counters.
template <typename Run>
void Measure(benchmark::State& state, Run&& run) {
    double load[1] = {0};
    getloadavg(load, 1);
    for (auto _ : state) {
        const double cpu0 = ProcessSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        run();
        state.counters["wall_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        state.counters["cpu_s"] = ProcessSeconds() - cpu0;
    }
    state.counters["photos"] = PhotoCount();
    state.counters["load"] = load[0];
}

void BM_Pack(benchmark::State& state) {
    const Sources& s = MakeSources();
    Measure(state, [&] {
        if (!BuildPackage(s.options)) std::abort();
    });
}
BENCHMARK(BM_Pack)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_CheckPackage(benchmark::State& state) {
    const Sources& s = MakeSources();
    if (!fs::exists(s.options.outPath) && !BuildPackage(s.options)) std::abort();
    Measure(state, [&] {
        Result<pack::CheckReport> r = pack::CheckPackage(s.options.outPath);
        if (!r || !r->findings.empty() || r->pictures != PhotoCount()) std::abort();
    });
}
BENCHMARK(BM_CheckPackage)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_CheckSources(benchmark::State& state) {
    const Sources& s = MakeSources();
    Measure(state, [&] {
        Result<pack::CheckReport> r = pack::CheckSources(s.options);
        if (!r || !r->findings.empty() || r->pictures != PhotoCount()) std::abort();
    });
}
BENCHMARK(BM_CheckSources)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
