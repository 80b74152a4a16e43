// The Studio over a folder of 1,000 photos of 12 megapixels (bench_photos.h; made once into
// ~/.cache/velmor), measured natively on the parts that are platform-free, the same code the window
// runs:
//   BM_StudioNewProject    a new project from the folder (its picture list) and the thumbnail queue
//                          the window uses (one worker per core, the list requested bottom up so its
//                          top comes first): first_screen_s when the first screenful (kScreenful
//                          rows) has its thumbnails, all_s when all have; ui_late_ms is the most a
//                          stand-in for the window thread, waking every 10 ms meanwhile, woke late.
//                          Goals on the 2-core machine: first screen within 1 s, all within 15 s,
//                          the window answering within 100 ms throughout. Run over photos as
//                          cameras write them, with an Exif preview the thumbnails come from
//                          (camera:1), and over the same photos without one (camera:0), which are
//                          decoded at an eighth of their size.
//   BM_StudioBuild         a package of 1 GB of those photos (VELMOR_BENCH_BUILD_PHOTOS, 250 by
//                          default) built as the Studio builds it (packed and checked), against
//   BM_CopySameBytes       copying the same bytes into one file: the build should be limited by the
//                          disk, not by the builder (gb_per_s of both, and build_vs_copy).
// Counters give wall seconds; the load average at the start says how busy the shared machine was.
// VELMOR_BENCH_PHOTOS=N uses the first N photos for the new project instead of 1,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_photos.h"
#include "core/file_io.h"
#include "package/package_builder.h"
#include "package_check.h"
#include "studio/project.h"
#include "studio/thumbnail_queue.h"

namespace {

using namespace velmor;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kScreenful = 12;    // rows of the pictures list on a 720-pixel-high window at 100 %
constexpr int kThumbnailSide = 48;  // the window's thumbnail at 100 %

int EnvCount(const char* name, int fallback) {
    const char* n = std::getenv(name);
    return std::clamp(n != nullptr ? std::atoi(n) : fallback, 1, bench::kMostPhotos);
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// A folder holding links to the first count photos, so a project over it lists exactly those.
fs::path PhotoSubset(int count, bench::PhotoKind kind) {
    const fs::path photos = bench::Photos(count, kind);
    const fs::path folder = fs::temp_directory_path() / ("velmor-bench-studio-" + std::string(kind == bench::PhotoKind::Camera ? "camera-" : "plain-") +
                                                         std::to_string(count));
    if (fs::exists(folder / bench::PhotoName(count - 1))) return folder;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) fs::create_symlink(photos / bench::PhotoName(i), folder / bench::PhotoName(i));
    return folder;
}

void BM_StudioNewProject(benchmark::State& state) {
    const int count = EnvCount("VELMOR_BENCH_PHOTOS", bench::kMostPhotos);
    const bench::PhotoKind kind = state.range(0) != 0 ? bench::PhotoKind::Camera : bench::PhotoKind::Plain;
    const fs::path folder = PhotoSubset(count, kind);
    double load[1] = {0};
    getloadavg(load, 1);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Result<studio::Project> project = studio::Project::NewFromFolder(folder.string());
        if (!project) std::abort();
        const std::vector<studio::ListEntry> pictures = project->Entries(studio::MediaList::Pictures);
        if (static_cast<int>(pictures.size()) != count) std::abort();
        const double listed = Seconds(start);

        std::mutex mutex;
        std::condition_variable arrived;
        std::vector<bool> made(pictures.size(), false);
        int madeCount = 0, firstScreenMissing = std::min(kScreenful, count), failures = 0;
        double firstScreen = 0;
        std::vector<std::string> paths;
        for (const studio::ListEntry& e : pictures) paths.push_back(project->MediaPath(e.entry));
        studio::ThumbnailQueue queue(kThumbnailSide, [&](const std::string& path, studio::PictureLook look) {
            std::lock_guard<std::mutex> lock(mutex);
            const size_t i = static_cast<size_t>(std::find(paths.begin(), paths.end(), path) - paths.begin());
            if (i >= made.size() || made[i]) return;
            made[i] = true;
            ++madeCount;
            if (look.thumbnail.Empty()) ++failures;
            if (static_cast<int>(i) < kScreenful && --firstScreenMissing == 0) firstScreen = Seconds(start);
            arrived.notify_all();
        });
        // As the window asks: the last row first, so the top is made first.
        for (size_t i = paths.size(); i-- > 0;) queue.Request(paths[i]);

        // The window thread's stand-in: it wakes every 10 ms, as a window answering input does.
        double lateMs = 0;
        std::unique_lock<std::mutex> lock(mutex);
        while (madeCount < count) {
            const Clock::time_point asked = Clock::now();
            arrived.wait_for(lock, std::chrono::milliseconds(10));
            const double waited = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
            if (madeCount < count) lateMs = std::max(lateMs, waited - 10.0);
        }
        const double all = Seconds(start);
        lock.unlock();
        if (failures > 0) std::abort();
        state.counters["listed_s"] = listed;
        state.counters["first_screen_s"] = firstScreen;
        state.counters["all_s"] = all;
        state.counters["ui_late_ms"] = lateMs;
    }
    state.counters["photos"] = count;
    state.counters["load"] = load[0];
}
BENCHMARK(BM_StudioNewProject)->ArgName("camera")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

