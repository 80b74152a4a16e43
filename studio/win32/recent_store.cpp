#include "studio/win32/recent_store.h"

#include <windows.h>

#include "platform/win32/registry.h"
#include "platform/win32/unicode.h"
#include "platform/win32/unique_handle.h"
#include "studio/recent_projects.h"

namespace velmor::studio::win32 {
namespace {

const char kKey[] = "Software\\Velmor\\Studio";

std::string ValueName(size_t index) { return "Recent" + std::to_string(index + 1); }

}  // namespace

std::vector<std::string> LoadRecentProjects() {
    velmor::win32::Win32RegistryStore registry;
    std::vector<std::string> paths;
    for (size_t i = 0; i < RecentProjects::kMost; ++i) {
        std::string path;
        if (registry.ReadText(kKey, ValueName(i), path) == RegistryRead::Ok && !path.empty()) paths.push_back(path);
    }
    return paths;
}

bool StoreRecentProjects(const std::vector<std::string>& paths) {
    velmor::win32::UniqueHandle<HKEY, RegCloseKey> key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, velmor::win32::Wide(kKey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, key.put(), nullptr) != ERROR_SUCCESS) {
        key.release();
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < RecentProjects::kMost; ++i) {
        const std::wstring name = velmor::win32::Wide(ValueName(i));
        if (i < paths.size()) {
            const std::wstring path = velmor::win32::Wide(paths[i]);
            ok = RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS && ok;
        } else {
            const LONG rc = RegDeleteValueW(key.get(), name.c_str());
            ok = (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) && ok;
        }
    }
    return ok;
}

}  // namespace velmor::studio::win32
