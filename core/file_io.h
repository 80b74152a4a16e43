// Whole-file reads and writes by UTF-8 path, so non-ASCII file names work on Windows too (there the
// path goes to the C library as UTF-16). Failures are values: false, and the output is untouched.
#pragma once

#include <cstdint>
#include <string>

namespace velmor {

// Reads the whole file into data; false when it cannot be opened or read, or exceeds maxBytes.
bool ReadWholeFile(const std::string& path, std::string& data, uint64_t maxBytes = UINT64_MAX);
// Replaces the file's content by data; false when it cannot be created or written completely.
bool WriteWholeFile(const std::string& path, const std::string& data);
bool FileExists(const std::string& path);

}  // namespace velmor
