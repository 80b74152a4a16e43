// The authors' builder behind velmor-pack: writes a packaged screensaver (the runtime, every media
// item the settings' lists name as a stored block with its "zippos"/"notzip" records (a one-entry
// ZIP, deflated unless the item's bytes are compressed already, or the raw bytes), then the
// marker, the settings file name, "**" and a ZIP of the settings file and extra files), describes
// one, and unpacks one. A build that fails leaves no output file: it is written under a temporary
// name beside the output and renamed only when complete and checked.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/result.h"
#include "package/zip_archive.h"

namespace velmor {

// What a picture is stored as instead of the author's file: its bytes, and the extension (".jpg")
// of the format they are in.
struct PictureReplacement {
    std::string bytes;
    std::string extension;
};

struct BuildOptions {
    std::string runtimePath;
    std::string settingsPath;
    std::string mediaFolder;
    std::string outPath;
    bool store = false;               // items raw and marked in "notzip" instead of zipped
    std::vector<std::string> extras;  // files for the tail archive (readme, banner)
    std::string decoderPath;          // optional MPEG decoder library, stored as "MPEGDLL.DLL"
    // List entries whose media file is missing are left out instead of failing the build; the
    // package check then names each of them.
    bool leaveOutMissingMedia = false;
    // The code page a settings file that is not UTF-8 is read in: the one the runtime and the check
    // read it in (the system's ANSI code page on Windows), so every tool finds the same names.
    const AnsiCodePage* codePage = &Windows1252CodePage();
    // Asked for each picture of the picture list that is named by a plain file name of the media
    // folder: the bytes to store instead of the author's file (a photo scaled down, a picture
    // converted to a format every Windows reads), or nothing to store the file as it is. A picture
    // whose extension changes is stored as the file name with the new extension (or, when the media
    // folder or the list has that name already, the whole name with it added) and keeps its place in
    // the list and its own caption, interval and styles under that name. The author's files, the
    // settings file included, are never changed; the replacement goes through a temporary file
    // beside the output, removed when the build ends.
    std::function<std::optional<PictureReplacement>(const std::string& sourcePath)> replacePicture;
    // Called before each picture replacePicture is asked about and once after the last, with the
    // pictures asked about so far and in all; answering false stops the build as progress does.
    std::function<bool(size_t done, size_t total)> replacing;
    // Called after each stored item with the bytes written so far and the total of all items;
    // answering false stops the build, which then leaves no file and ends in kBuildStopped.
    std::function<bool(uint64_t done, uint64_t total, const std::string& item)> progress;
};

// The error of a build (or a check) that its progress callback stopped.
extern const char* const kBuildStopped;

// One item the package stores, as its records describe it.
struct StoredItem {
    std::string key;       // "zippos"/"notzip" key
    std::string fileName;  // the name it arrives under in the working folder
    int64_t start = 0;
    int64_t end = 0;
    bool notzip = false;
};

struct BuildReport {
    std::vector<StoredItem> items;
    uint64_t tailBytes = 0;  // marker to end of file
    uint64_t totalBytes = 0;
};

Result<BuildReport> BuildPackage(const BuildOptions& options);

struct PackageDescription {
    int64_t fileSize = 0;
    int64_t markerOffset = 0;     // from the start of the file
    std::string settingsName;     // UTF-8
    ZipRange tailArchive;
    std::vector<ZipEntryInfo> tailEntries;
    std::vector<StoredItem> items;  // from the settings file's "zippos" and "notzip" sections
};

// Reads a packaged screensaver without changing anything; an Error when it carries no package.
// Names and a settings file that are not UTF-8 are read in codePage, as the runtime reads them.
Result<PackageDescription> DescribePackage(const std::string& path,
                                           const AnsiCodePage& codePage = Windows1252CodePage());

// Unpacks the tail archive and every stored item into folder (created when missing), each under
// its bare file name. Returns the names written; items that cannot be read are reported in skipped.
Result<UnzipReport> ExtractPackage(const std::string& path, const std::string& folder,
                                   const AnsiCodePage& codePage = Windows1252CodePage());

}  // namespace velmor
