// ZIP archives of a package, read through zlib's minizip over our own file layer (UTF-8 paths,
// bounded chunks) and written through it too, except a stored item's one-entry archive, which is
// written here in whole blocks. Extraction puts every entry directly into one folder under its bare
// file name: stored folders are not recreated, and names that are empty, "." or ".." are skipped, so
// no entry can land outside the folder. Entries keep their stored DOS attributes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/result.h"

namespace velmor {

struct ZipEntryInfo {
    std::string name;            // as stored (UTF-8), folder part included
    uint64_t size = 0;           // uncompressed
    uint64_t compressedSize = 0;
    uint32_t dosAttributes = 0;  // low byte of the external attributes
    bool stored = false;         // kept raw rather than deflated
};

// Where an archive lies inside its file: the runtime unpacks its stored blocks and the builder's list
// and extract commands read their archives in place.
struct ZipRange {
    int64_t start = 0;
    int64_t end = -1;  // just past the archive's last byte; -1: the end of the file
};

// Entry names without the UTF-8 flag are read as the settings file is: as UTF-8 when they are
// well-formed UTF-8 (tools that set no flag), else in the ANSI code page `names` (the code page of the
// machine the package is shown on; Windows-1252 in the native tools).
Result<std::vector<ZipEntryInfo>> ListZip(const std::string& archivePath, ZipRange range = {},
                                          const AnsiCodePage& names = Windows1252CodePage());
// The content of the entry whose bare name is entryName (ASCII case ignored), at most maxBytes.
Result<std::string> ReadZipEntry(const std::string& archivePath, const std::string& entryName,
                                 uint64_t maxBytes, ZipRange range = {},
                                 const AnsiCodePage& names = Windows1252CodePage());

struct UnzipReport {
    std::vector<std::string> extracted;  // bare names written into the folder
    std::vector<std::string> skipped;    // stored names that were not written, with the reason
};

// Extracts every entry of the archive into destFolder (which ends in a backslash), overwriting
// files of the same name. Damaged entries are skipped (and a partly written file removed); an archive
// that cannot be opened at all is an Error.
Result<UnzipReport> UnzipToFolder(const std::string& archivePath, const std::string& destFolder,
                                  ZipRange range = {}, const AnsiCodePage& names = Windows1252CodePage());
// The same from an archive inside a file that is already open (it stays open; its position moves):
// the runtime unpacks a stored block straight from the program file it holds open, so the block is
// read once and no copy of it is written. `label` names the file in errors.
Result<UnzipReport> UnzipToFolder(std::FILE* file, const std::string& label, const std::string& destFolder,
                                  ZipRange range, const AnsiCodePage& names = Windows1252CodePage());

// The block size of a stored entry's copy: large, so that writing the entry costs what copying the
// file costs.
constexpr size_t kStoredZipBlockBytes = 1 << 20;

class ZipBlockChecksum;

// Writes ZIP archives of one entry each, the file at sourcePath under entryName (a bare name), into
// an open file at its current position: every zipped block of a package is one. A stored entry is
// written here: its local header, its bytes in blocks of kStoredZipBlockBytes with their CRC
// computed on a second thread while they are written, the header's CRC and sizes filled in
// afterwards, then the central directory and its end record. A deflated entry, and one too large for
// an archive without Zip64 records (4 GB and more), goes through ZipWriter. The blocks and the
// thread are kept from one archive to the next, so a build of many items makes them once. A failure
// part-way (an unreadable source, a full disk) is an Error, and the bytes written up to then are no
// archive.
class SingleFileZipWriter {
public:
    SingleFileZipWriter();
    ~SingleFileZipWriter();
    SingleFileZipWriter(const SingleFileZipWriter&) = delete;
    SingleFileZipWriter& operator=(const SingleFileZipWriter&) = delete;

    Status Write(std::FILE* out, const std::string& entryName, const std::string& sourcePath, bool store,
                 uint32_t dosAttributes = 0x20);

private:
    std::vector<char> blocks_[2];  // made on first use; kept until the writer ends
    std::unique_ptr<ZipBlockChecksum> checksum_;
};

struct ZipStream;

// Writes one ZIP archive into an open file, starting at its current position: the archive's own
// offsets count from that position, so the bytes form a complete archive wherever they end up.
class ZipWriter {
public:
    explicit ZipWriter(std::FILE* out);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool ok() const { return handle_ != nullptr; }
    // Adds the file at sourcePath under entryName (a bare name), deflated or stored raw.
    Status AddFile(const std::string& entryName, const std::string& sourcePath, bool store,
                   uint32_t dosAttributes = 0x20);
    Status AddBytes(const std::string& entryName, const std::string& data, bool store,
                    uint32_t dosAttributes = 0x20);
    // Writes the central directory; the archive is complete only after this.
    Status Close();

private:
    Status Begin(const std::string& entryName, bool store, uint32_t dosAttributes, uint64_t size);
    std::unique_ptr<ZipStream> stream_;
    void* handle_ = nullptr;
};

}  // namespace velmor
