// What the music tests under Wine share: where the test MP3s and the decoder library are, and a
// message loop that serves the players' timers while a test waits.
#pragma once

#include <windows.h>

#include <chrono>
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

// Serves the message loop of this thread (the position timer) until done() or the time is up.
template <typename F>
bool PumpUntil(F&& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

}  // namespace velmor::testing
