// Helpers of the picture-loading tests: fixture paths, byte access and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/file_io.h"
#include "raster/bitmap24.h"

namespace velmor::picture_test {

inline std::string FixturePath(const std::string& name) {
    const char* root = std::getenv("VELMOR_TEST_DATA");
    return std::string(root ? root : "tests/data") + "/pictures/" + name;
}

inline std::string ReadFixture(const std::string& name) {
    std::string data;
    EXPECT_TRUE(ReadWholeFile(FixturePath(name), data)) << name;
    return data;
}

inline const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A folder of its own under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("velmor-picture-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // UTF-8 path of a file in the folder.
    std::string File(const std::string& name) const {
        auto p = path_ / std::filesystem::u8path(name);
        auto u8 = p.u8string();
        return std::string(u8.begin(), u8.end());
    }

private:
    std::filesystem::path path_;
};

// The largest difference of one channel between two bitmaps of the same size.
inline int MaxChannelDifference(const Bitmap24& a, const Bitmap24& b) {
    int worst = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width() * 3; ++x) {
            int d = std::abs(a.Row(y)[x] - b.Row(y)[x]);
            if (d > worst) worst = d;
        }
    return worst;
}

}  // namespace velmor::picture_test
