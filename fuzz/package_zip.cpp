// Feeds arbitrary bytes to the ZIP extraction as an archive: listing, reading one entry and
// unpacking into a folder. Checks that every file lands directly in the destination folder under a
// bare name, and that no folder is created.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "package/package_files.h"
#include "package/zip_archive.h"
#include "scratch.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmor;
    static const std::string root = fuzz::ScratchRoot("zip");
    static const bool prepared = fs::create_directories(root + "/dest");
    (void)prepared;
    const std::string archive = root + "/a.zip";
    fuzz::WriteBytes(archive, data, size);
    (void)ListZip(archive);
    (void)ReadZipEntry(archive, "settings.ini", 1 << 20);
    if (size > 8) (void)ListZip(archive, {4, static_cast<int64_t>(size) - 4});
    Result<UnzipReport> r = UnzipToFolder(archive, root + "/dest/");
    if (r) {
        for (const std::string& name : r->extracted)
            if (!IsBareFileName(name) || !PathIsFile(root + "/dest/" + name)) std::abort();
    }
    for (const auto& e : fs::directory_iterator(root)) {
        std::string name = e.path().filename().string();
        if (name != "a.zip" && name != "dest") std::abort();
    }
    for (const auto& e : fs::directory_iterator(root + "/dest")) {
        if (e.is_directory()) std::abort();
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove(e.path());
    }
    return 0;
}
