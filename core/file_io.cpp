#include "core/file_io.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/text.h"

namespace velmor {
namespace {

#ifndef _WIN32
// The system's paths are Windows paths; natively (tools and tests) a backslash is a separator too.
std::string HostPath(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}
#endif

std::filesystem::path FsPath(const std::string& path) {
#ifdef _WIN32
    return std::filesystem::path(Utf8ToUtf16(path));
#else
    return std::filesystem::path(HostPath(path));
#endif
}

// Creates a file that did not exist before, for writing; -1 when it exists or cannot be made.
int CreateNewFile(const std::string& path) {
#ifdef _WIN32
    const std::u16string wpath = Utf8ToUtf16(path);
    return _wopen(reinterpret_cast<const wchar_t*>(wpath.c_str()), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                  _S_IREAD | _S_IWRITE);
#else
    return ::open(HostPath(path).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
}

// A new file beside path, named after it, opened for writing; its name goes to tempPath.
UniqueFile CreateFileBeside(const std::string& path, std::string& tempPath) {
    static std::atomic<uint32_t> counter{0};
    const auto clock = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 64; ++attempt) {
        const uint32_t n = clock * 2654435761u + counter.fetch_add(1);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".~%08x", static_cast<unsigned>(n));
        tempPath = path + suffix;
        const int fd = CreateNewFile(tempPath);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
#ifdef _WIN32
        UniqueFile f(_fdopen(fd, "wb"));
        if (!f) _close(fd);
#else
        UniqueFile f(::fdopen(fd, "wb"));
        if (!f) ::close(fd);
#endif
        if (!f) {
            std::error_code ec;
            std::filesystem::remove(FsPath(tempPath), ec);
        }
        return f;
    }
    return nullptr;
}

// Writes what the C library buffers for f through to the disk, so a replace never publishes a file
// whose content is still in memory.
bool FlushToDisk(std::FILE* f) {
    if (std::fflush(f) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(f)) == 0;
#else
    return ::fsync(::fileno(f)) == 0;
#endif
}

// Whether an existing file may be written: replacing it must not get round its read-only mark.
bool MayWriteExisting(const std::string& path) {
#ifdef _WIN32
    const std::u16string wpath = Utf8ToUtf16(path);
    return _waccess(reinterpret_cast<const wchar_t*>(wpath.c_str()), 2) == 0;
#else
    // A file nobody may write is read-only as Windows means it, also to a user whom access() lets
    // write anything.
    struct stat st;
    const std::string hostPath = HostPath(path);
    return ::stat(hostPath.c_str(), &st) == 0 && (st.st_mode & 0222) != 0 && ::access(hostPath.c_str(), W_OK) == 0;
#endif
}

}  // namespace

UniqueFile OpenFileUtf8(const std::string& path, const char* mode) {
#ifdef _WIN32
    std::u16string wpath = Utf8ToUtf16(path);
    std::u16string wmode = Utf8ToUtf16(mode);
    // _wfopen shares the file for reading and writing with other processes (_SH_DENYNO).
    return UniqueFile(_wfopen(reinterpret_cast<const wchar_t*>(wpath.c_str()),
                              reinterpret_cast<const wchar_t*>(wmode.c_str())));
#else
    // The C library here opens a folder for reading; Windows does not, and neither do we.
    const std::string hostPath = HostPath(path);
    struct stat st;
    if (::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return nullptr;
    return UniqueFile(std::fopen(hostPath.c_str(), mode));
#endif
}

bool ReadWholeFile(const std::string& path, std::string& data, uint64_t maxBytes) {
    UniqueFile f = OpenFileUtf8(path, "rb");
    return f && ReadOpenFile(f.get(), data, maxBytes);
}

bool ReadOpenFile(std::FILE* f, std::string& data, uint64_t maxBytes) {
    std::string content;
    char buffer[65536];
    for (;;) {
        size_t got = std::fread(buffer, 1, sizeof buffer, f);
        if (got > 0) {
            if (content.size() + got > maxBytes) return false;
            content.append(buffer, got);
        }
        if (got < sizeof buffer) break;
    }
    if (std::ferror(f)) return false;
    data.swap(content);
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
    std::error_code ec;
    const std::filesystem::path target = FsPath(path);
    const bool exists = std::filesystem::exists(target, ec);
    if (exists && !MayWriteExisting(path)) return false;
    std::string tempPath;
    UniqueFile f = CreateFileBeside(path, tempPath);
    if (!f) return false;
#ifndef _WIN32
    // The new file takes the old one's permissions, as writing into the old file would have kept them.
    struct stat st;
    if (exists && ::stat(HostPath(path).c_str(), &st) == 0) (void)::fchmod(::fileno(f.get()), st.st_mode & 07777);
#endif
    bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), f.get()) == data.size();
    written = FlushToDisk(f.get()) && written;
    written = std::fclose(f.release()) == 0 && written;
    const std::filesystem::path temp = FsPath(tempPath);
    // Renaming within one folder replaces the old file in one step (MoveFileEx on Windows).
    if (written) std::filesystem::rename(temp, target, ec);
    if (!written || ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool FileExists(const std::string& path) {
#ifdef _WIN32
    std::u16string wpath = Utf8ToUtf16(path);
    struct _stat64 st;
    if (_wstat64(reinterpret_cast<const wchar_t*>(wpath.c_str()), &st) != 0) return false;
    return (st.st_mode & _S_IFREG) != 0;
#else
    struct stat st;
    return ::stat(HostPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

bool FileIsReadOnly(const std::string& path) { return FileExists(path) && !MayWriteExisting(path); }

}  // namespace velmor
