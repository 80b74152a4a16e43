/*
 * Supplies the Windows services that the password check and the password change ask for through
 * their platform interface. Two of them load a library for a single call and look the function up
 * by name, and an empty optional tells the caller that there was nothing to call. The free
 * functions at the end build a platform object on the stack and pass it to the portable functions
 * of the same name.
 */
#include "show/win32/password_win32.h"

#include <vector>

#include "core/ini_store.h"
#include "platform/win32/unicode.h"

namespace velmor::win32 {

namespace {

// A library loaded for one call, released at scope exit.
class ScopedLibrary {
public:
    explicit ScopedLibrary(const std::string& path)
        : module_(LoadLibraryExW(Wide(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {}
    ~ScopedLibrary() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    ScopedLibrary(const ScopedLibrary&) = delete;
    ScopedLibrary& operator=(const ScopedLibrary&) = delete;
    template <typename F>
    F Find(const char* name) const {
        // A library that did not load also gives null, so callers test one pointer for both a
        // missing file and a missing export.
        if (module_ == nullptr) return nullptr;
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

}  // namespace

std::optional<int32_t> Win32PasswordPlatform::ScreenSaveUsePassword() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\desktop", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    std::optional<int32_t> result;
    DWORD type = 0;
    DWORD size = 0;
    // The first query asks just for type and size; a value above 4096 bytes is treated as absent.
    if (RegQueryValueExW(key, L"ScreenSaveUsePassword", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        size <= 4096) {
        // The zeroed extra wchar_t ends the text even when the registry holds the string without
        // its terminator.
        std::vector<BYTE> data(size + sizeof(wchar_t), 0);
        if (RegQueryValueExW(key, L"ScreenSaveUsePassword", nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
            if (type == REG_DWORD && size == sizeof(DWORD)) {
                DWORD v = 0;
                memcpy(&v, data.data(), sizeof v);
                result = static_cast<int32_t>(v);
            } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
                int32_t v = 0;
                if (ParseIniInteger(Utf8(reinterpret_cast<const wchar_t*>(data.data())), v)) result = v;
            }
        }
    }
    RegCloseKey(key);
    return result;
}

std::string Win32PasswordPlatform::SystemFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
    // When the buffer is too small the call returns the size it needs, which is above MAX_PATH,
    // and the buffer is not usable.
    if (n == 0 || n > MAX_PATH) return {};
    return Utf8(buffer);
}

void Win32PasswordPlatform::ShowCursor(bool show) { ::ShowCursor(show ? TRUE : FALSE); }

std::optional<uint32_t> Win32PasswordPlatform::CallVerifyScreenSavePwd(const std::string& libraryPath,
                                                                       uintptr_t owner) {
    using VerifyProc = BOOL(WINAPI*)(HWND);
    // Stays in scope until the return, because the looked-up pointer is valid only while the
    // library is loaded.
    ScopedLibrary library(libraryPath);
    const auto verify = library.Find<VerifyProc>("VerifyScreenSavePwd");
    if (verify == nullptr) return std::nullopt;
    return static_cast<uint32_t>(verify(reinterpret_cast<HWND>(owner)));
}

std::optional<int32_t> Win32PasswordPlatform::CallPwdChangePassword(const std::string& libraryPath, uintptr_t host) {
    using ChangeProc = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
    ScopedLibrary library(libraryPath);
    const auto change = library.Find<ChangeProc>("PwdChangePasswordA");
    if (change == nullptr) return std::nullopt;
    return static_cast<int32_t>(change("SCRSAVE", reinterpret_cast<HWND>(host), 0, nullptr));
}

bool VerifySaverPassword(HWND owner, bool cursorHandling, uintptr_t hostWindow) {
    Win32PasswordPlatform platform;
    return velmor::VerifySaverPassword(platform, reinterpret_cast<uintptr_t>(owner), cursorHandling, hostWindow);
}

int32_t ChangeSaverPassword(uintptr_t hostWindow) {
    Win32PasswordPlatform platform;
    return velmor::ChangeSaverPassword(platform, hostWindow);
}

}  // namespace velmor::win32
