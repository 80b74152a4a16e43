// Picture loading: a 4000 x 3000 JPEG loaded and prepared for a 1920 x 1080 screen (LoadPicture:
// decode, fit by area averaging to 1440 x 1080, predecessor copy), next to a plain libjpeg decode of
// the same file with djpeg's defaults (accurate integer DCT, fancy upsampling, RGB rows), which
// stands in for djpeg inside the same run.
// Counter of BM_LoadVersusDecode: added = (load and prepare) / (plain decode) - 1, from the fastest
// of 12 interleaved pairs in process CPU time. The build machines are shared: wall time mostly
// measures the neighbours, and interleaving lets both sides meet the same load. The goal is at most
// 0.5. Every load follows a warm-up load, so first-touch page faults do not decide the figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/file_io.h"
#include "display/main_thread_queue.h"
#include "picture/fitting.h"
#include "display/velmor_screen.h"

namespace {

using namespace velmor;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A photo-like picture: smooth gradients, a few waves and a little grain, so the file and its
// decode cost look like a camera's (about 2 bits a pixel at quality 90).
std::string EncodeTestJpeg() {
    std::vector<unsigned char> row(kWidth * 3);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    uint32_t noise = 1;
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 134775813u + 1u;
            const int grain = static_cast<int>(noise >> 28) - 8;
            const double wave = 40.0 * std::sin(x / 97.0) * std::cos(y / 131.0);
            const int r = static_cast<int>(x * 200.0 / kWidth + wave) + grain;
            const int g = static_cast<int>(y * 180.0 / kHeight - wave) + grain + 30;
            const int b = static_cast<int>(128 + 60 * std::sin((x + y) / 211.0)) + grain;
            row[3 * x] = static_cast<unsigned char>(std::clamp(r, 0, 255));
            row[3 * x + 1] = static_cast<unsigned char>(std::clamp(g, 0, 255));
            row[3 * x + 2] = static_cast<unsigned char>(std::clamp(b, 0, 255));
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

const std::string& TestJpegPath() {
    static const std::string path = [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("velmor-bench-picture-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                  ".jpg");
        WriteWholeFile(p.string(), EncodeTestJpeg());
        return p.string();
    }();
    return path;
}

double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What djpeg does with the file: read it, decode with the library's defaults, hand out RGB rows.
void PlainDecode(const std::string& path, std::vector<unsigned char>& row) {
    FILE* f = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    benchmark::DoNotOptimize(row.data());
}

struct Screen1920x1080 {
    MainThreadQueue queue;
    TVelmorscreen screen{nullptr, queue};
    Screen1920x1080() {
        screen.SetAlign(alClient);
        screen.SetBounds(0, 0, 1920, 1080);
        screen.SetColor(0);
    }
};

void BM_PlainLibjpegDecode(benchmark::State& state) {
    const std::string& path = TestJpegPath();
    std::vector<unsigned char> row(kWidth * 3);
    for (auto _ : state) PlainDecode(path, row);
}
BENCHMARK(BM_PlainLibjpegDecode)->Unit(benchmark::kMillisecond)->Iterations(12);

void BM_LoadPictureFor1920x1080(benchmark::State& state) {
    const std::string& path = TestJpegPath();
    Screen1920x1080 s;
    s.screen.LoadPicture(path);
    for (auto _ : state) s.screen.LoadPicture(path);
    if (s.screen.Picture().Width() != 1440 || s.screen.Picture().Height() != 1080)
        state.SkipWithError("wrong picture size");
}
BENCHMARK(BM_LoadPictureFor1920x1080)->Unit(benchmark::kMillisecond)->Iterations(12);

void BM_LoadVersusDecode(benchmark::State& state) {
    const std::string& path = TestJpegPath();
    std::vector<unsigned char> row(kWidth * 3);
    Screen1920x1080 s;
    s.screen.LoadPicture(path);
    double bestDecode = 1e9, bestLoad = 1e9;
    for (auto _ : state) {
        double t0 = CpuSeconds();
        PlainDecode(path, row);
        double t1 = CpuSeconds();
        s.screen.LoadPicture(path);
        double t2 = CpuSeconds();
        bestDecode = std::min(bestDecode, t1 - t0);
        bestLoad = std::min(bestLoad, t2 - t1);
    }
    state.counters["decode_ms"] = bestDecode * 1e3;
    state.counters["load_ms"] = bestLoad * 1e3;
    state.counters["added"] = bestLoad / bestDecode - 1.0;
}
BENCHMARK(BM_LoadVersusDecode)->Unit(benchmark::kMillisecond)->Iterations(12);

// The preparation's main cost on its own: the area-averaging fit of the decoded picture.
void BM_FitOnly(benchmark::State& state) {
    Bitmap24 picture(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y) picture.FillRect({0, y, kWidth, y + 1}, static_cast<ColorRef>(y * 2654435761u));
    for (auto _ : state) {
        Bitmap24 out;
        benchmark::DoNotOptimize(FitPicture(picture, 0, 1920, 1080, 0, out).ok());
        benchmark::DoNotOptimize(out.Data());
    }
}
BENCHMARK(BM_FitOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove(TestJpegPath(), ec);
    return 0;
}
