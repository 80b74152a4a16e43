#include "package/zip_archive.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <thread>

#include "core/local_time.h"
#include "core/text.h"
#include "package/package_files.h"

namespace velmor {

// minizip reaches the file through these callbacks; positions are counted from `base`, so an
// archive written into the middle of a program file is complete in itself.
struct ZipStream {
    std::FILE* file = nullptr;
    UniqueFile owned;
    int64_t base = 0;
    int64_t limit = -1;  // reading: just past the archive's last byte; -1 while writing
};

namespace {

using Stream = ZipStream;

int64_t TellRaw(std::FILE* f) {
#ifdef _WIN32
    return _ftelli64(f);
#else
    return static_cast<int64_t>(ftello(f));
#endif
}

voidpf ZCALLBACK OpenCb(voidpf, const void* filename, int) {
    // The "file name" minizip hands back is the stream we prepared.
    return const_cast<void*>(filename);
}

uLong ZCALLBACK ReadCb(voidpf, voidpf stream, void* buf, uLong size) {
    auto* s = static_cast<Stream*>(stream);
    if (s->limit >= 0) {
        int64_t pos = TellRaw(s->file);
        if (pos < 0 || pos >= s->limit) return 0;
        if (static_cast<int64_t>(size) > s->limit - pos) size = static_cast<uLong>(s->limit - pos);
    }
    return static_cast<uLong>(std::fread(buf, 1, size, s->file));
}

uLong ZCALLBACK WriteCb(voidpf, voidpf stream, const void* buf, uLong size) {
    return static_cast<uLong>(std::fwrite(buf, 1, size, static_cast<Stream*>(stream)->file));
}

ZPOS64_T ZCALLBACK TellCb(voidpf, voidpf stream) {
    auto* s = static_cast<Stream*>(stream);
    int64_t pos = TellRaw(s->file);
    return pos < s->base ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(pos - s->base);
}

long ZCALLBACK SeekCb(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<Stream*>(stream);
    int64_t target = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: target = s->base + static_cast<int64_t>(offset); break;
        case ZLIB_FILEFUNC_SEEK_CUR: target = TellRaw(s->file) + static_cast<int64_t>(offset); break;
        case ZLIB_FILEFUNC_SEEK_END: {
            int64_t size = s->limit >= 0 ? s->limit : FileSizeOf(s->file);
            if (size < 0) return -1;
            target = size + static_cast<int64_t>(offset);
            break;
        }
        default: return -1;
    }
    if (target < s->base) return -1;
    return SeekFile(s->file, static_cast<uint64_t>(target)) ? 0 : -1;
}

int ZCALLBACK CloseCb(voidpf, voidpf) { return 0; }

int ZCALLBACK ErrorCb(voidpf, voidpf stream) { return std::ferror(static_cast<Stream*>(stream)->file); }

zlib_filefunc64_def Callbacks() {
    zlib_filefunc64_def def{};
    def.zopen64_file = OpenCb;
    def.zread_file = ReadCb;
    def.zwrite_file = WriteCb;
    def.ztell64_file = TellCb;
    def.zseek64_file = SeekCb;
    def.zclose_file = CloseCb;
    def.zerror_file = ErrorCb;
    return def;
}

struct UnzipCloser {
    void operator()(void* h) const { unzClose(h); }
};
using UniqueUnzip = std::unique_ptr<void, UnzipCloser>;

// The UTF-8 flag (general purpose bit 11) marks names in UTF-8; names without it are outside text.
constexpr uLong kUtf8NameFlag = 0x800;
constexpr uLong kEncryptedFlag = 0x1;

struct OpenArchive {
    std::unique_ptr<Stream> stream;
    UniqueUnzip handle;
};

// The archive in `file` (kept open by the caller, or by the stream when `owned` is given) between
// the range's ends; `label` names it in errors.
Result<OpenArchive> OpenInFile(std::FILE* file, UniqueFile owned, const std::string& label, ZipRange range) {
    OpenArchive a;
    a.stream = std::make_unique<Stream>();
    a.stream->owned = std::move(owned);
    a.stream->file = file;
    int64_t size = FileSizeOf(a.stream->file);
    int64_t end = range.end < 0 ? size : range.end;
    if (size < 0 || range.start < 0 || end <= range.start || end > size)
        return Error("archive range outside the file: " + label);
    a.stream->base = range.start;
    a.stream->limit = end;
    if (!SeekFile(a.stream->file, static_cast<uint64_t>(range.start))) return Error("cannot read " + label);
    zlib_filefunc64_def def = Callbacks();
    a.handle.reset(unzOpen2_64(a.stream.get(), &def));
    if (!a.handle) return Error("not a ZIP archive: " + label);
    return a;
}

Result<OpenArchive> OpenForReading(const std::string& archivePath, ZipRange range) {
    UniqueFile file = OpenFileUtf8(archivePath, "rb");
    if (!file) return Error("cannot open " + archivePath);
    std::FILE* raw = file.get();
    return OpenInFile(raw, std::move(file), archivePath, range);
}

struct CurrentEntry {
    ZipEntryInfo info;
    uLong flags = 0;
    uLong crc = 0;
    bool folder = false;
};

bool ReadCurrent(void* uf, const AnsiCodePage& names, CurrentEntry& e) {
    unz_file_info64 fi{};
    char name[1024];
    if (unzGetCurrentFileInfo64(uf, &fi, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    std::string raw(name, fi.size_filename < sizeof name ? fi.size_filename : sizeof name - 1);
    e.info.name = (fi.flag & kUtf8NameFlag) ? raw : DecodeOutsideText(raw, names);
    e.info.size = fi.uncompressed_size;
    e.info.compressedSize = fi.compressed_size;
    e.info.dosAttributes = static_cast<uint32_t>(fi.external_fa & 0xFF);
    e.info.stored = fi.compression_method == 0;
    e.flags = fi.flag;
    e.crc = fi.crc;
    e.folder = !raw.empty() && (raw.back() == '/' || raw.back() == '\\');
    return true;
}

// The local time now as a ZIP entry carries it: the DOS date in the high half (years from 1980,
// month, day), the DOS time in the low half (hours, minutes, seconds halved). A clock outside the
// years the format holds gives the nearest day it holds.
uint32_t DosDateTimeNow() {
    std::tm local{};
    LocalTime(std::time(nullptr), local);
    const int year = local.tm_year + 1900;
    if (year < 1980) return (1u << 5 | 1u) << 16;                       // 1 January 1980, 00:00:00
    if (year > 2107) return (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
    const uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    const uint32_t time = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    return date << 16 | time;
}

struct SourceFile {
    UniqueFile file;
    uint64_t size = 0;
};

// A file to be put into an archive, opened and measured, read from its first byte on.
Result<SourceFile> OpenSource(const std::string& path) {
    SourceFile source;
    source.file = OpenFileUtf8(path, "rb");
    if (!source.file) return Error("cannot open " + path);
    const int64_t size = FileSizeOf(source.file.get());
    if (size < 0 || !SeekFile(source.file.get(), 0)) return Error("cannot read " + path);
    source.size = static_cast<uint64_t>(size);
    return source;
}

}  // namespace

Result<std::vector<ZipEntryInfo>> ListZip(const std::string& archivePath, ZipRange range, const AnsiCodePage& names) {
    Result<OpenArchive> a = OpenForReading(archivePath, range);
    if (!a) return Error(a.error());
    std::vector<ZipEntryInfo> entries;
    void* uf = a->handle.get();
    int rc = unzGoToFirstFile(uf);
    while (rc == UNZ_OK) {
        CurrentEntry e;
        if (!ReadCurrent(uf, names, e)) return Error("damaged ZIP directory: " + archivePath);
        entries.push_back(e.info);
        rc = unzGoToNextFile(uf);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE) return Error("damaged ZIP directory: " + archivePath);
    return entries;
}

Result<std::string> ReadZipEntry(const std::string& archivePath, const std::string& entryName,
                                 uint64_t maxBytes, ZipRange range, const AnsiCodePage& names) {
    Result<OpenArchive> a = OpenForReading(archivePath, range);
    if (!a) return Error(a.error());
    void* uf = a->handle.get();
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        CurrentEntry e;
        if (!ReadCurrent(uf, names, e)) break;
        if (e.folder || !SameText(FileNamePart(e.info.name), entryName)) continue;
        if (e.flags & kEncryptedFlag) return Error(entryName + " is encrypted");
        if (unzOpenCurrentFile(uf) != UNZ_OK) return Error(entryName + " is unreadable");
        std::string data;
        std::vector<char> buffer(kCopyChunkBytes);
        for (;;) {
            int got = unzReadCurrentFile(uf, buffer.data(), static_cast<unsigned>(buffer.size()));
            if (got < 0) {
                unzCloseCurrentFile(uf);
                return Error(entryName + " is damaged");
            }
            if (got == 0) break;
            if (data.size() + static_cast<size_t>(got) > maxBytes) {
                unzCloseCurrentFile(uf);
                return Error(entryName + " is larger than expected");
            }
            data.append(buffer.data(), static_cast<size_t>(got));
        }
        if (unzCloseCurrentFile(uf) != UNZ_OK) return Error(entryName + " is damaged");
        return data;
    }
    return Error("no entry " + entryName + " in " + archivePath);
}

namespace {

// A stored entry's bytes straight from the archive's file into out, its checksum computed on the
// way (minizip hands stored bytes over one at a time, which made unpacking a package of photos cost
// more than reading it). False when the bytes are not all there or their checksum differs.
bool CopyStoredEntry(Stream& s, void* uf, uLong crc, uint64_t size, std::FILE* out, std::vector<char>& buffer) {
    const ZPOS64_T at = unzGetCurrentFileZStreamPos64(uf);
    if (at == 0 || at > static_cast<ZPOS64_T>(INT64_MAX - s.base)) return false;
    const int64_t start = s.base + static_cast<int64_t>(at);
    if (s.limit < start || static_cast<uint64_t>(s.limit - start) < size) return false;
    if (!SeekFile(s.file, static_cast<uint64_t>(start))) return false;
    uLong sum = crc32(0L, Z_NULL, 0);
    for (uint64_t left = size; left > 0;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
        if (std::fread(buffer.data(), 1, want, s.file) != want) return false;
        sum = crc32(sum, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(want));
        if (std::fwrite(buffer.data(), 1, want, out) != want) return false;
        left -= want;
    }
    return sum == crc;
}

Result<UnzipReport> UnzipOpened(Result<OpenArchive> a, const std::string& destFolder, const AnsiCodePage& names) {
    if (!a) return Error(a.error());
    UnzipReport report;
    void* uf = a->handle.get();
    std::vector<char> buffer(kCopyChunkBytes);
    int rc = unzGoToFirstFile(uf);
    while (rc == UNZ_OK) {
        CurrentEntry e;
        if (!ReadCurrent(uf, names, e)) break;
        std::string bare = FileNamePart(e.info.name);
        if (e.folder) {
            // Stored folders are not recreated; their files land in destFolder itself.
        } else if (!IsBareFileName(bare)) {
            report.skipped.push_back(e.info.name + " (not a file name)");
        } else if (e.flags & kEncryptedFlag) {
            report.skipped.push_back(e.info.name + " (encrypted)");
        } else if (unzOpenCurrentFile(uf) != UNZ_OK) {
            report.skipped.push_back(e.info.name + " (unreadable)");
        } else {
            // Written beside its place first: a damaged entry must not destroy a good file of the
            // same name that an earlier entry (or an earlier run) left there.
            std::string dest = destFolder + bare;
            std::string part = dest + ".part~";
            UniqueFile out = CreateReplacing(part);
            bool good = static_cast<bool>(out);
            if (good && e.info.stored && e.info.size == e.info.compressedSize) {
                good = CopyStoredEntry(*a->stream, uf, e.crc, e.info.size, out.get(), buffer);
            } else {
                while (good) {
                    int got = unzReadCurrentFile(uf, buffer.data(), static_cast<unsigned>(buffer.size()));
                    if (got < 0) good = false;
                    if (got <= 0) break;
                    if (std::fwrite(buffer.data(), 1, static_cast<size_t>(got), out.get()) != static_cast<size_t>(got))
                        good = false;
                }
            }
            // A compressed entry's CRC is checked when it is closed after a full read.
            if (unzCloseCurrentFile(uf) != UNZ_OK) good = false;
            if (out && std::fclose(out.release()) != 0) good = false;
            if (good) good = ReplaceFileWith(part, dest);
            if (good) {
                if (e.info.dosAttributes & (kAttrReadOnly | kAttrHidden | kAttrSystem))
                    SetDosAttributes(dest, e.info.dosAttributes & (kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive));
                report.extracted.push_back(bare);
            } else {
                DeleteFileQuiet(part);
                report.skipped.push_back(e.info.name + " (damaged)");
            }
        }
        rc = unzGoToNextFile(uf);
    }
    return report;
}

}  // namespace

Result<UnzipReport> UnzipToFolder(const std::string& archivePath, const std::string& destFolder, ZipRange range,
                                  const AnsiCodePage& names) {
    return UnzipOpened(OpenForReading(archivePath, range), destFolder, names);
}

Result<UnzipReport> UnzipToFolder(std::FILE* file, const std::string& label, const std::string& destFolder,
                                  ZipRange range, const AnsiCodePage& names) {
    if (file == nullptr) return Error("cannot read " + label);
    return UnzipOpened(OpenInFile(file, UniqueFile(), label, range), destFolder, names);
}

ZipWriter::ZipWriter(std::FILE* out) : stream_(std::make_unique<ZipStream>()) {
    stream_->file = out;
    stream_->base = TellRaw(out);
    if (stream_->base < 0) return;
    zlib_filefunc64_def def = Callbacks();
    handle_ = zipOpen2_64(stream_.get(), APPEND_STATUS_CREATE, nullptr, &def);
}

ZipWriter::~ZipWriter() {
    if (handle_) zipClose(handle_, nullptr);
}

Status ZipWriter::Begin(const std::string& entryName, bool store, uint32_t dosAttributes, uint64_t size) {
    if (!handle_) return Error("ZIP archive is not open");
    zip_fileinfo zi{};
    zi.dosDate = DosDateTimeNow();
    zi.external_fa = dosAttributes;
    uLong flagBase = IsAscii(entryName) ? 0 : kUtf8NameFlag;
    int rc = zipOpenNewFileInZip4_64(handle_, entryName.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                     store ? 0 : Z_DEFLATED, store ? 0 : Z_DEFAULT_COMPRESSION, 0,
                                     -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                     /*versionMadeBy: MS-DOS attributes*/ 0, flagBase,
                                     size >= 0xFFFFFFFFu ? 1 : 0);
    if (rc != ZIP_OK) return Error("cannot add " + entryName + " to the ZIP archive");
    return Status();
}

Status ZipWriter::AddFile(const std::string& entryName, const std::string& sourcePath, bool store,
                          uint32_t dosAttributes) {
    Result<SourceFile> in = OpenSource(sourcePath);
    if (!in) return Error(in.error());
    Status s = Begin(entryName, store, dosAttributes, in->size);
    if (!s) return s;
    std::vector<char> buffer(kCopyChunkBytes);
    for (;;) {
        size_t got = std::fread(buffer.data(), 1, buffer.size(), in->file.get());
        if (got > 0 && zipWriteInFileInZip(handle_, buffer.data(), static_cast<unsigned>(got)) != ZIP_OK)
            return Error("cannot write the ZIP archive");
        if (got < buffer.size()) break;
    }
    if (std::ferror(in->file.get())) return Error("cannot read " + sourcePath);
    if (zipCloseFileInZip(handle_) != ZIP_OK) return Error("cannot write the ZIP archive");
    return Status();
}

Status ZipWriter::AddBytes(const std::string& entryName, const std::string& data, bool store,
                           uint32_t dosAttributes) {
    Status s = Begin(entryName, store, dosAttributes, data.size());
    if (!s) return s;
    size_t done = 0;
    while (done < data.size()) {
        size_t n = std::min(data.size() - done, kCopyChunkBytes);
        if (zipWriteInFileInZip(handle_, data.data() + done, static_cast<unsigned>(n)) != ZIP_OK)
            return Error("cannot write the ZIP archive");
        done += n;
    }
    if (zipCloseFileInZip(handle_) != ZIP_OK) return Error("cannot write the ZIP archive");
    return Status();
}

Status ZipWriter::Close() {
    if (!handle_) return Error("ZIP archive is not open");
    int rc = zipClose(handle_, nullptr);
    handle_ = nullptr;
    if (rc != ZIP_OK || std::ferror(stream_->file)) return Error("cannot write the ZIP archive");
    return Status();
}

// The CRC of a run of blocks, computed either on the caller's thread or, for a run of more than one
// block, on a thread of its own while the caller writes them: zlib's CRC costs about a third of what
// copying the same bytes costs, so computed between the reads and the writes it would leave packing
// a third slower than a copy. One block is in hand at a time: Add waits for the block before, so the
// caller keeps a block unchanged until its next Add or Value and fills the block before that one
// meanwhile. The thread, made for the first run that wants it, serves every later run.
class ZipBlockChecksum {
public:
    ZipBlockChecksum() = default;
    ~ZipBlockChecksum() {
        if (!worker_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        work_.notify_one();
        worker_.join();
    }
    ZipBlockChecksum(const ZipBlockChecksum&) = delete;
    ZipBlockChecksum& operator=(const ZipBlockChecksum&) = delete;

    // Begins a new run; a block of a run given up part-way is finished first.
    void Start(bool onWorker) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == nullptr; });
        crc_ = crc32(0L, Z_NULL, 0);
        onWorker_ = onWorker;
        if (onWorker && !worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }

    void Add(const char* data, size_t size) {
        if (!onWorker_) {
            crc_ = Extend(crc_, data, size);
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == nullptr; });
        pending_ = data;
        pendingSize_ = size;
        work_.notify_one();
    }

