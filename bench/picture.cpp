// Picture loading: a 4000 x 3000 JPEG loaded and prepared for a 1920 x 1080 screen (LoadPicture:
// decode, fit by area averaging to 1440 x 1080, predecessor copy), next to a plain libjpeg decode of
// the same file with djpeg's defaults (accurate integer DCT, fancy upsampling, RGB rows), which
// stands in for djpeg inside the same run.
// Counter of BM_LoadVersusDecode: added = (load and prepare) / (plain decode) - 1, from the fastest
// of 12 interleaved pairs in process CPU time. The build machines are shared: wall time mostly
// measures the neighbours, and interleaving lets both sides meet the same load. The goal is at most
// 0.5. Every load follows a warm-up load, so first-touch page faults do not decide the figure.
// BM_OrientedVersusUpright: a camera's portrait photo, stored 4000 x 3000 with Exif orientation 6
// (a quarter turn), loaded for 1920 x 1080 next to the same picture stored upright (3000 x 4000);
// added = oriented / upright - 1 the same way, goal at most 0.1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
void PhotoPixel(int x, int y, int width, int height, uint32_t& noise, unsigned char* rgb) {
    noise = noise * 134775813u + 1u;
    const int grain = static_cast<int>(noise >> 28) - 8;
    const double wave = 40.0 * std::sin(x / 97.0) * std::cos(y / 131.0);
    const int r = static_cast<int>(x * 200.0 / width + wave) + grain;
    const int g = static_cast<int>(y * 180.0 / height - wave) + grain + 30;
    const int b = static_cast<int>(128 + 60 * std::sin((x + y) / 211.0)) + grain;
    rgb[0] = static_cast<unsigned char>(std::clamp(r, 0, 255));
    rgb[1] = static_cast<unsigned char>(std::clamp(g, 0, 255));
    rgb[2] = static_cast<unsigned char>(std::clamp(b, 0, 255));
}

// The upright picture is uprightWidth x uprightHeight. Stored with orientation 6 it is encoded
// turned a quarter counter-clockwise (stored column c of row r is upright pixel (H - 1 - r, c) with
// H the stored height) and carries the Exif segment that turns it back.
std::string EncodeTestJpeg(int uprightWidth, int uprightHeight, bool storedQuarterTurned) {
    const int width = storedQuarterTurned ? uprightHeight : uprightWidth;
    const int height = storedQuarterTurned ? uprightWidth : uprightHeight;
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    if (storedQuarterTurned) {
        // "Exif", TIFF header (little-endian), IFD0 with one entry: Orientation = 6.
        static const unsigned char kExif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                                              0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, kExif, sizeof kExif);
    }
    // The grain is drawn in upright order, so both files hold the same picture to the pixel.
    uint32_t noise = 1;
    std::vector<unsigned char> upright;
    if (storedQuarterTurned) {
        upright.resize(static_cast<size_t>(uprightWidth) * uprightHeight * 3);
        for (int y = 0; y < uprightHeight; ++y)
            for (int x = 0; x < uprightWidth; ++x)
                PhotoPixel(x, y, uprightWidth, uprightHeight, noise, &upright[(static_cast<size_t>(y) * uprightWidth + x) * 3]);
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        const int r = static_cast<int>(cinfo.next_scanline);
        for (int c = 0; c < width; ++c) {
            if (storedQuarterTurned)
                std::memcpy(&row[3 * static_cast<size_t>(c)],
                            &upright[(static_cast<size_t>(c) * uprightWidth + (height - 1 - r)) * 3], 3);
            else
                PhotoPixel(c, r, width, height, noise, &row[3 * static_cast<size_t>(c)]);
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

// Writes the test picture into the temporary folder once per run; removed at the end of main.
std::string WriteTestJpeg(const std::string& name, int uprightWidth, int uprightHeight, bool storedQuarterTurned) {
    auto p = std::filesystem::temp_directory_path() /
             ("velmor-bench-" + name + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
              ".jpg");
    WriteWholeFile(p.string(), EncodeTestJpeg(uprightWidth, uprightHeight, storedQuarterTurned));
    return p.string();
}

const std::string& TestJpegPath() {
    static const std::string path = WriteTestJpeg("picture", kWidth, kHeight, false);
    return path;
}
// The portrait photo, stored upright (3000 x 4000) and stored quarter-turned with orientation 6.
const std::string& UprightPortraitPath() {
    static const std::string path = WriteTestJpeg("upright", kHeight, kWidth, false);
    return path;
}
const std::string& TurnedPortraitPath() {
    static const std::string path = WriteTestJpeg("turned", kHeight, kWidth, true);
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

// Runs the base and the measured step in turns, once each per iteration, and reports the fastest
// of each and added = measured / base - 1.
template <typename Base, typename Measured>
void TimeInterleaved(benchmark::State& state, const char* baseName, Base base, const char* measuredName,
                     Measured measured) {
    double bestBase = 1e9, bestMeasured = 1e9;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        base();
        const double t1 = CpuSeconds();
        measured();
        const double t2 = CpuSeconds();
        bestBase = std::min(bestBase, t1 - t0);
        bestMeasured = std::min(bestMeasured, t2 - t1);
    }
    state.counters[baseName] = bestBase * 1e3;
    state.counters[measuredName] = bestMeasured * 1e3;
    state.counters["added"] = bestMeasured / bestBase - 1.0;
}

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
    TimeInterleaved(state, "decode_ms", [&] { PlainDecode(path, row); }, "load_ms", [&] { s.screen.LoadPicture(path); });
}
BENCHMARK(BM_LoadVersusDecode)->Unit(benchmark::kMillisecond)->Iterations(12);

void BM_OrientedVersusUpright(benchmark::State& state) {
    const std::string& upright = UprightPortraitPath();
    const std::string& turned = TurnedPortraitPath();
    Screen1920x1080 s;
    s.screen.LoadPicture(upright);
    const Bitmap24 uprightPicture = s.screen.Picture().Bitmap();
    s.screen.LoadPicture(turned);
    // Both are the same portrait; JPEG's blocks differ with the stored direction, so the pixels
    // differ a little, the size not at all.
    if (s.screen.Picture().Width() != uprightPicture.Width() || s.screen.Picture().Height() != uprightPicture.Height() ||
        uprightPicture.Height() != 1080)
        state.SkipWithError("the turned picture is not the upright one's size");
    TimeInterleaved(state, "upright_ms", [&] { s.screen.LoadPicture(upright); }, "turned_ms",
                    [&] { s.screen.LoadPicture(turned); });
}
BENCHMARK(BM_OrientedVersusUpright)->Unit(benchmark::kMillisecond)->Iterations(12);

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
    for (const std::string* path : {&TestJpegPath(), &UprightPortraitPath(), &TurnedPortraitPath()})
        std::filesystem::remove(*path, ec);
    return 0;
}