struct BuildSources {
    fs::path root;
    BuildOptions options;
    int photos = 0;
    uint64_t bytes = 0;
    ~BuildSources() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

const BuildSources& MakeBuildSources() {
    static const BuildSources s = [] {
        BuildSources r;
        const int count = r.photos = EnvCount("VELMOR_BENCH_BUILD_PHOTOS", 250);
        const fs::path photos = bench::Photos(count);
        r.root = fs::temp_directory_path() / "velmor-bench-studio-build";
        fs::remove_all(r.root);
        fs::create_directories(r.root);
        std::string settings = "[Set]\nImageInterval=5\n[Pictures]\n";
        for (int i = 0; i < count; ++i) {
            settings += bench::PhotoName(i) + "=1\n";
            r.bytes += fs::file_size(photos / bench::PhotoName(i));
        }
        if (!WriteWholeFile((r.root / "saver.ini").string(), settings)) std::abort();
        if (!WriteWholeFile((r.root / "velmor.scr").string(), std::string(64 << 10, '\0'))) std::abort();
        r.options.runtimePath = (r.root / "velmor.scr").string();
        r.options.settingsPath = (r.root / "saver.ini").string();
        r.options.mediaFolder = photos.string();
        r.options.outPath = (r.root / "photos.scr").string();
        return r;
    }();
    return s;
}

void Report(benchmark::State& state, double seconds, uint64_t bytes) {
    state.counters["wall_s"] = seconds;
    state.counters["gb_per_s"] = static_cast<double>(bytes) / 1e9 / seconds;
    state.counters["gb"] = static_cast<double>(bytes) / 1e9;
}

double copySeconds = 0;

// Copies the photos into one file in 1 MB pieces and removes it again; the seconds the copy took.
double CopyPhotos(const BuildSources& s) {
    const fs::path out = s.root / "copy.bin";
    const Clock::time_point start = Clock::now();
    UniqueFile to = OpenFileUtf8(out.string(), "wb");
    if (!to) std::abort();
    std::vector<char> buffer(1 << 20);
    for (int i = 0; i < s.photos; ++i) {
        const fs::path photo = fs::path(s.options.mediaFolder) / bench::PhotoName(i);
        UniqueFile from = OpenFileUtf8(photo.string(), "rb");
        if (!from) std::abort();
        for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), from.get())) > 0;)
            if (std::fwrite(buffer.data(), 1, got, to.get()) != got) std::abort();
    }
    if (std::fflush(to.get()) != 0) std::abort();
    to.reset();
    const double seconds = Seconds(start);
    fs::remove(out);
    return seconds;
}

void BM_CopySameBytes(benchmark::State& state) {
    const BuildSources& s = MakeBuildSources();
    // Whichever gigabyte a run writes first, copy or build, takes about twice as long as the same
    // writing does a second time (0.7 s against 0.37 s for the copy on this machine): the copy is
    // measured the second time, as warm as the build after it, which otherwise came out faster than
    // copying the same bytes.
    CopyPhotos(s);
    for (auto _ : state) {
        copySeconds = CopyPhotos(s);
        Report(state, copySeconds, s.bytes);
    }
}
BENCHMARK(BM_CopySameBytes)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_StudioBuild(benchmark::State& state) {
    const BuildSources& s = MakeBuildSources();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Result<BuildReport> packed = BuildPackage(s.options);
        if (!packed) std::abort();
        const double packSeconds = Seconds(start);
        fs::remove(s.options.outPath);
        const Clock::time_point checkedStart = Clock::now();
        Result<pack::CheckedBuild> built = pack::BuildCheckedPackage(s.options, false);
        if (!built || !built->written) std::abort();
        const double checked = Seconds(checkedStart);
        Report(state, packSeconds, s.bytes);
        state.counters["checked_build_s"] = checked;
        if (copySeconds > 0) state.counters["build_vs_copy"] = packSeconds / copySeconds;
        fs::remove(s.options.outPath);
    }
}
BENCHMARK(BM_StudioBuild)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
