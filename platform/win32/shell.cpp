/*
 * Answers the settings load's questions by turning UTF-8 paths into wide text for the Win32 call
 * and turning text results back into UTF-8.
 */
#include "platform/win32/shell.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "platform/win32/ansi_code_page.h"
#include "platform/win32/unicode.h"

namespace velmor::win32 {

std::string ShellDisplayName(const std::string& path) {
    SHFILEINFOW info{};
    if (SHGetFileInfoW(Wide(path).c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME) == 0 || info.szDisplayName[0] == 0)
        return path;
    return Utf8(info.szDisplayName);
}

// The win32:: prefix picks the free function; without it the method would call itself.
std::string Win32SettingsHost::ShellDisplayName(const std::string& path) { return win32::ShellDisplayName(path); }

bool Win32SettingsHost::FolderExists(const std::string& folder) {
    DWORD attributes = GetFileAttributesW(Wide(folder).c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would also pass for a
    // missing path.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

const AnsiCodePage& Win32SettingsHost::SystemAnsiCodePage() { return win32::SystemAnsiCodePage(); }

std::string ProgramFilePath() {
    // Paths may be longer than MAX_PATH; grow until the name fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return std::string();
        // A truncated path returns the buffer's full size, so 260 of 260 means another try with
        // 520.
        if (n < buffer.size()) return Utf8(buffer.data(), n);
        if (buffer.size() >= 32768) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

std::string ProcessCommandLine() { return Utf8(GetCommandLineW()); }

}  // namespace velmor::win32