    uint32_t Value() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == nullptr; });
        return static_cast<uint32_t>(crc_);
    }

private:
    static uLong Extend(uLong crc, const char* data, size_t size) {
        return crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return pending_ != nullptr || stop_; });
            if (pending_ == nullptr) return;
            const char* data = pending_;
            const size_t size = pendingSize_;
            const uLong crc = crc_;
            lock.unlock();
            const uLong extended = Extend(crc, data, size);
            lock.lock();
            crc_ = extended;
            pending_ = nullptr;
            done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;  // a block was handed over, or the worker is to stop
    std::condition_variable done_;  // the block in hand is done
    const char* pending_ = nullptr;
    size_t pendingSize_ = 0;
    uLong crc_ = crc32(0L, Z_NULL, 0);
    bool onWorker_ = false;
    bool stop_ = false;
    std::thread worker_;
};

namespace {

// The fixed parts of a stored entry without extra fields or comments.
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kEndRecordSignature = 0x06054b50;
constexpr size_t kLocalHeaderBytes = 30;
constexpr size_t kLocalChecksumAt = 14;  // CRC, compressed size and size: 12 bytes from here
// Version 2.0, written by an MS-DOS host: readers take the external attributes as DOS attributes.
constexpr uint16_t kZipVersion = 20;

void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool WriteAll(std::FILE* out, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

// The stored entry's archive as SingleFileZipWriter's comment describes it; the source must leave
// every offset and size of the archive below 4 GB.
Status WriteStoredZip(std::FILE* out, const std::string& entryName, const std::string& sourcePath, SourceFile& source,
                      uint32_t dosAttributes, std::vector<char> (&blocks)[2], ZipBlockChecksum& checksum) {
    const Error cannotWrite("cannot write the ZIP archive");
    const int64_t base = TellFile(out);
    if (base < 0) return cannotWrite;
    const uint32_t size = static_cast<uint32_t>(source.size);

    std::string local;
    PutLe(local, kLocalHeaderSignature, 4);
    PutLe(local, kZipVersion, 2);
    PutLe(local, IsAscii(entryName) ? 0 : kUtf8NameFlag, 2);
    PutLe(local, 0, 2);  // stored
    PutLe(local, DosDateTimeNow(), 4);
    PutLe(local, 0, 4);  // CRC and sizes: filled in once the bytes are written
    PutLe(local, 0, 4);
    PutLe(local, 0, 4);
    PutLe(local, static_cast<uint32_t>(entryName.size()), 2);
    PutLe(local, 0, 2);
    local += entryName;
    if (!WriteAll(out, local)) return cannotWrite;

    checksum.Start(source.size > kStoredZipBlockBytes);
    uint64_t left = source.size;
    for (int k = 0; left > 0; k ^= 1) {
        std::vector<char>& block = blocks[k];
        if (block.empty()) block.resize(kStoredZipBlockBytes);
        const size_t want = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
        if (std::fread(block.data(), 1, want, source.file.get()) != want) return Error("cannot read " + sourcePath);
        checksum.Add(block.data(), want);
        if (std::fwrite(block.data(), 1, want, out) != want) return cannotWrite;
        left -= want;
    }
    std::string sums;
    PutLe(sums, checksum.Value(), 4);
    PutLe(sums, size, 4);
    PutLe(sums, size, 4);
    const int64_t dataEnd = TellFile(out);
    if (dataEnd < 0 || !SeekFile(out, static_cast<uint64_t>(base) + kLocalChecksumAt) || !WriteAll(out, sums) ||
        !SeekFile(out, static_cast<uint64_t>(dataEnd)))
        return cannotWrite;
    local.replace(kLocalChecksumAt, sums.size(), sums);

    std::string directory;
    PutLe(directory, kCentralHeaderSignature, 4);
    PutLe(directory, kZipVersion, 2);  // made by
    PutLe(directory, kZipVersion, 2);  // needed
    directory.append(local, 6, 24);    // flags, method, time, CRC, sizes, name length, extra length
    PutLe(directory, 0, 2);            // comment length
    PutLe(directory, 0, 2);            // disk
    PutLe(directory, 0, 2);            // internal attributes
    PutLe(directory, dosAttributes, 4);
    PutLe(directory, 0, 4);            // the local header's offset
    directory += entryName;
    const uint32_t directoryAt = static_cast<uint32_t>(local.size() + source.size);
    const uint32_t directoryBytes = static_cast<uint32_t>(directory.size());
    PutLe(directory, kEndRecordSignature, 4);
    PutLe(directory, 0, 4);  // this disk, the directory's disk
    PutLe(directory, 1, 2);  // entries on this disk
    PutLe(directory, 1, 2);  // entries
    PutLe(directory, directoryBytes, 4);
    PutLe(directory, directoryAt, 4);
    PutLe(directory, 0, 2);  // comment length
    if (!WriteAll(out, directory) || std::fflush(out) != 0 || std::ferror(out)) return cannotWrite;
    return Status();
}

}  // namespace

SingleFileZipWriter::SingleFileZipWriter() : checksum_(std::make_unique<ZipBlockChecksum>()) {}

SingleFileZipWriter::~SingleFileZipWriter() = default;

Status SingleFileZipWriter::Write(std::FILE* out, const std::string& entryName, const std::string& sourcePath,
                                  bool store, uint32_t dosAttributes) {
    if (entryName.empty() || entryName.size() > 0xFFFF) return Error("cannot name a ZIP entry " + entryName);
    if (store) {
        Result<SourceFile> source = OpenSource(sourcePath);
        if (!source) return Error(source.error());
        // The end record holds the directory's offset in 32 bits.
        if (kLocalHeaderBytes + entryName.size() + source->size < 0xFFFFFFFFu)
            return WriteStoredZip(out, entryName, sourcePath, *source, dosAttributes, blocks_, *checksum_);
    }
    ZipWriter zip(out);
    if (!zip.ok()) return Error("cannot start a ZIP archive");
    Status s = zip.AddFile(entryName, sourcePath, store, dosAttributes);
    if (s) s = zip.Close();
    return s;
}

}  // namespace velmor
