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
#include "tests/support/jpeg_writer.h"

namespace {

using namespace velmor;
namespace fs = std::filesystem;

constexpr int kPhotos = 500;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

int PhotoCount() {
    const char* n = std::getenv("VELMOR_BENCH_PHOTOS");
    const int count = n != nullptr ? std::atoi(n) : kPhotos;
    return std::clamp(count, 1, kPhotos);
}

fs::path PhotoFolder() {
    const char* home = std::getenv("HOME");
    const fs::path base = home != nullptr && *home != '\0' ? fs::path(home) / ".cache" : fs::temp_directory_path();
    return base / "velmor" / "bench-photos";
}

std::string PhotoName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "photo-%03d.jpg", i);
    return name;
}

// A photo-like picture at quality 92: gradients and waves that differ from photo to photo, and the
// grain of a camera's sensor, which is what makes a real photo's file 3 to 5 MB. The waves come from
// tables per row and column, so making 500 of them takes minutes, not a quarter of an hour.
std::string MakePhoto(int seed) {
    std::vector<double> colWave(kWidth), colDiag(kWidth), colDiagC(kWidth), rowWave(kHeight), rowDiag(kHeight),
        rowDiagC(kHeight);
    const double shift = seed * 37.0;
    for (int x = 0; x < kWidth; ++x) {
        colWave[x] = std::sin((x + shift) / (80.0 + seed % 40));
        colDiag[x] = std::sin(x / 211.0);
        colDiagC[x] = std::cos(x / 211.0);
    }
    for (int y = 0; y < kHeight; ++y) {
        rowWave[y] = 40.0 * std::cos((y + shift) / (110.0 + seed % 50));
        rowDiag[y] = std::sin((y + shift) / 211.0);
        rowDiagC[y] = std::cos((y + shift) / 211.0);
    }
    uint32_t noise = 2654435761u * static_cast<uint32_t>(seed + 1);
    JpegWriting w;
    w.width = kWidth;
    w.height = kHeight;
    w.quality = 92;
    return WriteJpeg(w, [&](int y, unsigned char* row) {
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 134775813u + 1u;
            const int grain = static_cast<int>(noise >> 27) - 16;
            const double wave = colWave[x] * rowWave[y];
            const double diag = colDiag[x] * rowDiagC[y] + colDiagC[x] * rowDiag[y];  // sin((x + y) / 211)
            const int r = static_cast<int>(x * 200.0 / kWidth + wave) + grain;
            const int g = static_cast<int>(y * 180.0 / kHeight - wave) + grain / 2 + 30;
            const int b = static_cast<int>(128 + 60 * diag) + grain;
            row[3 * x] = static_cast<unsigned char>(std::clamp(r, 0, 255));
            row[3 * x + 1] = static_cast<unsigned char>(std::clamp(g, 0, 255));
            row[3 * x + 2] = static_cast<unsigned char>(std::clamp(b, 0, 255));
        }
    });
}

// The photos in the cache folder, made where missing (on every core); each is written under a
// temporary name and renamed, so an interrupted run leaves no half photo behind.
const fs::path& Photos() {
    static const fs::path folder = [] {
        const fs::path f = PhotoFolder();
        fs::create_directories(f);
        std::atomic<int> next{0};
        auto work = [&] {
            for (int i = next++; i < kPhotos; i = next++) {
                const fs::path path = f / PhotoName(i);
                std::error_code ec;
                if (fs::file_size(path, ec) > 0 && !ec) continue;
                const std::string photo = MakePhoto(i);
                const fs::path part = path.string() + ".part";
                if (!WriteWholeFile(part.string(), photo)) std::abort();
                fs::rename(part, path);
            }
        };
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) workers.emplace_back(work);
        for (std::thread& t : workers) t.join();
        return f;
    }();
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
