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
// Replaces the file's content by data; false when it cannot be created or written completely.
bool WriteWholeFile(const std::string& path, const std::string& data);
bool FileExists(const std::string& path);

}  // namespace velmor
