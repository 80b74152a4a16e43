/*
 * Maps Windows-style UTF-8 paths and 64-bit file positions onto std::filesystem and C stdio,
 * reporting failure through return values. Paths pass through ToFsPath before the filesystem
 * library sees them. Attribute changes go through one process-wide function pointer, which
 * CreateReplacing and ReplaceFileWith rely on to get past a read-only destination. CopyRangeToFile
 * builds on the size, seek and create helpers and moves the shared position of the source file it
 * is given.
 */
#include "package/package_files.h"

#include <algorithm>
#include <system_error>

#include "core/text.h"

namespace velmor {
namespace {

namespace fs = std::filesystem;

bool PortableDosAttributes(const std::string& path, uint32_t attributes) {
    std::error_code ec;
    fs::path p = ToFsPath(path);
    if (attributes & kAttrReadOnly) {
        fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
    } else {
        // Only the owner's write bit comes back, so setting and then clearing read-only does not
        // restore group or other write access.
        fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ec);
    }
    return !ec;
}

DosAttributeSetter& AttributeSetter() {
    // A function-local static is initialised on first use, so the pointer is valid even for a
    // caller running during static initialisation.
    static DosAttributeSetter setter = PortableDosAttributes;
    return setter;
}

}  // namespace

fs::path ToFsPath(const std::string& path) {
#ifdef _WIN32
    return fs::u8path(path);
#else
    std::string p = path;
    // Without this, a POSIX system would take "a\b" as one file name instead of b inside a.
    std::replace(p.begin(), p.end(), '\\', '/');
    return fs::u8path(p);
#endif
}

bool SeekFile(std::FILE* f, uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(f, static_cast<int64_t>(offset), SEEK_SET) == 0;
#else
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

int64_t TellFile(std::FILE* f) {
#ifdef _WIN32
    return _ftelli64(f);
#else
    return static_cast<int64_t>(ftello(f));
#endif
}

// Leaves the position at the end of the file, so a caller must seek before it reads.
int64_t FileSizeOf(std::FILE* f) {
#ifdef _WIN32
    if (_fseeki64(f, 0, SEEK_END) != 0) return -1;
    return _ftelli64(f);
#else
    if (fseeko(f, 0, SEEK_END) != 0) return -1;
    return static_cast<int64_t>(ftello(f));
#endif
}

bool PathIsFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(ToFsPath(path), ec);
}

bool PathIsFolder(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::is_directory(ToFsPath(path), ec);
}

bool CreateFolders(const std::string& path) {
    std::error_code ec;
    fs::create_directories(ToFsPath(path), ec);
    // create_directories returns false for a folder that already exists, so success is judged by
    // looking for the folder.
    return PathIsFolder(path);
}

std::vector<std::string> ListFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(ToFsPath(folder), ec);
    if (ec) return names;
    for (const fs::directory_entry& entry : it) {
        std::error_code typeEc;
        if (entry.is_directory(typeEc)) continue;
        names.push_back(entry.path().filename().u8string());
    }
    // Directory iteration order is unspecified; sorting by bytes makes it repeatable, with "B"
    // before "a".
    std::sort(names.begin(), names.end());
    return names;
}

bool DeleteFileQuiet(const std::string& path) {
    std::error_code ec;
    fs::remove(ToFsPath(path), ec);
    // Judged by absence, so a file that was never there counts as deleted.
    return !PathIsFile(path);
}

void RemoveEmptyFolder(const std::string& path) {
    std::error_code ec;
    const fs::path folder = ToFsPath(path);
    if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec) && !ec) fs::remove(folder, ec);
}

bool SetDosAttributes(const std::string& path, uint32_t attributes) {
    return AttributeSetter()(path, attributes);
}

bool ResetFileAttributes(const std::string& path) { return SetDosAttributes(path, 0); }

void InstallDosAttributeSetter(DosAttributeSetter setter) {
    // A null setter restores the portable one, so the stored pointer can always be called.
    AttributeSetter() = setter ? setter : PortableDosAttributes;
}

UniqueFile CreateReplacing(const std::string& dest) {
    UniqueFile out = OpenFileUtf8(dest, "wb");
    if (!out && PathIsFile(dest)) {
        // Overwriting must also work when an earlier copy kept a stored read-only attribute.
        ResetFileAttributes(dest);
        out = OpenFileUtf8(dest, "wb");
    }
    return out;
}

Status CopyRangeToFile(std::FILE* source, int64_t start, int64_t end, const std::string& dest) {
    if (start < 0 || end <= start) return Error("block ends before it starts");
    int64_t size = FileSizeOf(source);
    if (size < 0 || end > size) return Error("block reaches past the end of the program file");
    if (!SeekFile(source, static_cast<uint64_t>(start))) return Error("cannot seek in the program file");
    // Opened only after the range checks, so a refused range leaves an existing dest untouched. A
    // failure from here on can leave a partial dest for the caller to delete.
    UniqueFile out = CreateReplacing(dest);
    if (!out) return Error("cannot create " + dest);
    std::vector<char> buffer(kCopyChunkBytes);
    int64_t left = end - start;
    while (left > 0) {
        // For 150000 bytes the chunks are 65536, 65536 and 18928.
        size_t want = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(buffer.size())));
        size_t got = std::fread(buffer.data(), 1, want, source);
        if (got != want) return Error("short read from the program file");
        if (std::fwrite(buffer.data(), 1, got, out.get()) != got) return Error("cannot write " + dest);
        left -= static_cast<int64_t>(got);
    }
    // Buffered bytes may reach the disk only here, so the close result decides success; release
    // prevents a second close.
    if (std::fclose(out.release()) != 0) return Error("cannot write " + dest);
    return Status();
}

bool ReplaceFileWith(const std::string& from, const std::string& to) {
    std::error_code ec;
    // A rename replaces an existing file in one step (MoveFileEx with replacing on Windows) and
    // fails without touching it: a missing source, a folder in place of either file.
    fs::rename(ToFsPath(from), ToFsPath(to), ec);
    if (!ec) return true;
    // Windows refuses to replace a read-only file, which an earlier extraction may have left with
    // its stored attribute: only then is the mark taken off for a second try, and put back if that
    // fails too, so a failed replace leaves the destination as it was.
    if (!PathIsFile(from) || !PathIsFile(to) || !FileIsReadOnly(to)) return false;
    ResetFileAttributes(to);
    ec.clear();
    fs::rename(ToFsPath(from), ToFsPath(to), ec);
    if (ec) SetDosAttributes(to, kAttrReadOnly);
    return !ec;
}

bool IsBareFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would otherwise pass for
        // control characters.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '/' || c == ':' || u < 0x20) return false;
    }
    return true;
}

std::string FileNamePart(const std::string& path) {
    // In "C:\a\b.jpg" the cut is 4, giving "b.jpg"; a path ending in a separator gives an empty
    // name.
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace velmor
