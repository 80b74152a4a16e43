// Picture loading: a 4000 x 3000 picture in each format the show decodes itself (JPEG, CMYK JPEG,
// PNG, WebP, AVIF) loaded and prepared for a 1920 x 1080 screen (the show's preparation: read,
// decode, fit by area averaging to 1440 x 1080, predecessor copy), next to a plain decode of the
// same file by the format's library alone with its defaults, handing out RGB rows or an RGB buffer
// as djpeg, dwebp and avifdec do.
// Counter of BM_LoadVersusDecode/<format>: added = (load and prepare) / (plain decode) - 1, from the
// fastest of 12 interleaved pairs (6 for AVIF, whose decode is the slowest) in process CPU time.
// The build machines are shared: wall time mostly measures the neighbours, and interleaving lets
// both sides meet the same load. The goal is at most 0.5. Every load follows a warm-up load, so
// first-touch page faults do not decide the figure.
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

#include <avif/avif.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include "core/file_io.h"
#include "picture/codecs.h"
#include "picture/fitting.h"
#include "picture/show_picture.h"
#include "tests/support/jpeg_writer.h"

namespace {

using namespace velmor;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A photo-like picture as RGB rows: smooth gradients, a few waves and a little grain, so files and
// their decode cost look like a camera's (a JPEG of about 2 bits a pixel at quality 90).
struct Rgb {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

Rgb PhotoRgb(int width, int height) {
    Rgb out{width, height, std::vector<unsigned char>(static_cast<size_t>(width) * height * 3)};
    uint32_t noise = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            noise = noise * 134775813u + 1u;
            const int grain = static_cast<int>(noise >> 28) - 8;
            const double wave = 40.0 * std::sin(x / 97.0) * std::cos(y / 131.0);
            const int r = static_cast<int>(x * 200.0 / width + wave) + grain;
            const int g = static_cast<int>(y * 180.0 / height - wave) + grain + 30;
            const int b = static_cast<int>(128 + 60 * std::sin((x + y) / 211.0)) + grain;
            unsigned char* p = &out.pixels[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(std::clamp(r, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(g, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp(b, 0, 255));
        }
    return out;
}

const Rgb& LandscapePhoto() {
    static const Rgb photo = PhotoRgb(kWidth, kHeight);
    return photo;
}
const Rgb& PortraitPhoto() {
    static const Rgb photo = PhotoRgb(kHeight, kWidth);
    return photo;
}

// The picture turned a quarter counter-clockwise, as a camera held upright stores it: stored column
// c of row r is upright pixel (H - 1 - r, c), with H the stored height.
Rgb QuarterTurned(const Rgb& upright) {
    Rgb out{upright.height, upright.width, std::vector<unsigned char>(upright.pixels.size())};
    for (int r = 0; r < out.height; ++r)
        for (int c = 0; c < out.width; ++c)
            std::memcpy(&out.pixels[(static_cast<size_t>(r) * out.width + c) * 3],
                        &upright.pixels[(static_cast<size_t>(c) * upright.width + (out.height - 1 - r)) * 3], 3);
    return out;
}

// JPEG at quality 90, in RGB's usual YCbCr or, for `inks`, as Adobe's inverted CMYK; `exifTurn`
// adds the Exif segment of orientation 6 (a quarter clockwise turn stands the picture upright).
std::string EncodeJpeg(const Rgb& rgb, bool inks, bool exifTurn) {
    JpegWriting w;
    w.width = rgb.width;
    w.height = rgb.height;
    w.inks = inks;
    if (exifTurn) {
        // "Exif", TIFF header (little-endian), IFD0 with one entry: Orientation = 6.
        static const unsigned char kExif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                                              0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
        w.app1.assign(reinterpret_cast<const char*>(kExif), sizeof kExif);
    }
    return WriteJpeg(w, [&](int y, unsigned char* row) {
        const unsigned char* src = &rgb.pixels[static_cast<size_t>(y) * rgb.width * 3];
        if (inks) {
            // Inverted inks with no black: each channel's light as it is.
            for (int x = 0; x < rgb.width; ++x) {
                row[4 * x] = src[3 * x];
                row[4 * x + 1] = src[3 * x + 1];
                row[4 * x + 2] = src[3 * x + 2];
                row[4 * x + 3] = 255;
            }
        } else {
            std::copy(src, src + rgb.width * 3, row);
        }
    });
}

std::string EncodePngFile() {
    Bitmap24 b(kWidth, kHeight);
    const std::vector<unsigned char>& rgb = LandscapePhoto().pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
            b.SetPixel(x, y, MakeColorRef(p[0], p[1], p[2]));
        }
    return EncodePng(b).value();
}

std::string EncodeWebpFile() {
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeRGB(LandscapePhoto().pixels.data(), kWidth, kHeight, kWidth * 3, 85, &out);
    std::string file(reinterpret_cast<const char*>(out), size);
    WebPFree(out);
    return file;
}

std::string EncodeAvifFile() {
    avifImage* image = avifImageCreate(kWidth, kHeight, 8, AVIF_PIXEL_FORMAT_YUV420);
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image);
    rgb.format = AVIF_RGB_FORMAT_RGB;
    rgb.pixels = const_cast<uint8_t*>(LandscapePhoto().pixels.data());
    rgb.rowBytes = kWidth * 3;
    avifImageRGBToYUV(image, &rgb);
    avifEncoder* encoder = avifEncoderCreate();
    encoder->maxThreads = 2;
    encoder->speed = AVIF_SPEED_FASTEST;
    encoder->minQuantizer = 20;
    encoder->maxQuantizer = 30;
    avifRWData output = AVIF_DATA_EMPTY;
    const avifResult r = avifEncoderWrite(encoder, image, &output);
    std::string file = r == AVIF_RESULT_OK ? std::string(reinterpret_cast<const char*>(output.data), output.size) : "";
    avifRWDataFree(&output);
    avifEncoderDestroy(encoder);
    avifImageDestroy(image);
    return file;
}

// Every file the run writes, removed at the end of main.
std::vector<std::string>& WrittenFiles() {
    static std::vector<std::string> files;
    return files;
}

std::string WriteTempFile(const char* ext, const std::string& content) {
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("velmor-bench-picture-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ext))
            .string();
    WrittenFiles().push_back(path);
    WriteWholeFile(path, content);
    return path;
}

// What each format's own tool does with the file: read it, decode it with the library's defaults,
// hand out RGB.
void PlainJpegDecode(const std::string& path, std::vector<unsigned char>& rgb) {
    FILE* f = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);  // CMYK files come out as CMYK, as djpeg writes them
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {rgb.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
}

void PlainPngDecode(const std::string& path, std::vector<unsigned char>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return;
    image.format = PNG_FORMAT_RGB;
    png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
}

void PlainWebpDecode(const std::string& path, std::vector<unsigned char>& rgb) {
    std::string data;
    ReadWholeFile(path, data);
    WebPDecodeRGBInto(reinterpret_cast<const uint8_t*>(data.data()), data.size(), rgb.data(), rgb.size(), kWidth * 3);
}

void PlainAvifDecode(const std::string& path, std::vector<unsigned char>& rgb) {
    std::string data;
    ReadWholeFile(path, data);
    avifDecoder* decoder = avifDecoderCreate();
    avifImage* image = avifImageCreateEmpty();
    if (avifDecoderReadMemory(decoder, image, reinterpret_cast<const uint8_t*>(data.data()), data.size()) ==
        AVIF_RESULT_OK) {
        avifRGBImage out;
        avifRGBImageSetDefaults(&out, image);
        out.format = AVIF_RGB_FORMAT_RGB;
        out.depth = 8;
        out.pixels = rgb.data();
        out.rowBytes = kWidth * 3;
        avifImageYUVToRGB(image, &out);
    }
    avifImageDestroy(image);
    avifDecoderDestroy(decoder);
}

struct BenchFormat {
    const char* name;
    const char* ext;
    std::string (*encode)();
    void (*plainDecode)(const std::string& path, std::vector<unsigned char>& rgb);
};

const BenchFormat kFormats[] = {
    {"jpeg", ".jpg", [] { return EncodeJpeg(LandscapePhoto(), false, false); }, PlainJpegDecode},
    {"cmyk-jpeg", ".jpg", [] { return EncodeJpeg(LandscapePhoto(), true, false); }, PlainJpegDecode},
    {"png", ".png", EncodePngFile, PlainPngDecode},
    {"webp", ".webp", EncodeWebpFile, PlainWebpDecode},
    {"avif", ".avif", EncodeAvifFile, PlainAvifDecode},
};
constexpr int kFormatCount = sizeof kFormats / sizeof kFormats[0];

// The test file of each format, written once on first use.
const std::string& TestFile(int format) {
    static std::string paths[kFormatCount];
    if (paths[format].empty()) paths[format] = WriteTempFile(kFormats[format].ext, kFormats[format].encode());
    return paths[format];
}

// The portrait photo, stored upright (3000 x 4000) and stored quarter-turned with orientation 6.
const std::string& UprightPortraitPath() {
    static const std::string path = WriteTempFile(".jpg", EncodeJpeg(PortraitPhoto(), false, false));
    return path;
}
const std::string& TurnedPortraitPath() {
    static const std::string path = WriteTempFile(".jpg", EncodeJpeg(QuarterTurned(PortraitPhoto()), false, true));
    return path;
}

double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The show's preparation of pictures for a 1920 x 1080 screen on black.
struct Screen1920x1080 {
    PictureStage stage;
    PictureSlot picture;
    std::unique_ptr<PictureSlot> previous;
    Rect area;
    Screen1920x1080() { stage.size = PictureSize{1920, 1080}; }
    void Load(const std::string& path) { LoadAndPreparePicture(path, stage, picture, previous, area); }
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

void BM_PlainDecode(benchmark::State& state) {
    const BenchFormat& f = kFormats[state.range(0)];
    const std::string& path = TestFile(static_cast<int>(state.range(0)));
    std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 4);
    for (auto _ : state) {
        f.plainDecode(path, rgb);
        benchmark::DoNotOptimize(rgb.data());
    }
    state.SetLabel(f.name);
}
BENCHMARK(BM_PlainDecode)->DenseRange(0, kFormatCount - 1)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_LoadPictureFor1920x1080(benchmark::State& state) {
    const std::string& path = TestFile(static_cast<int>(state.range(0)));
    Screen1920x1080 s;
    s.Load(path);
    for (auto _ : state) s.Load(path);
    if (s.picture.Width() != 1440 || s.picture.Height() != 1080)
        state.SkipWithError("wrong picture size");
    state.SetLabel(kFormats[state.range(0)].name);
}
BENCHMARK(BM_LoadPictureFor1920x1080)->DenseRange(0, kFormatCount - 1)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_LoadVersusDecode(benchmark::State& state) {
    const BenchFormat& f = kFormats[state.range(0)];
    const std::string& path = TestFile(static_cast<int>(state.range(0)));
    std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 4);
    Screen1920x1080 s;
    s.Load(path);
    if (s.picture.Width() != 1440 || s.picture.Height() != 1080) {
        state.SkipWithError("wrong picture size");
        return;
    }
    TimeInterleaved(state, "decode_ms", [&] { f.plainDecode(path, rgb); }, "load_ms", [&] { s.Load(path); });
    state.SetLabel(f.name);
}
BENCHMARK(BM_LoadVersusDecode)->DenseRange(0, kFormatCount - 2)->Unit(benchmark::kMillisecond)->Iterations(12);
// AVIF's decode is the slowest by far; fewer pairs keep the run short.
BENCHMARK(BM_LoadVersusDecode)->Arg(kFormatCount - 1)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_OrientedVersusUpright(benchmark::State& state) {
    const std::string& upright = UprightPortraitPath();
    const std::string& turned = TurnedPortraitPath();
    Screen1920x1080 s;
    s.Load(upright);
    const Bitmap24 uprightPicture = s.picture.Bitmap();
    s.Load(turned);
    // Both are the same portrait; JPEG's blocks differ with the stored direction, so the pixels
    // differ a little, the size not at all.
    if (s.picture.Width() != uprightPicture.Width() || s.picture.Height() != uprightPicture.Height() ||
        uprightPicture.Height() != 1080)
        state.SkipWithError("the turned picture is not the upright one's size");
    TimeInterleaved(state, "upright_ms", [&] { s.Load(upright); }, "turned_ms",
                    [&] { s.Load(turned); });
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
    for (const std::string& path : WrittenFiles()) std::filesystem::remove(path, ec);
    return 0;
}
