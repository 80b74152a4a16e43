// The photos the benchmarks over a camera's worth of pictures share: JPEGs of 12 megapixels
// (4000 x 3000, about 4 MB each), made once into ~/.cache/velmor and reused by every benchmark and
// every run. Two kinds: as cameras and phones write them, with a 160 x 120 preview JPEG in an Exif
// block (bench-photos-exif-preview), and the same photos without any metadata (bench-photos). The
// camera kind is made from the plain one by adding the preview, and has a folder of its own, so a
// cache from before the previews is never taken for it. Header-only: each bench/*.cpp is a program
// of its own.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/file_io.h"
#include "picture/codecs.h"
#include "picture/jpeg_encoder.h"
#include "raster/resample.h"
#include "tests/support/jpeg_writer.h"

namespace velmor::bench {

namespace photos_fs = std::filesystem;

constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
// The most any benchmark asks for.
constexpr int kMostPhotos = 1000;

enum class PhotoKind { Camera, Plain };

inline photos_fs::path PhotoFolder(PhotoKind kind = PhotoKind::Camera) {
    const char* home = std::getenv("HOME");
    const photos_fs::path base = home != nullptr && *home != '\0' ? photos_fs::path(home) / ".cache" : photos_fs::temp_directory_path();
    return base / "velmor" / (kind == PhotoKind::Camera ? "bench-photos-exif-preview" : "bench-photos");
}

inline std::string PhotoName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "photo-%03d.jpg", i);
    return name;
}

// A photo-like picture at quality 92: gradients and waves that differ from photo to photo, and the
// grain of a camera's sensor, which is what makes a real photo's file 3 to 5 MB. The waves come from
// tables per row and column, so making 500 of them takes minutes, not a quarter of an hour.
inline std::string MakePhoto(int seed) {
    constexpr int kWidth = kPhotoWidth, kHeight = kPhotoHeight;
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

// The plain photo as a camera writes it: an APP1 Exif segment right after the start of the image,
// whose IFD1 holds a 160 x 120 preview of the photo (made from its pixels, so it shows the same).
inline std::string WithCameraPreview(const std::string& photo) {
    const auto* data = reinterpret_cast<const uint8_t*>(photo.data());
    Result<Bitmap24> eighth = DecodeJpegReduced(data, photo.size(), 8);
    if (!eighth) std::abort();
    Result<std::string> preview = EncodeJpeg(ResampleBitmap(*eighth, 160, 120), 80);
    if (!preview) std::abort();
    ExifPreviewWriting writing;
    writing.preview = std::move(*preview);
    const std::string exif = ExifWithPreview(writing);
    const size_t length = exif.size() + 2;
    if (length > 0xFFFF) std::abort();
    const std::string segment = std::string{'\xFF', '\xE1', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)} + exif;
    return photo.substr(0, 2) + segment + photo.substr(2);
}

// The first `count` photos (at most kMostPhotos) of a kind in its cache folder, made where missing
// (on every core); each is written under a temporary name and renamed, so an interrupted run leaves
// no half photo behind.
inline photos_fs::path Photos(int count, PhotoKind kind = PhotoKind::Camera) {
    count = std::clamp(count, 1, kMostPhotos);
    const photos_fs::path plain = kind == PhotoKind::Camera ? Photos(count, PhotoKind::Plain) : photos_fs::path();
    const photos_fs::path f = PhotoFolder(kind);
    photos_fs::create_directories(f);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++) {
            const photos_fs::path path = f / PhotoName(i);
            std::error_code ec;
            if (photos_fs::file_size(path, ec) > 0 && !ec) continue;
            std::string photo;
            if (kind == PhotoKind::Plain) {
                photo = MakePhoto(i);
            } else {
                if (!ReadWholeFile((plain / PhotoName(i)).string(), photo)) std::abort();
                photo = WithCameraPreview(photo);
            }
            const photos_fs::path part = path.string() + ".part";
            if (!WriteWholeFile(part.string(), photo)) std::abort();
            photos_fs::rename(part, path);
        }
    };
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) workers.emplace_back(work);
    for (std::thread& t : workers) t.join();
    return f;
}

}  // namespace velmor::bench
