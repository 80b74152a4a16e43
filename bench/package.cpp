// Start-up of a packaged screensaver: locate the package, unpack the tail archive, open the settings
// file and load the five media lists (resource entries extracted). Only the tail and the resource
// entries are copied out at start, so a package holding ~100 MB of pictures must start as fast as
// one holding none. BM_StartUpRatio reports both times and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/startup_state.h"
#include "package/media_lists.h"
#include "package/package_builder.h"
#include "package/package_files.h"
#include "package/package_locator.h"
#include "package/package_state.h"
#include "package/work_folder.h"

namespace {

using namespace velmor;
namespace fs = std::filesystem;

constexpr int kPictures = 100;
constexpr size_t kPictureBytes = 1 << 20;

struct Packages {
    std::string root;
    std::string big;    // ~100 MB of stored pictures
    std::string empty;  // the same settings without pictures
    // The packages take ~200 MB of the temporary folder; they go when the program ends.
    ~Packages() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

void WriteFile(const std::string& path, const std::string& data) {
    UniqueFile f = OpenFileUtf8(path, "wb");
    if (!f || std::fwrite(data.data(), 1, data.size(), f.get()) != data.size()) std::abort();
}

std::string Noise(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>('a' + gen() % 26);
    return s;
}

const Packages& MakePackages() {
    static const Packages p = [] {
        Packages r;
        r.root = (fs::temp_directory_path() / "velmor-bench-package").string() + "/";
        fs::remove_all(r.root);
        fs::create_directories(r.root + "media");
        fs::create_directories(r.root + "temp");
        WriteFile(r.root + "runtime.scr", Noise(2 << 20, 1));
        std::string settings = "[Set]\nImageSequence=2\n[Pictures]\n";
        std::string picture = Noise(kPictureBytes, 2);
        for (int i = 0; i < kPictures; ++i) {
            std::string name = "picture" + std::to_string(i) + ".jpg";
            picture[0] = static_cast<char>('a' + i % 26);
            WriteFile(r.root + "media/" + name, picture);
            settings += name + "=1\n";
        }
        settings += "(Resource) banner.jpg=1\n[Music]\nsong.mp3=1\n";
        WriteFile(r.root + "media/banner.jpg", Noise(20000, 3));
        WriteFile(r.root + "media/song.mp3", Noise(50000, 4));
        WriteFile(r.root + "big.ini", settings);
        WriteFile(r.root + "empty.ini", "[Set]\nImageSequence=2\n[Pictures]\n(Resource) banner.jpg=1\n");
        BuildOptions o;
        o.runtimePath = r.root + "runtime.scr";
        o.mediaFolder = r.root + "media";
        o.store = true;
        o.settingsPath = r.root + "big.ini";
        o.outPath = r.big = r.root + "big.scr";
        if (!BuildPackage(o)) std::abort();
        o.settingsPath = r.root + "empty.ini";
        o.outPath = r.empty = r.root + "empty.scr";
        if (!BuildPackage(o)) std::abort();
        SetInstanceMutexOwner(true);
        return r;
    }();
    return p;
}

// One start: the package steps of the start sequence and the media part of the load.
void StartOnce(const std::string& root, const std::string& program) {
    PackageState package;
    PrepareWorkFolder(package.startup, root + "temp", root + "system");
    EmptyWorkFolder(package.startup);
    package.startup.programPath = program;
    LocatePackage(package);
    if (!package.startup.packageFound) std::abort();
    package.settingsFile.Open(ToFsPath(package.startup.settingsPath).u8string());
    std::vector<std::string> lists[5];
    const char* sections[] = {"Pictures", "Music", "Flash", "Video", "Web"};
    for (int i = 0; i < 5; ++i) LoadMediaList(package, sections[i], lists[i]);
    ShuffleList(lists[0]);
    benchmark::DoNotOptimize(lists);
}

void BM_StartUp(benchmark::State& state) {
    const Packages& p = MakePackages();
    const std::string& program = state.range(0) ? p.big : p.empty;
    for (auto _ : state) StartOnce(p.root, program);
    state.SetLabel(state.range(0) ? "100 MB of pictures" : "no pictures");
}
BENCHMARK(BM_StartUp)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_StartUpRatio(benchmark::State& state) {
    const Packages& p = MakePackages();
    double bigSeconds = 0, emptySeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        StartOnce(p.root, p.big);
        auto t1 = std::chrono::steady_clock::now();
        StartOnce(p.root, p.empty);
        auto t2 = std::chrono::steady_clock::now();
        bigSeconds += std::chrono::duration<double>(t1 - t0).count();
        emptySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ms_100MB"] = bigSeconds / n * 1e3;
    state.counters["ms_empty"] = emptySeconds / n * 1e3;
    state.counters["ratio"] = emptySeconds > 0 ? bigSeconds / emptySeconds : 0;
}
BENCHMARK(BM_StartUpRatio)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
