#include "package/package_locator.h"

#include <algorithm>
#include <vector>

#include "core/ini_store.h"
#include "core/startup_state.h"
#include "core/text.h"
#include "package/package_files.h"
#include "package/zip_archive.h"

namespace velmor {
namespace {

// The program file can be rewritten or cut short while the show runs (a new version copied over
// it, an interrupted copy): its blocks are then no longer the ones the settings file records, and
// no item is taken from it. A file renamed over it leaves the open one as it was.
bool ProgramUnchanged(const PackageProgram& p) {
    std::FILE* f = p.file.get();
    if (FileSizeOf(f) != p.size) return false;
    if (!SeekFile(f, static_cast<uint64_t>(p.size) - p.window.size())) return false;
    std::string now(p.window.size(), '\0');
    return std::fread(&now[0], 1, now.size(), f) == now.size() && now == p.window;
}

}  // namespace

const std::string& PackageMarker() {
    static const std::string marker = [] {
        // Kept one code higher per byte and read through volatile, so no compiler folds it back.
        static const volatile unsigned char shifted[] = {'$', 't', 'b', 's', 'o', 'j', 'y', '$'};
        std::string m;
        for (size_t i = 0; i < sizeof shifted; ++i) m += static_cast<char>(shifted[i] - 1);
        return m;
    }();
    return marker;
}

std::optional<PackageTail> FindPackageTail(const std::string& window) {
    const std::string& marker = PackageMarker();
    size_t at = window.find(marker);
    if (at == std::string::npos) return std::nullopt;
    PackageTail tail;
    tail.markerOffset = at;
    size_t nameStart = at + marker.size();
    size_t sep = window.find("**", nameStart);
    if (sep == std::string::npos) {
        tail.settingsName = window.substr(nameStart);
        tail.archiveOffset = window.size();
    } else {
        tail.settingsName = window.substr(nameStart, sep - nameStart);
        tail.archiveOffset = sep + 2;
        tail.separatorFound = true;
    }
    return tail;
}

void ClosePackage(PackageState& package) { package.program = PackageProgram{}; }

void LocatePackage(PackageState& package, const AnsiCodePage& codePage) {
    StartupState& st = package.startup;
    ClosePackage(package);
    package.program.nameCodePage = &codePage;
    st.packageFound = false;
    st.exeCase = false;

    UniqueFile program = OpenFileUtf8(st.programPath, "rb");
    if (!program) return;
    int64_t size = FileSizeOf(program.get());
    if (size <= 0) return;
    int64_t windowSize = std::min(size, kPackageWindowBytes);
    if (!SeekFile(program.get(), static_cast<uint64_t>(size - windowSize))) return;
    std::string window(static_cast<size_t>(windowSize), '\0');
    if (std::fread(&window[0], 1, window.size(), program.get()) != window.size()) return;

    std::optional<PackageTail> tail = FindPackageTail(window);
    if (!tail) return;
    st.packageFound = true;
    st.exeCase = AsciiUpper(ExtractFileExt(st.programPath)) == ".EXE";

    // The settings name joins WorkFolder: one that is not a bare file name (a path, "..") is
    // treated like an empty one, so nothing of the tail is written outside the working folder.
    std::string name = DecodeOutsideText(tail->settingsName, codePage);
    if (!IsBareFileName(name)) name.clear();

    if (tail->archiveOffset < window.size()) {
        std::string archivePath = st.workFolder + name + "~";
        UniqueFile out = CreateReplacing(archivePath);
        if (out) {
            size_t n = window.size() - tail->archiveOffset;
            bool written = std::fwrite(window.data() + tail->archiveOffset, 1, n, out.get()) == n;
            written = std::fclose(out.release()) == 0 && written;
            // A damaged archive unpacks what it can; the settings then count as missing. A copy cut
            // short (a full disk) is not left behind.
            if (written)
                UnzipToFolder(archivePath, st.workFolder, {}, codePage);
            else
                DeleteFileQuiet(archivePath);
        }
    }
    st.settingsPath = st.workFolder + name;
    package.program.file = std::move(program);
    package.program.size = size;
    package.program.window = std::move(window);
}

void ExtractItem(const PackageState& package, const std::string& itemKey, const std::string& destination,
                 const std::string& unzipFolder) {
    const PackageProgram& opened = package.program;
    std::FILE* program = opened.file.get();
    if (!program || destination.empty()) return;
    const IniStore& ini = package.settingsFile;
    int32_t start = ini.ReadInteger("zippos", itemKey + "_1", 0);
    int32_t end = ini.ReadInteger("zippos", itemKey + "_2", 0);
    if (start == 0 || end == 0) return;
    if (!ProgramUnchanged(opened)) return;
    const std::string& unpackFolder = unzipFolder.empty() ? package.startup.workFolder : unzipFolder;
    if (!ini.ReadBool("notzip", itemKey, false)) {
        // A zipped block is unpacked straight from the open program file: each entry is written
        // beside its place and renamed when complete (UnzipToFolder), and a damaged or shortened
        // block unpacks only what its checksums vouch for.
        UnzipToFolder(program, package.startup.programPath, unpackFolder, ZipRange{start, end}, *opened.nameCodePage);
        return;
    }
    // The complete block is the item. It goes to destination + "~" first, so a copy cut short (a
    // full disk, a program file shortened meanwhile) never stands under the item's name.
    // CopyRangeToFile refuses a block that ends before it starts or reaches past the file's end.
    std::string copy = destination + "~";
    if (!CopyRangeToFile(program, start, end, copy) || !ReplaceFileWith(copy, destination)) DeleteFileQuiet(copy);
}

std::string PrepareDecoderLibrary(const PackageState& package) {
    const StartupState& st = package.startup;
    if (!st.packageFound || st.workFolder.empty()) return std::string();
    std::string library = st.workFolder + "MPEGDLL.DLL";
    if (!PathIsFile(library)) ExtractItem(package, "MPEGDLL.DLL", library, std::string());
    return PathIsFile(library) ? library : std::string();
}

}  // namespace velmor
