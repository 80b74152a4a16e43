// The authors' builder behind velmor-pack: writes a packaged screensaver (the runtime, every media
// item the settings' lists name as a stored block with its "zippos"/"notzip" records (a one-entry
// ZIP, deflated unless the item's bytes are compressed already, or the raw bytes), then the
// marker, the settings file name, "**" and a ZIP of the settings file and extra files), describes
// one, and unpacks one. A build that fails leaves no output file: it is written under a temporary
// name beside the output and renamed only when complete and checked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/result.h"
#include "package/zip_archive.h"

namespace velmor {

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
    // Called after each stored item with the bytes written so far and the total of all items.
    std::function<void(uint64_t done, uint64_t total, const std::string& item)> progress;
};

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
