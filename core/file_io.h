// Whole-file reads and writes by UTF-8 path, so non-ASCII file names work on Windows too (there the
// path goes to the C library as UTF-16). Failures are values: false, and the output is untouched.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace velmor {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens with the C library's mode text ("rb", "wb", "r+b"); other processes may read and write
// the file meanwhile. nullptr when it cannot be opened, or natively when the path is a folder.
UniqueFile OpenFileUtf8(const std::string& path, const char* mode);

// Reads the whole file into data; false when it cannot be opened or read, or exceeds maxBytes.
bool ReadWholeFile(const std::string& path, std::string& data, uint64_t maxBytes = UINT64_MAX);
// The same from a file already open, from where it stands to its end: for a caller that tells a file
// that cannot be opened from one that cannot be read.
bool ReadOpenFile(std::FILE* file, std::string& data, uint64_t maxBytes = UINT64_MAX);
// Replaces the file's content by data. The data goes into a new file beside it, which takes the old
// file's place only once it is completely written, so a failed or interrupted write leaves the old
// file whole and no new file behind. False when the new file cannot be made or written, or the old
// one may not be replaced (a read-only file, a folder).
bool WriteWholeFile(const std::string& path, const std::string& data);
bool FileExists(const std::string& path);
// Whether path is a file that may not be written: read-only as Windows means it (natively, a file
// nobody may write, or one this user may not).
bool FileIsReadOnly(const std::string& path);

}  // namespace velmor
