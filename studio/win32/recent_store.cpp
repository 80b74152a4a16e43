/*
 * Reads and writes the Studio's per-user values in the registry: the recent project paths, one
 * numbered value each, and the chosen view of the pictures. Loading closes gaps: with Recent2
 * missing, Recent1 and Recent3 become the first two entries.
 */
#include "studio/win32/recent_store.h"

#include <windows.h>

#include "platform/win32/registry.h"
#include "platform/win32/unicode.h"
#include "platform/win32/unique_handle.h"
#include "studio/recent_projects.h"

namespace velmor::studio::win32 {
namespace {

const char kKey[] = "Software\\Velmor\\Studio";

const char kPicturesView[] = "PicturesView";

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
    velmor::win32::Win32RegistryStore registry;
    if (!registry.CreateKey(kKey)) return false;
    // A second handle to the key, used for deleting values, so the key has to exist by now.
    velmor::win32::UniqueHandle<HKEY, RegCloseKey> key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, velmor::win32::Wide(kKey).c_str(), 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS) {
        // The open failed, so the wrapper gives up its handle and RegCloseKey is not run on it.
        key.release();
        return false;
    }
    bool ok = true;
    for (size_t i = 0; i < RecentProjects::kMost; ++i) {
        if (i < paths.size()) {
            // The write stands before "&& ok" so that the remaining values are still written after
            // one has failed.
            ok = registry.WriteText(kKey, ValueName(i), paths[i]) && ok;
        } else {
            const LONG rc = RegDeleteValueW(key.get(), velmor::win32::Wide(ValueName(i)).c_str());
            // A value that was not there is as good as deleted.
            ok = (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) && ok;
        }
    }
    return ok;
}

bool LoadPicturesAsGrid() {
    velmor::win32::Win32RegistryStore registry;
    uint32_t grid = 0;
    return registry.ReadDword(kKey, kPicturesView, grid) == RegistryRead::Ok && grid == 1;
}

void StorePicturesAsGrid(bool grid) {
    velmor::win32::Win32RegistryStore registry;
    // Not kept (a registry that refuses the write) only means the next start shows the list.
    if (registry.CreateKey(kKey)) registry.WriteDword(kKey, kPicturesView, grid ? 1 : 0);
}

}  // namespace velmor::studio::win32
