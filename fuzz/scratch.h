// The fuzz targets' own folder in memory (else under the system's temporary folder): one per target and process,
// made fresh on first use and removed when the fuzzer exits normally, so runs in parallel or after
// a crash never see each other's files. Failing writes abort: a target that cannot set up its
// files would otherwise report nothing while testing nothing.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/file_io.h"

namespace velmor::fuzz {

// The folder's path (without a trailing separator); target names it on the first call only.
inline const std::string& ScratchRoot(const char* target) {
    // Never destroyed: the exit handler that removes the folder runs after the static destructors.
    static const std::string* const root = [target] {
        namespace fs = std::filesystem;
        // A memory file system where there is one: the settings file's saves are flushed to the disk.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path path = base / ("velmor-fuzz-" + std::string(target) + "-" +
                                                           std::to_string(getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
        std::atexit([] {
            std::error_code ec;
            const fs::path folder = ScratchRoot("");
            for (auto& e : fs::recursive_directory_iterator(folder, ec))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
            fs::remove_all(folder, ec);
        });
        return new std::string(path.string());
    }();
    return *root;
}

inline void WriteBytes(const std::string& path, const void* data, size_t size) {
    UniqueFile f = OpenFileUtf8(path, "wb");
    if (!f || (size > 0 && std::fwrite(data, 1, size, f.get()) != size)) std::abort();
}

inline void WriteBytes(const std::string& path, const std::string& data) { WriteBytes(path, data.data(), data.size()); }

// The whole file, or "\x01missing" when it cannot be opened.
inline std::string ReadBytes(const std::string& path) {
    UniqueFile f = OpenFileUtf8(path, "rb");
    if (!f) return "\x01missing";
    std::string data;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0;) data.append(buffer, n);
    return data;
}

}  // namespace velmor::fuzz
