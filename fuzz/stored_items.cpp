// Outside bytes as a settings file and a program file, split at the first "\n#program#\n" (a
// program file without a package gets the marker and a settings name added, so the stored-item
// reads always run): every item the "zippos" records name is extracted from the program file.
// Checks: an item stored as it is ("notzip") appears only from a sound block and then holds exactly
// its bytes; a zipped item unpacks into the working folder only, under bare names; nothing else is
// ever written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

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
    static const std::string root = fuzz::ScratchRoot("stored-items");
    static const std::string separator = "\n#program#\n";
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find(separator);
    const std::string settings = input.substr(0, split);
    std::string program = split == std::string::npos ? std::string() : input.substr(split + separator.size());
    const std::string window = program.substr(program.size() - std::min<size_t>(program.size(), kPackageWindowBytes));
    if (window.find(PackageMarker()) == std::string::npos) program += PackageMarker() + "saver.ini";

    PackageState state;
    PrepareWorkFolder(state.startup, root, root + "/system");
    fs::create_directories(root + "/program");
    state.startup.programPath = root + "/program/saver.scr";
    fuzz::WriteBytes(state.startup.programPath, program);
    LocatePackage(state);
    if (!state.startup.packageFound) std::abort();
    state.settingsFile.LoadFromText(settings);

    const IniStore& ini = state.settingsFile;
    for (const std::string& record : ini.Keys("zippos")) {
        if (record.size() < 2 || record.compare(record.size() - 2, 2, "_1") != 0) continue;
        const std::string key = record.substr(0, record.size() - 2);
        const std::string name = EntryFileName(key);
        if (!IsBareFileName(name)) continue;
        const std::string destination = state.startup.workFolder + name;
        DeleteFileQuiet(destination);
        ExtractItem(state, key, destination, std::string());
        if (!ini.ReadBool("notzip", key, false)) continue;
        const int32_t start = ini.ReadInteger("zippos", key + "_1", 0);
        const int32_t end = ini.ReadInteger("zippos", key + "_2", 0);
        const bool sound = start > 0 && end > start && static_cast<size_t>(end) <= program.size();
        if (PathIsFile(destination) != sound) std::abort();
        if (sound && fuzz::ReadBytes(destination) !=
                         program.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)))
            std::abort();
    }
    (void)PrepareDecoderLibrary(state);
    ClosePackage(state);

    for (const auto& e : fs::directory_iterator(root)) {
        const std::string n = e.path().filename().string();
        if (n != "program" && n != "Sarnix") std::abort();
    }
    for (const auto& e : fs::directory_iterator(root + "/program"))
        if (e.path().filename() != "saver.scr") std::abort();
    for (const auto& e : fs::directory_iterator(root + "/Sarnix"))
        if (e.is_directory()) std::abort();  // nothing writes below the working folder
    SetInstanceMutexOwner(true);
    EmptyWorkFolder(state.startup);
    return 0;
}
