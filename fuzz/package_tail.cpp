// Feeds arbitrary bytes to the package locator as a program file, then loads and resolves the
// media lists the unpacked settings name (which copies stored blocks out on demand). Checks the
// safety rules: nothing is written outside the working folder, and no stored block that ends
// before it starts or past the end of the file produces an item.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/startup_state.h"
#include "package/media_lists.h"
#include "package/package_files.h"
#include "package/package_locator.h"
#include "package/package_state.h"
#include "package/work_folder.h"
#include "scratch.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmor;
    static const std::string root = fuzz::ScratchRoot("tail");
    static const bool prepared = fs::create_directories(root + "/program");
    (void)prepared;
    PackageState state;
    PrepareWorkFolder(state.startup, root, root + "/system");
    state.startup.programPath = root + "/program/saver.scr";
    fuzz::WriteBytes(state.startup.programPath, data, size);
    state.settingsFile.LoadFromText("");
    LocatePackage(state);
    if (state.startup.packageFound) {
        state.settingsFile.Open(ToFsPath(state.startup.settingsPath).u8string());
        for (const char* section : {"Pictures", "Music", "Flash", "Video", "Web"}) {
            std::vector<std::string> list;
            LoadMediaList(state, section, list);
            for (std::string entry : list) {
                std::string key = ItemKey(entry);
                int32_t start = state.settingsFile.ReadInteger("zippos", key + "_1", 0);
                int32_t end = state.settingsFile.ReadInteger("zippos", key + "_2", 0);
                bool bad = start <= 0 || end <= start || static_cast<uint64_t>(end) > size;
                const std::string name = EntryFileName(entry);
                // A plain entry whose block is unsound must not make its file appear.
                std::string target;
                bool watch = bad && !entry.empty() && entry[0] != '(' && entry.back() != '\\' &&
                             entry.find("://") == std::string::npos && IsBareFileName(name);
                if (watch) {
                    target = state.startup.workFolder + name;
                    watch = !PathIsFile(target);
                }
                (void)ResolveEntry(state, entry);
                if (watch && PathIsFile(target)) std::abort();
            }
        }
        (void)PrepareDecoderLibrary(state);
    }
    ClosePackage(state);
    // Only the program folder and the working folder may exist at the root.
    for (const auto& e : fs::directory_iterator(root)) {
        std::string name = e.path().filename().string();
        if (name != "program" && name != "Sarnix") std::abort();
    }
    for (const auto& e : fs::directory_iterator(root + "/program"))
        if (e.path().filename() != "saver.scr") std::abort();
    for (const auto& e : fs::directory_iterator(root + "/Sarnix"))
        if (e.is_directory()) std::abort();  // nothing writes below the working folder
    SetInstanceMutexOwner(true);
    EmptyWorkFolder(state.startup);
    return 0;
}
