#include "platform/win32/shell.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "platform/win32/unicode.h"

namespace velmor::win32 {

std::string ShellDisplayName(const std::string& path) {
    SHFILEINFOW info{};
    if (SHGetFileInfoW(Wide(path).c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME) == 0 || info.szDisplayName[0] == 0)
        return path;
    return Utf8(info.szDisplayName);
}

std::string Win32SettingsHost::ShellDisplayName(const std::string& path) { return win32::ShellDisplayName(path); }

bool Win32SettingsHost::FolderExists(const std::string& folder) {
    DWORD attributes = GetFileAttributesW(Wide(folder).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string ProgramFilePath() {
    // Paths may be longer than MAX_PATH; grow until the name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::string();
        if (n < buffer.size()) return Utf8(std::wstring(buffer.data(), n));
        if (buffer.size() >= 32768) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

std::string ProcessCommandLine() { return Utf8(GetCommandLineW()); }

std::string TempFolder() {
    wchar_t buffer[MAX_PATH + 2] = {};
    DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH + 1) return std::string();
    std::wstring path(buffer, n);
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return Utf8(path);
}

std::string SystemFolderPath() {
    wchar_t buffer[MAX_PATH + 1] = {};
    UINT n = GetSystemDirectoryW(buffer, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return std::string();
    return Utf8(std::wstring(buffer, n));
}

}  // namespace velmor::win32
