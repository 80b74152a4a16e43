#include "core/file_io.h"

#include <cstdio>
#include <memory>

#include <sys/stat.h>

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
    if (!f) return false;
    std::string content;
    char buffer[65536];
    for (;;) {
        size_t got = std::fread(buffer, 1, sizeof buffer, f.get());
        if (got > 0) {
            if (content.size() + got > maxBytes) return false;
            content.append(buffer, got);
        }
        if (got < sizeof buffer) break;
    }
    if (std::ferror(f.get())) return false;
    data.swap(content);
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
    UniqueFile f = OpenFileUtf8(path, "wb");
    if (!f) return false;
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), f.get()) != data.size()) return false;
    return std::fclose(f.release()) == 0;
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

}  // namespace velmor
