// Outside bytes as the author's settings file, through the media lists and ResolveEntry, in both
// folder layouts: without a package (the author's files beside the program and in the builder's
// folders) and with one (items copied out of the program file's stored blocks into the working
// folder on first use). Checks: an entry called usable names something that is there (a web
// address, a folder, a file); a stored item copied as it is ("notzip") holds exactly its block;
// and nothing is ever written outside the working folder, nor into a subfolder of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/startup_state.h"
#include "core/text.h"
#include "package/media_lists.h"
#include "package/package_files.h"
#include "package/package_locator.h"
#include "package/package_state.h"
#include "package/work_folder.h"
#include "scratch.h"
#include "tests/support/raw_zip.h"

namespace fs = std::filesystem;

namespace {

using namespace velmor;

// The packaged program file: filler, a block stored as it is at [1000, 1016), a ZIP block at
// [2000, 2247) holding "zipped.jpg" and "extra.txt", then the marker and the settings name at 3000.
// The seeds' "zippos" records point at these blocks.
std::string PackagedProgram() {
    std::string program(3000, '\0');
    for (size_t i = 0; i < program.size(); ++i) program[i] = static_cast<char>('a' + i % 26);
    program.replace(1000, 16, "a stored picture");
    const std::string zip = RawZipBytes({{"zipped.jpg", "a zipped picture"}, {"extra.txt", "with a second entry"}});
    program.replace(2000, zip.size(), zip);
    return program + PackageMarker() + "saver.ini";
}

struct Layout {
    std::string root;
    std::string packaged;  // the program file with a package
    std::string program;   // its bytes
};

const Layout& Prepare() {
    static const Layout layout = [] {
        Layout l;
        l.root = fuzz::ScratchRoot("media-lists");
        for (const char* d : {"/plain/program/sample", "/plain/builder/sample", "/plain/media", "/packaged"})
            fs::create_directories(l.root + d);
        for (const char* f : {"/plain/program/sample/sea.jpg", "/plain/program/sample/sea=side.jpg",
                              "/plain/program/p.jpg", "/plain/builder/b.jpg", "/plain/builder/sample/bs.jpg",
                              "/plain/media/m.jpg", "/plain/program/saver.scr"})
            fuzz::WriteBytes(l.root + f, std::string("picture"));
        l.packaged = l.root + "/packaged/saver.scr";
        l.program = PackagedProgram();
        fuzz::WriteBytes(l.packaged, l.program);
        return l;
    }();
    return layout;
}

// Every path under the root except the working folder, with the file sizes.
std::map<std::string, uintmax_t> Snapshot(const std::string& root) {
    std::map<std::string, uintmax_t> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = fs::relative(it->path(), root).string();
        if (relative == "Sarnix") {
            it.disable_recursion_pending();
            continue;
        }
        files[relative] = it->is_regular_file() ? it->file_size() : 0;
    }
    return files;
}

// What a usable entry names must be there.
void CheckUsable(const std::string& entry) {
    if (entry.find("://") != std::string::npos) return;
    for (const char* tag : {"(Resource) ", "(External) "})
        if (StartsWith(entry, tag)) {
            if (!PathIsFile(entry.substr(std::string(tag).size()))) std::abort();
            return;
        }
    if (!PathIsFile(entry) && !PathIsFolder(entry)) std::abort();
}

void ResolveLists(const PackageState& state, const std::string& program) {
    const IniStore& ini = state.settingsFile;
    for (const char* section : {"Pictures", "Music", "Flash", "Video", "Web"}) {
        std::vector<std::string> list;
        LoadMediaList(state, section, list);
        for (const std::string& listed : list) {
            const std::string key = ItemKey(listed), name = EntryFileName(listed);
            const std::string target = IsBareFileName(name) ? state.startup.workFolder + name : std::string();
            const bool fresh = !target.empty() && !PathIsFile(target);
            std::string entry = listed;
            if (!ResolveEntry(state, entry)) continue;
            CheckUsable(entry);
            // A block copied as it is arrives whole, and only from a sound block.
            if (!state.startup.packageFound || !fresh || entry != target || !ini.ReadBool("notzip", key, false)) continue;
            const int32_t start = ini.ReadInteger("zippos", key + "_1", 0);
            const int32_t end = ini.ReadInteger("zippos", key + "_2", 0);
            if (start <= 0 || end <= start || static_cast<size_t>(end) > program.size()) std::abort();
            if (fuzz::ReadBytes(target) != program.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)))
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Layout& layout = Prepare();
    static const std::map<std::string, uintmax_t> before = Snapshot(layout.root);
    const std::string settings(reinterpret_cast<const char*>(data), size);

    // Without a package.
    PackageState state;
    PrepareWorkFolder(state.startup, layout.root, layout.root + "/system");
    state.startup.programPath = layout.root + "/plain/program/saver.scr";
    state.startup.programFolder = layout.root + "/plain/program\\";
    state.startup.builderFolder = layout.root + "/plain/builder\\";
    state.settingsFile.LoadFromText(settings);
    ResolveLists(state, layout.program);
    if (!ListFiles(state.startup.workFolder).empty()) std::abort();

    // With one: the same settings as the package's.
    state.startup.programPath = layout.packaged;
    state.startup.programFolder = layout.root + "/packaged\\";
    LocatePackage(state);
    if (!state.startup.packageFound) std::abort();
    state.settingsFile.LoadFromText(settings);
    ResolveLists(state, layout.program);
    for (const auto& e : fs::directory_iterator(layout.root + "/Sarnix"))
        if (e.is_directory()) std::abort();  // nothing writes below the working folder
    if (Snapshot(layout.root) != before) std::abort();

    ClosePackage(state);
    SetInstanceMutexOwner(true);
    EmptyWorkFolder(state.startup);
    return 0;
}
