// File operations of the package layer on UTF-8 paths written the Windows way ("\" separates
// folders; natively "\" is read as "/"). Reads of the program file and copies go in bounded chunks,
// never whole into memory. Failures are values (false or an Error); nothing throws.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "core/result.h"

namespace velmor {

// The chunk size of every block copy.
constexpr size_t kCopyChunkBytes = 64 * 1024;

// DOS file attributes as ZIP entries carry them in the low byte of their external attributes.
constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrHidden = 0x02;
constexpr uint32_t kAttrSystem = 0x04;
constexpr uint32_t kAttrArchive = 0x20;

// The one place where a system path becomes a std::filesystem path.
std::filesystem::path ToFsPath(const std::string& path);

bool SeekFile(std::FILE* f, uint64_t offset);
// The position of an open file, or -1.
int64_t TellFile(std::FILE* f);
// The size of an open file, or -1.
int64_t FileSizeOf(std::FILE* f);

bool PathIsFile(const std::string& path);
bool PathIsFolder(const std::string& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);
// Names (not paths) of the plain files directly in the folder; subfolders are left out.
std::vector<std::string> ListFiles(const std::string& folder);
// Deletes a file; false when it is still there (open elsewhere, no permission).
bool DeleteFileQuiet(const std::string& path);
// Removes a folder that holds nothing; a folder with anything in it, or no folder, stays as it is.
void RemoveEmptyFolder(const std::string& path);

// Sets the file's DOS attributes (read-only, hidden, system, archive). Natively only read-only has
// a meaning (the write permission); the Win32 layer installs the real setter at start.
bool SetDosAttributes(const std::string& path, uint32_t attributes);
// Clears read-only, hidden and system, so the file can be replaced or deleted.
bool ResetFileAttributes(const std::string& path);
using DosAttributeSetter = bool (*)(const std::string& path, uint32_t attributes);
void InstallDosAttributeSetter(DosAttributeSetter setter);

// Copies bytes [start, end) of an open file into dest (replaced), chunk by chunk. The range must lie
// inside the file and end must be greater than start.
Status CopyRangeToFile(std::FILE* source, int64_t start, int64_t end, const std::string& dest);
// Opens dest for writing, replacing it; a read-only dest is made writable first.
UniqueFile CreateReplacing(const std::string& dest);

// Moves the file from over to (replaced, also when to was read-only); false when to is not
// replaced, and then to is as it was: a missing source or a folder on either side changes nothing.
bool ReplaceFileWith(const std::string& from, const std::string& to);

// A bare file name: not empty, not "." or "..", no "\", "/" or ":" and no control characters, so
// that folder + name always stays inside the folder.
bool IsBareFileName(const std::string& name);
// The text after the last "\", "/" or ":" (the whole text when there is none).
std::string FileNamePart(const std::string& path);

}  // namespace velmor
