#include "package/package_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>

#include <zlib.h>

#include "core/file_io.h"
#include "core/ini_store.h"
#include "core/text.h"
#include "package/executable_machine.h"
#include "package/media_lists.h"
#include "package/package_files.h"
#include "package/package_locator.h"

namespace velmor {
namespace {

const char* const kMediaSections[] = {"Pictures", "Music", "Flash", "Video", "Web"};
// Settings that name a picture resolved like a list entry; stored when the media folder has it.
const char* const kPictureSettings[] = {"SplashImage", "Back_Image_Filename", "Build_BannerImage",
                                        "Build_StaticImage"};
// The key and file name of the decoder library that the runtime extracts before the first music.
const char kDecoderItem[] = "MPEGDLL.DLL";

// The settings file travels inside the tail archive, which is far smaller than this.
constexpr uint64_t kMaxSettingsBytes = 16u << 20;

std::string DecodeEquals(std::string text) {
    for (size_t at = text.find("**"); at != std::string::npos; at = text.find("**", at + 1))
        text.replace(at, 2, "=");
    return text;
}

std::string WithBackslash(const std::string& folder) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
    return folder + "\\";
}

struct PlannedItem {
    std::string key;
    std::string fileName;
    std::string source;
};

// The key under which the runtime asks for an entry's stored block, or false when the entry is
// never stored (web addresses, folders, "(URL) " files on the user's machine).
bool StoredKeyOf(const std::string& entry, std::string& key) {
    std::string decoded = DecodeEquals(entry);
    if (decoded.empty() || decoded.find("://") != std::string::npos) return false;
    if (decoded.back() == '\\' || StartsWith(decoded, "(URL) ")) return false;
    if (StartsWith(entry, "(Resource) ") || StartsWith(entry, "(External) ")) {
        // As the list load extracts it: the entry without its tags.
        key = entry;
        if (StartsWith(key, "(Resource) ")) key.erase(0, 11);
        if (StartsWith(key, "(External) ")) key.erase(0, 11);
        return true;
    }
    key = ItemKey(entry);
    return true;
}

// The media file for a name: the exact name in the folder, else one that differs only in case.
std::string FindMedia(const std::string& folder, const std::string& name) {
    std::string exact = WithBackslash(folder) + name;
    if (PathIsFile(exact)) return exact;
    for (const std::string& candidate : ListFiles(folder))
        if (SameText(candidate, name)) return WithBackslash(folder) + candidate;
    return std::string();
}

// The runtime loads the decoder library into its own process, which takes only a library built for
// the same machine: one of the other architecture would leave every MP3 silent.
Status CheckDecoderMachine(const std::string& runtimePath, const std::string& decoderPath) {
    const Result<uint16_t> runtime = ReadExecutableMachine(runtimePath);
    const Result<uint16_t> decoder = ReadExecutableMachine(decoderPath);
    if (!runtime) return Error("the runtime " + runtimePath + " is no Windows program, so no decoder library can go with it");
    if (!decoder) return Error("the decoder library " + decoderPath + " is no Windows library");
    if (*runtime != *decoder)
        return Error("the decoder library " + decoderPath + " is built for " + MachineName(*decoder) +
                     ", the runtime " + runtimePath + " for " + MachineName(*runtime) +
                     ": take the decoder library built with this runtime");
    return Status();
}

// An item that the settings file names for storing: its records' key, its file name, and what
// names it (for messages).
struct NamedItem {
    std::string key;
    std::string fileName;
    std::string what;
    bool required = true;  // list entries must be there; picture settings are stored when present
};

// Every item the media lists and the picture settings name, in file order; a key may come twice.
std::vector<NamedItem> NamedItems(const IniStore& ini) {
    std::vector<NamedItem> named;
    for (const char* section : kMediaSections) {
        for (const std::string& entry : ini.Keys(section)) {
            std::string key;
            if (!ini.ReadBool(section, entry, true) || !StoredKeyOf(entry, key)) continue;
            named.push_back({key, EntryFileName(entry), "entry \"" + entry + "\" of [" + section + "]", true});
        }
    }
    for (const char* setting : kPictureSettings) {
        std::string value = ini.ReadString("Set", setting, std::string());
        std::string key;
        if (value.empty() || !StoredKeyOf(value, key)) continue;
        named.push_back({key, EntryFileName(value), setting, false});
    }
    return named;
}

// The pictures stored from a replacement file rather than the media folder: by upper-case file
// name, the temporary file that holds the replacement. The temporary files go with the object.
class ReplacedPictures {
public:
    ReplacedPictures() = default;
    ReplacedPictures(const ReplacedPictures&) = delete;
    ReplacedPictures& operator=(const ReplacedPictures&) = delete;
    ~ReplacedPictures() {
        for (const auto& r : sources_) DeleteFileQuiet(r.second);
    }
    const std::string* SourceOf(const std::string& fileName) const {
        auto at = sources_.find(UpperText(fileName));
        return at == sources_.end() ? nullptr : &at->second;
    }
    void Add(const std::string& fileName, const std::string& temp) { sources_[UpperText(fileName)] = temp; }

private:
    std::map<std::string, std::string> sources_;
};

// Whether a picture entry is a plain file name of the media folder, the only kind whose own
// settings are keyed by the name itself, so a renamed picture takes them along.
bool PlainPictureEntry(const std::string& entry) {
    return !entry.empty() && IsBareFileName(entry) && entry.find("**") == std::string::npos &&
           entry.find_first_of("[]()") == std::string::npos;
}

// Asks o.replacePicture about every plain picture entry, writes each replacement into a temporary
// file beside the output, and renames the entries whose extension changes in ini (the copy that is
// packed), with their own caption, interval and styles.
Status ReplacePictures(const BuildOptions& o, IniStore& ini, ReplacedPictures& replaced) {
    if (!o.replacePicture) return Status();
    std::vector<IniStore::KeyValue> list;
    std::set<std::string> listed;
    for (const std::string& entry : ini.Keys("Pictures")) {
        list.push_back({entry, ini.ReadString("Pictures", entry, "")});
        listed.insert(UpperText(entry));
    }
    bool renamed = false;
    size_t count = 0, asked = 0;
    for (IniStore::KeyValue& item : list) {
        const std::string entry = item.key;
        if (o.replacing && !o.replacing(asked++, list.size())) return Error(kBuildStopped);
        if (!PlainPictureEntry(entry) || !ini.ReadBool("Pictures", entry, true) || replaced.SourceOf(entry)) continue;
        const std::string source = FindMedia(o.mediaFolder, entry);
        if (source.empty()) continue;
        std::optional<PictureReplacement> r = o.replacePicture(source);
        if (!r) continue;
        std::string name = entry;
        if (!SameText(ExtractFileExt(entry), r->extension)) {
            name = ChangeFileExt(entry, r->extension);
            if (listed.count(UpperText(name)) || !FindMedia(o.mediaFolder, name).empty()) name = entry + r->extension;
            if (listed.count(UpperText(name)) || !FindMedia(o.mediaFolder, name).empty()) continue;  // no free name: as it is
        }
        const std::string temp = o.outPath + ".picture" + std::to_string(++count);
        if (!WriteWholeFile(temp, r->bytes)) {
            DeleteFileQuiet(temp);
            return Error("cannot write " + temp);
        }
        replaced.Add(name, temp);
        if (name == entry) continue;
        listed.insert(UpperText(name));
        item.key = name;
        renamed = true;
        // The picture's own settings: the captions section by its file name, the effects and
        // intervals sections by the same (a plain name has no "[" or "]" to drop).
        for (const char* section : {"captions", "effects", "intervals"}) {
            if (!ini.KeyExists(section, entry)) continue;
            const std::string value = ini.ReadString(section, entry, "");
            ini.DeleteKey(section, entry);
            ini.WriteString(section, name, value);
        }
    }
    if (o.replacing && !o.replacing(list.size(), list.size())) return Error(kBuildStopped);
    if (renamed) return ini.ReplaceSectionKeys("Pictures", list);
    return Status();
}

Status PlanItems(const BuildOptions& o, const IniStore& ini, const ReplacedPictures& replaced,
                 std::vector<PlannedItem>& items) {
    std::set<std::string> keys;
    for (const NamedItem& n : NamedItems(ini)) {
        if (keys.count(UpperText(n.key))) continue;
        if (!IsBareFileName(n.fileName)) return Error(n.what + " has no file name");
        const std::string* replacement = replaced.SourceOf(n.fileName);
        std::string source = replacement ? *replacement : FindMedia(o.mediaFolder, n.fileName);
        if (source.empty()) {
            if (n.required && !o.leaveOutMissingMedia) return Error("missing media file: " + n.fileName + " (" + n.what + ")");
            continue;
        }
        keys.insert(UpperText(n.key));
        items.push_back({n.key, n.fileName, source});
    }
    if (!o.decoderPath.empty()) {
        if (!PathIsFile(o.decoderPath)) return Error("missing decoder library: " + o.decoderPath);
        Status machine = CheckDecoderMachine(o.runtimePath, o.decoderPath);
        if (!machine) return machine;
        if (keys.count(kDecoderItem)) return Error(std::string(kDecoderItem) + " is named twice");
        items.push_back({kDecoderItem, kDecoderItem, o.decoderPath});
    }
    return Status();
}

Status AppendFile(std::FILE* out, const std::string& source) {
    UniqueFile in = OpenFileUtf8(source, "rb");
    if (!in) return Error("cannot open " + source);
    std::vector<char> buffer(kCopyChunkBytes);
    for (;;) {
        size_t got = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (got > 0 && std::fwrite(buffer.data(), 1, got, out) != got) return Error("cannot write the output file");
        if (got < buffer.size()) break;
    }
    if (std::ferror(in.get())) return Error("cannot read " + source);
    return Status();
}

// Formats whose bytes are compressed already: deflate gains under 1 % on a photo or a song and
// costs most of a build's time (about 0.1 s per 4 MB photo), and the check would inflate it again.
bool CompressedFormatSignature(const unsigned char* b, size_t n) {
    auto at = [&](size_t offset, const char* text) {
        const size_t len = std::char_traits<char>::length(text);
        return n >= offset + len && std::memcmp(b + offset, text, len) == 0;
    };
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return true;  // JPEG
    if (at(0, "\x89PNG\r\n\x1A\n") || at(0, "GIF87a") || at(0, "GIF89a")) return true;
    if (at(0, "RIFF") && at(8, "WEBP")) return true;
    // AVIF and HEIF: an ISO media file whose brand names a still picture or sequence.
    if (at(4, "ftyp"))
        for (const char* brand : {"avif", "avis", "heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"})
            if (at(8, brand)) return true;
    if (at(0, "ID3")) return true;  // MP3 with its tag in front
    // MP3 without a tag: an MPEG audio frame header (11 sync bits, a known version and layer).
    return n >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && ((b[1] >> 3) & 3) != 1 && ((b[1] >> 1) & 3) != 0;
}

// Whether an item goes into its ZIP block stored rather than deflated: its format is a compressed
// one, or deflate shrinks its first 64 KB by less than one part in 25. The sample is the whole item
// when it is smaller; an empty item is stored too.
Result<bool> StoreItemAsItIs(const std::string& source) {
    UniqueFile in = OpenFileUtf8(source, "rb");
    if (!in) return Error("cannot open " + source);
    std::vector<unsigned char> sample(kCopyChunkBytes);
    const size_t got = std::fread(sample.data(), 1, sample.size(), in.get());
    if (std::ferror(in.get())) return Error("cannot read " + source);
    if (got == 0 || CompressedFormatSignature(sample.data(), got)) return true;
    uLongf deflatedSize = compressBound(static_cast<uLong>(got));
    std::vector<unsigned char> deflated(deflatedSize);
    if (compress2(deflated.data(), &deflatedSize, sample.data(), static_cast<uLong>(got), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;  // deflating as before
    return deflatedSize > got - got / 25;
}

uint64_t SizeOfFile(const std::string& path) {
    UniqueFile f = OpenFileUtf8(path, "rb");
    int64_t size = f ? FileSizeOf(f.get()) : -1;
    return size < 0 ? 0 : static_cast<uint64_t>(size);
}

// Reads the last kPackageWindowBytes of a file.
Result<std::string> ReadWindow(std::FILE* f, int64_t size) {
    int64_t windowSize = std::min(size, kPackageWindowBytes);
    std::string window(static_cast<size_t>(windowSize), '\0');
    if (windowSize > 0 && (!SeekFile(f, static_cast<uint64_t>(size - windowSize)) ||
                           std::fread(&window[0], 1, window.size(), f) != window.size()))
        return Error("cannot read the end of the file");
    return window;
}

Status WritePackage(const BuildOptions& o, IniStore& ini, const std::string& settingsName,
                    const std::vector<PlannedItem>& planned, const std::string& tempPath, BuildReport& report) {
    UniqueFile out = OpenFileUtf8(tempPath, "w+b");
    if (!out) return Error("cannot create " + tempPath);
    Status s = AppendFile(out.get(), o.runtimePath);
    if (!s) return s;

    uint64_t total = 0, done = 0;
    for (const PlannedItem& item : planned) total += SizeOfFile(item.source);
    SingleFileZipWriter blockWriter;
    for (const PlannedItem& item : planned) {
        StoredItem stored{item.key, item.fileName, TellFile(out.get()), 0, o.store};
        if (stored.start <= 0) return Error("cannot write the output file");
        if (o.store) {
            s = AppendFile(out.get(), item.source);
        } else {
            Result<bool> storeAsItIs = StoreItemAsItIs(item.source);
            if (!storeAsItIs) return Error(storeAsItIs.error());
            s = blockWriter.Write(out.get(), item.fileName, item.source, *storeAsItIs);
        }
        if (!s) return s;
        stored.end = TellFile(out.get());
        if (stored.end > std::numeric_limits<int32_t>::max())
            return Error("the package grows past 2 GB: stored item offsets are 32-bit");
        ini.WriteInteger("zippos", item.key + "_1", static_cast<int32_t>(stored.start));
        ini.WriteInteger("zippos", item.key + "_2", static_cast<int32_t>(stored.end));
        ini.WriteBool("notzip", item.key, o.store);
        report.items.push_back(stored);
        done += SizeOfFile(item.source);
        if (o.progress && !o.progress(done, total, item.fileName)) return Error(kBuildStopped);
    }

    const int64_t markerAt = TellFile(out.get());
    std::string head = PackageMarker() + settingsName + "**";
    if (std::fwrite(head.data(), 1, head.size(), out.get()) != head.size()) return Error("cannot write the output file");
    {
        ZipWriter zip(out.get());
        if (!zip.ok()) return Error("cannot start the tail archive");
        s = zip.AddBytes(settingsName, ini.ToText(), false);
        std::set<std::string> names{UpperText(settingsName)};
        for (const std::string& extra : o.extras) {
            if (!s) break;
            std::string name = FileNamePart(extra);
            if (!names.insert(UpperText(name)).second) return Error("the tail archive would hold " + name + " twice");
            s = zip.AddFile(name, extra, false);
        }
        if (s) s = zip.Close();
        if (!s) return s;
    }
    if (std::fflush(out.get()) != 0) return Error("cannot write the output file");
    const int64_t size = FileSizeOf(out.get());
    report.tailBytes = static_cast<uint64_t>(size - markerAt);
    report.totalBytes = static_cast<uint64_t>(size);
    if (size - markerAt > kPackageWindowBytes)
        return Error("the tail (settings file and extra files) takes " + std::to_string(size - markerAt) +
                     " bytes; it must fit in the last " + std::to_string(kPackageWindowBytes) +
                     " bytes of the file");
    // The runtime takes the first marker of the window: nothing before ours may hold the text.
    Result<std::string> window = ReadWindow(out.get(), size);
    if (!window) return Error(window.error());
    std::optional<PackageTail> tail = FindPackageTail(*window);
    int64_t windowStart = size - static_cast<int64_t>(window->size());
    if (!tail || windowStart + static_cast<int64_t>(tail->markerOffset) != markerAt)
        return Error("the marker text occurs in the runtime or a stored item within the last " +
                     std::to_string(kPackageWindowBytes) + " bytes; the runtime would not find the package");
    if (std::fclose(out.release()) != 0) return Error("cannot write the output file");
    return Status();
}

}  // namespace

const char* const kBuildStopped = "stopped before the end";

Result<BuildReport> BuildPackage(const BuildOptions& o) {
    const std::string settingsName = FileNamePart(o.settingsPath);
    if (settingsName.find("**") != std::string::npos)
        return Error("the settings file name " + settingsName + " holds \"**\", which ends the name in the package");
    if (!IsBareFileName(settingsName) || !IsAscii(settingsName))
        return Error("the settings file name must be a plain ASCII file name: " + settingsName);
    if (!PathIsFile(o.runtimePath)) return Error("missing runtime: " + o.runtimePath);
    {
        UniqueFile runtime = OpenFileUtf8(o.runtimePath, "rb");
        int64_t size = runtime ? FileSizeOf(runtime.get()) : -1;
        if (size <= 0) return Error("cannot read the runtime " + o.runtimePath);
        Result<std::string> window = ReadWindow(runtime.get(), size);
        if (!window) return Error(window.error());
        if (FindPackageTail(*window)) return Error("the runtime already carries a package: " + o.runtimePath);
    }
    std::string settingsText;
    {
        UniqueFile f = OpenFileUtf8(o.settingsPath, "rb");
        if (!f) return Error("missing settings file: " + o.settingsPath);
        int64_t size = FileSizeOf(f.get());
        if (size < 0 || static_cast<uint64_t>(size) > kMaxSettingsBytes || !SeekFile(f.get(), 0))
            return Error("cannot read the settings file " + o.settingsPath);
        settingsText.resize(static_cast<size_t>(size));
        if (size > 0 && std::fread(&settingsText[0], 1, settingsText.size(), f.get()) != settingsText.size())
            return Error("cannot read the settings file " + o.settingsPath);
    }
    for (const std::string& extra : o.extras) {
        if (!PathIsFile(extra)) return Error("missing extra file: " + extra);
        if (!IsBareFileName(FileNamePart(extra))) return Error("extra file without a file name: " + extra);
    }
    IniStore ini;
    ini.SetAnsiCodePage(o.codePage ? *o.codePage : Windows1252CodePage());
    ini.LoadFromText(settingsText);
    ReplacedPictures replaced;
    Status s = ReplacePictures(o, ini, replaced);
    if (!s) return Error(s.error());
    std::vector<PlannedItem> planned;
    s = PlanItems(o, ini, replaced, planned);
    if (!s) return Error(s.error());

    BuildReport report;
    const std::string tempPath = o.outPath + ".part";
    s = WritePackage(o, ini, settingsName, planned, tempPath, report);
    if (s) {
        if (!ReplaceFileWith(tempPath, o.outPath)) s = Error("cannot write " + o.outPath);
    }
    if (!s) {
        DeleteFileQuiet(tempPath);
        return Error(s.error());
    }
    return report;
}

Result<PackageDescription> DescribePackage(const std::string& path, const AnsiCodePage& codePage) {
    UniqueFile f = OpenFileUtf8(path, "rb");
    if (!f) return Error("cannot open " + path);
    PackageDescription d;
    d.fileSize = FileSizeOf(f.get());
    if (d.fileSize <= 0) return Error("empty file: " + path);
    Result<std::string> window = ReadWindow(f.get(), d.fileSize);
    if (!window) return Error(window.error());
    std::optional<PackageTail> tail = FindPackageTail(*window);
    if (!tail) return Error("no package in " + path);
    int64_t windowStart = d.fileSize - static_cast<int64_t>(window->size());
    d.markerOffset = windowStart + static_cast<int64_t>(tail->markerOffset);
    d.settingsName = DecodeOutsideText(tail->settingsName, codePage);
    d.tailArchive = {windowStart + static_cast<int64_t>(tail->archiveOffset), d.fileSize};
    if (d.tailArchive.start >= d.fileSize) return Error("the package tail holds no archive");
    Result<std::vector<ZipEntryInfo>> entries = ListZip(path, d.tailArchive);
    if (!entries) return Error(entries.error());
    d.tailEntries = *entries;
    Result<std::string> settings = ReadZipEntry(path, d.settingsName, kMaxSettingsBytes, d.tailArchive);
    if (!settings) return Error("settings file: " + settings.error());
    IniStore ini;
    ini.SetAnsiCodePage(codePage);
    ini.LoadFromText(*settings);
    // Each item arrives under the file name of the entry that names it, as the runtime resolves it;
    // a record that no entry names (the decoder library) under the name its key gives.
    std::map<std::string, std::string> fileNames;
    for (const NamedItem& n : NamedItems(ini)) fileNames.emplace(UpperText(n.key), n.fileName);
    for (const std::string& key : ini.Keys("zippos")) {
        if (key.size() < 3 || key.compare(key.size() - 2, 2, "_1") != 0) continue;
        StoredItem item;
        item.key = key.substr(0, key.size() - 2);
        auto named = fileNames.find(UpperText(item.key));
        item.fileName = named != fileNames.end() ? named->second : EntryFileName(item.key);
        item.start = ini.ReadInteger("zippos", key, 0);
        item.end = ini.ReadInteger("zippos", item.key + "_2", 0);
        item.notzip = ini.ReadBool("notzip", item.key, false);
        d.items.push_back(item);
    }
    return d;
}

Result<UnzipReport> ExtractPackage(const std::string& path, const std::string& folder, const AnsiCodePage& codePage) {
    Result<PackageDescription> d = DescribePackage(path, codePage);
    if (!d) return Error(d.error());
    if (!CreateFolders(folder)) return Error("cannot create " + folder);
    const std::string dest = WithBackslash(folder);
    Result<UnzipReport> report = UnzipToFolder(path, dest, d->tailArchive, codePage);
    if (!report) return report;
    UniqueFile program = OpenFileUtf8(path, "rb");
    if (!program) return Error("cannot open " + path);
    for (const StoredItem& item : d->items) {
        if (item.start == 0 || item.end == 0) continue;
        if (!IsBareFileName(item.fileName)) {
            report->skipped.push_back(item.key + " (not a file name)");
        } else if (item.notzip) {
            Status s = CopyRangeToFile(program.get(), item.start, item.end, dest + item.fileName);
            if (s) report->extracted.push_back(item.fileName);
            else report->skipped.push_back(item.key + " (" + s.error() + ")");
        } else {
            Result<UnzipReport> r = UnzipToFolder(path, dest, {item.start, item.end}, codePage);
            if (!r) {
                report->skipped.push_back(item.key + " (" + r.error() + ")");
                continue;
            }
            for (std::string& n : r->extracted) report->extracted.push_back(std::move(n));
            for (std::string& n : r->skipped) report->skipped.push_back(std::move(n));
        }
    }
    return report;
}

}  // namespace velmor
