// TempFolder: a fresh, empty folder under the system's temporary folder for one test, removed with
// everything in it when the object goes. The name is random and created atomically, so test programs
// running at the same time (native and under Wine, several engineers) never share one.
#pragma once

#include <filesystem>
#include <string>

namespace velmor::testing {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as a UTF-8 string ending in the platform's separator.
    std::string folder() const;
    // A path inside the folder as a UTF-8 string.
    std::string file(const std::string& name) const;

private:
    std::filesystem::path path_;
};

}  // namespace velmor::testing
