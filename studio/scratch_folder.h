// A private folder under the system's temporary folder for what a check or build of unsaved
// settings writes; removed with its content when the object goes. ok() is false when none could be made.
#pragma once

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace velmor::studio {

class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<unsigned> counter{0};
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        for (unsigned attempt = 0; attempt < 100 && path_.empty() && !ec; ++attempt) {
            std::filesystem::path p =
                base / ("velmor-studio-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
            if (std::filesystem::create_directory(p, ec)) path_ = p;
        }
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    std::string Path() const { return path_.u8string(); }
    std::string File(const std::string& name) const { return (path_ / std::filesystem::u8path(name)).u8string(); }

private:
    std::filesystem::path path_;
};

}  // namespace velmor::studio
