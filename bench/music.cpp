// Decoding speed of the decoder library against Debian's mpg123 ("mpg123 -t": decode, no output)
// on the same file. mpegdll.dll itself runs only under Windows, so this measures its decode core
// (mpegdll/mpeg_decoder.cpp, the loop the playing thread runs, without the output) natively.
// The file: 60 s of stereo 44.1 kHz at 128 kbit/s made with sox and lame when they are installed,
// otherwise the short test file of tests/data/music.
// Counters: audio_x = seconds of audio decoded per second of wall time; cli_over_library = how many
// times longer mpg123 takes than the library for the same file, by wall time and by processor time
// (cpu_cli_over_library: the child's user+system time against this process's; above 1 the library
// is faster; the command's figures include starting the process, a few milliseconds). On a busy
// machine the processor-time ratio is the one to read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include "mpegdll/mpeg_decoder.h"

namespace {

class StdioSource : public mpegdll::ByteSource {
public:
    explicit StdioSource(std::FILE* f) : f_(f) {}
    ~StdioSource() override { std::fclose(f_); }
    bool Read(void* buffer, size_t size, size_t& got) override {
        got = std::fread(buffer, 1, size, f_);
        return !std::ferror(f_);
    }
    int64_t Seek(int64_t offset, int whence) override {
        if (fseeko(f_, static_cast<off_t>(offset), whence) != 0) return -1;
        return ftello(f_);
    }
    bool Seekable() const override { return true; }
    bool Rewind() override { return Seek(0, SEEK_SET) == 0; }

private:
    std::FILE* f_;
};

struct BenchFile {
    std::string path;
    std::string folder;  // made for the run; removed at exit
    ~BenchFile() {
        if (!folder.empty()) {
            std::remove(path.c_str());
            std::remove((folder + "/source.wav").c_str());
            rmdir(folder.c_str());
        }
    }
};

const BenchFile& TheFile() {
    static BenchFile file = [] {
        BenchFile f;
        char folder[] = "/tmp/velmor-bench-music-XXXXXX";
        if (mkdtemp(folder) != nullptr && std::system("command -v sox >/dev/null && command -v lame >/dev/null") == 0) {
            const std::string dir = folder;
            const std::string make = "sox -n -r 44100 -c 2 -b 16 '" + dir + "/source.wav' synth 60 sine 200-2000 sine 300-900 vol 0.5"
                                     " && lame --quiet -b 128 '" + dir + "/source.wav' '" + dir + "/long.mp3'";
            f.folder = dir;
            if (std::system(make.c_str()) == 0) {
                f.path = dir + "/long.mp3";
                return f;
            }
        }
        const std::string source = __FILE__;
        f.path = source.substr(0, source.find_last_of('/')) + "/../tests/data/music/tone-stereo.mp3";
        return f;
    }();
    return file;
}

double g_librarySeconds = 0;     // one decode of the file by the library, wall time
double g_libraryCpuSeconds = 0;  // the same, processor time

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ChildrenCpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

// Decodes the whole file; returns the sample frames and their rate.
int64_t DecodeOnce(int32_t& rate) {
    std::FILE* f = std::fopen(TheFile().path.c_str(), "rb");
    if (f == nullptr) return -1;
    mpegdll::MpegDecoder decoder;
    if (decoder.Open(std::make_unique<StdioSource>(f)) != mpegdll::kOk) return -1;
    rate = decoder.Rate();
    std::vector<int16_t> samples(static_cast<size_t>(rate / 4) * decoder.Channels());
    int64_t frames = 0;
    for (;;) {
        mpegdll::DecoderCode code = mpegdll::kOk;
        const size_t n = decoder.Decode(samples.data(), samples.size() / decoder.Channels(), code);
        if (n == 0 || code != mpegdll::kOk) break;
        frames += static_cast<int64_t>(n);
        benchmark::DoNotOptimize(samples.data());
    }
    return frames;
}

void BM_LibraryDecode(benchmark::State& state) {
    int64_t frames = 0;
    int32_t rate = 0;
    TheFile();  // made before the clock starts
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frames = DecodeOnce(rate);
        if (frames <= 0) {
            state.SkipWithError("the test file cannot be decoded");
            return;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_librarySeconds = seconds / static_cast<double>(state.iterations());
    g_libraryCpuSeconds = (ProcessCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["audio_x"] = static_cast<double>(frames) / rate / g_librarySeconds;
}
BENCHMARK(BM_LibraryDecode)->Unit(benchmark::kMillisecond);

void BM_Mpg123Command(benchmark::State& state) {
    if (std::system("command -v mpg123 >/dev/null") != 0) {
        state.SkipWithError("mpg123 is not installed");
        return;
    }
    const std::string command = "mpg123 -q -t '" + TheFile().path + "'";  // made before the clock starts
    const double cpuStart = ChildrenCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("mpg123 failed");
            return;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    const double cpu = (ChildrenCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
    if (g_librarySeconds > 0) state.counters["cli_over_library"] = seconds / g_librarySeconds;
    if (g_libraryCpuSeconds > 0) state.counters["cpu_cli_over_library"] = cpu / g_libraryCpuSeconds;
}
BENCHMARK(BM_Mpg123Command)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
