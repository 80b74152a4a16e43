// Where the music tests under Wine find their files: the test MP3s and the decoder library.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

namespace velmor::testing {

// A Unix folder from the test environment names the same folder through Wine's Z: drive; the
// result ends in a backslash.
inline std::string WindowsFolder(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

inline std::string DataFolder() {
    const char* data = std::getenv("VELMOR_TEST_DATA");
    return WindowsFolder(data != nullptr ? data : "tests/data") + "music\\";
}

// VELMOR_BIN when set, else the folder of this program (all Windows outputs share one folder).
inline std::string LibraryFolder() {
    if (const char* bin = std::getenv("VELMOR_BIN")) return WindowsFolder(bin);
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

}  // namespace velmor::testing
