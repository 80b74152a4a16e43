/*
 * Collects the program path and the system's folders at process start and hands them to
 * PrepareWorkFolder. A folder that cannot be had is passed on as empty text.
 */
#include "platform/win32/package_startup.h"

#include <windows.h>

#include <string>

#include "core/startup_state.h"
#include "package/package_files.h"
#include "package/work_folder.h"
#include "platform/win32/unicode.h"

namespace velmor::win32 {
namespace {

bool Win32DosAttributes(const std::string& path, uint32_t attributes) {
    // Other bits, such as the directory flag, are dropped; when nothing is left,
    // FILE_ATTRIBUTE_NORMAL stands for no attributes.
    DWORD value = attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE);
    return SetFileAttributesW(Wide(path).c_str(), value ? value : FILE_ATTRIBUTE_NORMAL) != 0;
}

}  // namespace

void PackageStartOfProcess(StartupState& st) {
    InstallDosAttributeSetter(Win32DosAttributes);
    if (st.programPath.empty()) {
        std::wstring buffer(32768, L'\0');
        DWORD n = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
        // A result equal to the buffer size means a truncated path, so programPath stays empty.
        if (n > 0 && n < buffer.size()) st.programPath = Utf8(buffer.data(), n);
    }
    // The temporary folder as the system reports it (at most 255 characters, ending in "\").
    wchar_t temp[MAX_PATH + 1] = {};
    DWORD tempLength = GetTempPathW(256, temp);
    // A result above the limit is the length needed, not text written, and must not be used as a
    // count.
    if (tempLength == 0 || tempLength > 255) tempLength = 0;
    wchar_t system[MAX_PATH + 1] = {};
    UINT systemLength = GetSystemDirectoryW(system, 200);
    if (systemLength == 0 || systemLength >= 200) systemLength = 0;
    PrepareWorkFolder(st, Utf8(temp, tempLength), Utf8(system, systemLength));
}

}  // namespace velmor::win32
