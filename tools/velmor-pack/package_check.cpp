#include "package_check.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "core/code_page.h"
#include "core/file_io.h"
#include "core/ini_store.h"
#include "core/text.h"
#include "effects/effect_table.h"
#include "music/music_controller.h"
#include "package/executable_machine.h"
#include "package/media_lists.h"
#include "package/package_files.h"
#include "package/package_locator.h"
#include "package/work_folder.h"
#include "package/zip_archive.h"
#include "picture/codecs.h"
#include "settings/saver_setting.h"
#include "settings/saver_state.h"
#include "settings/setting_keys.h"
#include "settings/setting_ranges.h"
#include "settings/settings_load.h"
#include "show/show_functions.h"

#ifdef _WIN32
#include "music/win32/mpeg_library_win32.h"
#include "platform/win32/ansi_code_page.h"
#else
#include "mpegdll/mpeg_decoder.h"
#endif

namespace velmor::pack {
namespace {

const char kDecoderItem[] = "MPEGDLL.DLL";

// ---- A private folder for the runtime's working folder and the temporary package

std::string Utf8Path(const std::filesystem::path& p) {
#ifdef _WIN32
    return Utf16ToUtf8(p.u16string());
#else
    return p.string();
#endif
}

// The runtime's paths are written the Windows way; the decoders open them as the system names them.
std::string SystemPath(const std::string& path) { return Utf8Path(ToFsPath(path)); }

class TempFolder {
public:
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        std::error_code ec;
        const auto base = std::filesystem::temp_directory_path(ec);
        for (unsigned attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            auto p = base / ("velmor-check-" + std::to_string(std::random_device{}()) + "-" +
                             std::to_string(counter++));
            if (std::filesystem::create_directory(p, ec)) path_ = p;
        }
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    // The folder with a trailing separator, as the start-up paths are written.
    std::string Folder() const { return Utf8Path(path_) + static_cast<char>(std::filesystem::path::preferred_separator); }

private:
    std::filesystem::path path_;
};

// ---- The runtime's start-up on the package, in the private folder


// The start of a packaged screensaver up to its media lists, in a state of its own: the locator
// unpacks the tail, the settings load reads the author's file (in the code page the locator read the
// names in; no user's registry values: the author's own choices) and fills the lists. The program
// file is closed and the working folder emptied when the check ends.
class RuntimeStart {
public:
    RuntimeStart(const std::string& packagePath, const std::string& folder) {
        state_.startup.programPath = packagePath;
        PrepareWorkFolder(state_.startup, folder, folder);
        LocatePackage(state_, RuntimeCodePage());
        LoadAuthorSettings(state_, RuntimeCodePage());
    }
    ~RuntimeStart() {
        ClosePackage(state_);
        EmptyWorkFolder(state_.startup);
    }
    RuntimeStart(const RuntimeStart&) = delete;
    RuntimeStart& operator=(const RuntimeStart&) = delete;
    SaverState& State() { return state_; }

private:
    SaverState state_;
};

// ---- Names that were meant

// A name as the runtime reads it (DecodeOutsideText), its letters compared as Windows compares
// file names.
std::string NameFold(const std::string& name) { return UpperText(DecodeOutsideText(name, RuntimeCodePage())); }

// ---- Whether the MPEG player opens an MP3

#ifdef _WIN32
// On Windows the tool opens it with the decoder library the package carries, loaded as the MPEG
// player loads it. The tool links no MPEG decoder of its own: libmpg123 (LGPL) lives only in the
// separate, replaceable mpegdll.dll. A library this process cannot load (none, damaged, built for
// the other machine) leaves the MP3s unopened; the decoder step names what is wrong with it.
class Mp3Opener {
public:
    explicit Mp3Opener(const std::string& library) {
        if (library.empty()) return;
        win32::Win32DecoderLoader loader;
        MpegLibraryLoader::LoadResult loaded = loader.Load(library);
        if (loaded.outcome == MpegLibraryLoader::Outcome::Loaded && loaded.library && loaded.library->Init())
            library_ = std::move(loaded.library);
    }
    ~Mp3Opener() {
        if (library_) library_->Deinit();
    }
    Mp3Opener(const Mp3Opener&) = delete;
    Mp3Opener& operator=(const Mp3Opener&) = delete;

    bool CanOpen() const { return library_ != nullptr; }
    bool Opens(const std::string& path) {
        // The library's name buffer: 512 bytes with the terminating zero.
        std::vector<char> name(512, '\0');
        if (path.size() >= name.size()) return false;
        std::copy(path.begin(), path.end(), name.begin());
        const int32_t code = library_->Open(name.data(), nullptr);
        library_->Close();
        return code == 0;
    }

private:
    std::unique_ptr<MpegLibrary> library_;
};
#else
// The Linux tool opens it with the decoder library's own decode core over the system's shared
// libmpg123, whatever library the package carries.
class FileSource : public mpegdll::ByteSource {
public:
    explicit FileSource(UniqueFile f) : f_(std::move(f)) {}
    bool Read(void* buffer, size_t size, size_t& got) override {
        got = std::fread(buffer, 1, size, f_.get());
        return !std::ferror(f_.get());
    }
    int64_t Seek(int64_t offset, int whence) override {
        int64_t base = whence == 0 ? 0 : whence == 1 ? TellFile(f_.get()) : FileSizeOf(f_.get());
        if (base < 0 || base + offset < 0 || !SeekFile(f_.get(), static_cast<uint64_t>(base + offset))) return -1;
        return base + offset;
    }
    bool Seekable() const override { return true; }
    bool Rewind() override { return SeekFile(f_.get(), 0); }

private:
    UniqueFile f_;
};

class Mp3Opener {
public:
    explicit Mp3Opener(const std::string&) {}
    bool CanOpen() const { return true; }
    bool Opens(const std::string& path) {
        UniqueFile f = OpenFileUtf8(path, "rb");
        if (!f) return false;
        mpegdll::MpegDecoder decoder;
        return decoder.Open(std::make_unique<FileSource>(std::move(f))) == mpegdll::kOk;
    }
};
#endif

std::string Plural(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// ---- Decoding the pictures on every core

// Decodes picture files on worker threads (one per core when asked for 0) while the caller goes on
// resolving the next entries, which extracts their items: the two overlap. A picture is decoded at a
// fraction of its size where its decoder can (DecodeOptions::reduced), which still reads every
// byte of it. Finish gives each one's error (empty when it decodes) in the order they were added.
class PictureDecodes {
public:
    PictureDecodes(ColorRef color, unsigned workers) : color_(color) {
        if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned t = 0; t < workers; ++t) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // the threads already started do the rest; with none, Finish does it all
            }
        }
    }
    ~PictureDecodes() {
        Close();
        for (std::thread& t : threads_) t.join();
    }
    PictureDecodes(const PictureDecodes&) = delete;
    PictureDecodes& operator=(const PictureDecodes&) = delete;

    void Add(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        paths_.push_back(path);
        errors_.emplace_back();
        thrown_.emplace_back();
        changed_.notify_all();
    }
    size_t Done() {
        std::lock_guard<std::mutex> lock(mutex_);
        return done_;
    }
    // No decode starts after this; those running finish.
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }
    // Waits for every decode, calling progress(done) on this thread as they finish; progress
    // answering false stops the rest (the errors of pictures not decoded stay empty).
    std::vector<std::string> Finish(const std::function<bool(size_t done)>& progress) {
        Close();
        if (threads_.empty()) Work();
        std::unique_lock<std::mutex> lock(mutex_);
        const auto over = [&] { return done_ == paths_.size() || (stopped_ && done_ == next_); };
        for (size_t shown = SIZE_MAX; !over();) {
            changed_.wait(lock, [&] { return done_ != shown || over(); });
            shown = done_;
            lock.unlock();
            const bool goOn = !progress || progress(shown);
            lock.lock();
            if (!goOn) stopped_ = true;
        }
        // What a decode threw reaches the caller as it did when the pictures were decoded on its
        // own thread.
        for (const std::exception_ptr& e : thrown_)
            if (e) std::rethrow_exception(e);
        return errors_;
    }

private:
    void Close() {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }
    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return next_ < paths_.size() || closed_; });
            if (next_ == paths_.size() || stopped_) return;
            const size_t i = next_++;
            const std::string path = paths_[i];
            lock.unlock();
            std::string error;
            std::exception_ptr thrown;
            try {
                DecodeOptions check;
                check.reduced = true;
                Result<Bitmap24> picture = DecodePictureFile(path, color_, {}, check);
                if (!picture) error = picture.error();
            } catch (...) {
                thrown = std::current_exception();
            }
            lock.lock();
            errors_[i] = std::move(error);
            thrown_[i] = thrown;
            ++done_;
            changed_.notify_all();
        }
    }

    const ColorRef color_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;  // a path added, a decode done, or no more paths to come
    std::vector<std::string> paths_;
    std::vector<std::string> errors_;
    std::vector<std::exception_ptr> thrown_;
    size_t next_ = 0;  // the next path a worker takes
    size_t done_ = 0;
    bool closed_ = false;
    bool stopped_ = false;
};

// ---- The check

class Checker {
public:
    Checker(const std::string& packagePath, const CheckOptions& options, CheckReport& report)
        : path_(packagePath), options_(options), report_(report) {}

    Status Run() {
        UniqueFile f = OpenFileUtf8(path_, "rb");
        if (!f) return Error("cannot open " + path_);
        fileSize_ = FileSizeOf(f.get());
        if (fileSize_ <= 0) return Error("empty file: " + path_);
        f.reset();
        Result<PackageDescription> d = DescribePackage(path_, RuntimeCodePage());
        if (!d) {
            FindTailBeyondWindow(d.error());
            return Status();
        }
        description_ = *d;
        CheckBlocks();
        TempFolder folder;
        if (!folder.ok()) return Error("cannot create a temporary folder");
        RuntimeStart start(path_, folder.Folder());
        state_ = &start.State();
        const IniStore& ini = state_->settingsFile;
        for (const StoredItem& item : description_.items) authorNames_.push_back(item.fileName);
        for (const ZipEntryInfo& e : description_.tailEntries) authorNames_.push_back(FileNamePart(e.name));
        for (const std::string& n : options_.authorNames) authorNames_.push_back(n);

        if (state_->setting.PictureList.empty())
            Add("entry", "[Pictures]", "no picture is listed: the show would show only its background");
        {
            // The pictures decode on the worker threads while their entries are still being
            // resolved here.
            PictureDecodes decodes(static_cast<ColorRef>(state_->setting.BackgroundColor), options_.workers);
            decodes_ = &decodes;
            pictureChecks_ = state_->setting.PictureList.size() + UsedPictureSettings().size();
            CheckPictures();
            CheckPictureSettings();
            DecodePictures();
            decodes_ = nullptr;
        }
        if (stopped_) return Error(kBuildStopped);
        library_ = PrepareDecoderLibrary(*state_);
        CheckMusic();
        CheckDecoder();
        CheckEffectList("[set] useeffects", ini.KeyExists("set", "useeffects"), ini.ReadString("set", "useeffects", ""));
        for (const std::string& key : ini.Keys("effects"))
            CheckEffectList("[effects] " + key, true, ini.ReadString("effects", key, ""));
        CheckPictureSections(ini);
        for (const SettingValueProblem& p : CheckSettingValues(ini))
            Add("setting", "[" + p.section + "] " + p.key + "=" + p.value, p.message);
        CheckNames(ini);
        return Status();
    }

private:
    void Add(const std::string& kind, const std::string& where, const std::string& message,
             const std::string& meant = std::string(), bool warning = false) {
        report_.findings.push_back({kind, where, message, meant, warning});
    }

    // A file without a package in the runtime's window: either none at all or one that begins too
    // far from the end.
    void FindTailBeyondWindow(const std::string& why) {
        UniqueFile f = OpenFileUtf8(path_, "rb");
        const std::string& marker = PackageMarker();
        std::string buffer(kCopyChunkBytes + marker.size(), '\0');
        int64_t at = -1;
        size_t carried = 0;
        for (int64_t offset = 0; f && at < 0;) {
            const size_t got = std::fread(&buffer[carried], 1, kCopyChunkBytes, f.get());
            if (got == 0) break;
            const std::string chunk = buffer.substr(0, carried + got);
            const size_t hit = chunk.find(marker);
            if (hit != std::string::npos) at = offset - static_cast<int64_t>(carried) + static_cast<int64_t>(hit);
            carried = std::min(chunk.size(), marker.size() - 1);
            std::copy(chunk.end() - static_cast<std::ptrdiff_t>(carried), chunk.end(), buffer.begin());
            offset += static_cast<int64_t>(got);
        }
        if (at >= 0 && fileSize_ - at > kPackageWindowBytes) {
            Add("tail", "package tail",
                "begins " + std::to_string(fileSize_ - at) + " bytes before the end of the file; the runtime looks only at the last " +
                    std::to_string(kPackageWindowBytes) + " bytes and runs without the author's content");
        } else {
            Add("tail", "package tail", why + "; the runtime runs without the author's content");
        }
    }

    // Stored blocks the runtime would not extract, or would extract as something else.
    void CheckBlocks() {
        for (const StoredItem& item : description_.items) {
            const std::string where = "[zippos] " + item.key;
            std::string message;
            if (item.start == 0 || item.end == 0)
                message = "a record is 0 or missing: the item is never extracted";
            else if (item.end <= item.start)
                message = "ends at " + std::to_string(item.end) + ", not after its start " + std::to_string(item.start);
            else if (item.start < 0 || item.end > fileSize_)
                message = "points outside the file (" + std::to_string(item.start) + ".." + std::to_string(item.end) +
                          " in " + std::to_string(fileSize_) + " bytes)";
            else if (item.end > description_.markerOffset)
                message = "runs into the package tail at " + std::to_string(description_.markerOffset);
            if (message.empty()) continue;
            Add("block", where, message);
            badBlocks_.WriteString("b", item.key, "1");
        }
    }

    std::string Meant(const std::string& entry) const {
        const std::string name = EntryFileName(entry);
        const std::string folded = NameFold(name);
        for (const std::string& candidate : authorNames_)
            if (candidate != name && NameFold(candidate) == folded) return candidate;
        return std::string();
    }

    // Resolves an entry through the runtime's resolver; false (reported) when it resolves to nothing.
    // A stored block already reported is not reported again through its entry.
    bool Resolve(const std::string& where, const std::string& entry, std::string& resolved) {
        resolved = entry;
        if (ResolveEntry(*state_, resolved)) return true;
        if (badBlocks_.KeyExists("b", ItemKey(entry))) return false;
        const std::string meant = Meant(entry);
        std::string message = "resolves to nothing: the package holds no item \"" + EntryFileName(entry) + "\"";
        if (!meant.empty()) {
            const std::string shown = IsValidUtf8(meant) ? "\"" + meant + "\""
                                                         : "\"" + DecodeOutsideText(meant, RuntimeCodePage()) + "\" (an ANSI name)";
            message += "; " + shown + " differs only in case or encoding";
        }
        Add("entry", where, message, meant);
        return false;
    }

    void CheckPicture(const std::string& where, const std::string& entry) {
        ++report_.pictures;
        std::string path;
        if (!Resolve(where, entry, path)) {
            // reported by Resolve
        } else if (path.find("://") != std::string::npos) {
            Add("picture", where, "a web address: the show loads pictures from files only");
        } else if (!path.empty() && (path.back() == '\\' || path.back() == '/')) {
            Add("picture", where, "a folder: the show cannot show it as a picture");
        } else {
            CheckPictureFile(where, path);
        }
        ReportPictures(decodes_->Done());
    }

    // A picture file the show would load: a format that needs a codec not every Windows has is a
    // warning; one every Windows reads through its codecs is looked at here when no decoder of ours
    // or of this system reads it; the rest is decoded on the workers.
    void CheckPictureFile(const std::string& where, const std::string& path) {
        const std::string file = SystemPath(path);
        const std::string ext = AsciiUpper(ExtractFileExt(path));
        const PictureFormat* format = PictureFormatOfExtension(ext);
        const PictureFormat* system = format != nullptr && format->systemCodec ? format : nullptr;
        auto platform = GetPlatformPictureDecoder();
        const bool decoderAtHand = !system || (platform && platform->Knows(ext)) || system->decode != nullptr;
        if (system && !system->everyWindows)
            Add("picture", where,
                std::string("a ") + system->name + " picture: the show reads it through the viewer's Windows, which needs " +
                    system->codecNeeded + "; without them it skips the picture",
                std::string(), true);
        if (!decoderAtHand) {
            if (system->everyWindows) CheckWithoutCodec(where, file, ext);
            return;
        }
        undecoded_.push_back({report_.findings.size(), where});
        decodes_->Add(file);
    }

    // A format every Windows reads through its codecs, on a machine without them: the file's own
    // signature when it is one of the show's formats (the codecs read it by its content), otherwise
    // a look at its header.
    void CheckWithoutCodec(const std::string& where, const std::string& file, const std::string& ext) {
        std::string bytes;
        if (!ReadWholeFile(file, bytes, kMaxPictureFileBytes)) {
            Add("picture", where, "cannot be read");
            return;
        }
        // The header of the format the extension names; bytes of one of the show's own formats are
        // decoded as the codecs would read them.
        const PictureFormat* format = PictureFormatOfExtension(ext);
        Result<PictureProbe> probe = format->probe(bytes);
        if (!probe) {
            Result<Bitmap24> other = DecodePictureBytes(file, bytes, static_cast<ColorRef>(state_->setting.BackgroundColor));
            if (!other) Add("picture", where, UnreadableMessage(probe.error()));
            return;
        }
        const PictureSize size = probe->stored;
        if (static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height) > kMaxPicturePixels)
            Add("picture", where,
                UnreadableMessage("picture too large: " + std::to_string(size.width) + " x " + std::to_string(size.height)));
    }

    // What the runtime does with a picture no decoder reads; one over the pixel limit with the limit
    // and the way out.
    static std::string UnreadableMessage(const std::string& error) {
        if (error.rfind("picture too large", 0) == 0)
            return error + " pixels: over the limit of " + std::to_string(kMaxPicturePixels / 1'000'000) +
                   " megapixels; scale it down to at most that";
        return "no decoder reads it: " + error;
    }

    // Pictures checked so far: those whose entry alone decided, and those decoded.
    bool ReportPictures(size_t decoded) {
        if (stopped_ || (options_.progress.pictures &&
                         !options_.progress.pictures(static_cast<size_t>(report_.pictures) - undecoded_.size() + decoded,
                                                     pictureChecks_))) {
            stopped_ = true;
            if (decodes_) decodes_->Stop();
        }
        return !stopped_;
    }

    // Waits for the decodes of the pictures CheckPicture handed over, and puts each one's finding
    // where the picture's own check stands among the others, so the report keeps the lists' order
    // however the decodes finish.
    void DecodePictures() {
        const std::vector<std::string> errors = decodes_->Finish([&](size_t decoded) { return ReportPictures(decoded); });
        std::vector<Finding> found;
        found.reserve(report_.findings.size() + undecoded_.size());
        size_t next = 0;
        for (size_t at = 0; at <= report_.findings.size(); ++at) {
            for (; next < undecoded_.size() && undecoded_[next].at == at; ++next)
                if (!errors[next].empty()) found.push_back({"picture", undecoded_[next].where, UnreadableMessage(errors[next]), ""});
            if (at < report_.findings.size()) found.push_back(std::move(report_.findings[at]));
        }
        report_.findings.swap(found);
        undecoded_.clear();
    }

    void CheckPictures() {
        const SaverSettings& s = state_->setting;
        for (const std::string& entry : s.PictureList) {
            CheckPicture("[Pictures] " + entry, entry);
            std::string resolved = entry;
            ResolveEntry(*state_, resolved);
            pictureNames_.WriteString("captions", ExtractFileName(resolved), "1");
            pictureNames_.WriteString("keys", PictureKey(resolved), "1");
        }
    }

    // The settings that name a picture, where the setting that uses them is on: key and entry.
    std::vector<std::pair<const char*, std::string>> UsedPictureSettings() const {
        const SaverSettings& s = state_->setting;
        const struct {
            bool used;
            const char* key;
            const std::string& entry;
        } settings[] = {
            {s.ShowSplash, "SplashImage", s.SplashImage},
            {!s.Back_Mode_UseColor, "Back_Image_Filename", s.Back_Image_Filename},
            {s.Build_UseBanner, "Build_BannerImage", s.Build_BannerImage},
            {s.Build_UseStaticPreview, "Build_StaticImage", s.Build_StaticImage},
        };
        std::vector<std::pair<const char*, std::string>> used;
        for (const auto& setting : settings)
            if (setting.used && !setting.entry.empty()) used.emplace_back(setting.key, setting.entry);
        return used;
    }

    void CheckPictureSettings() {
        for (const auto& [key, entry] : UsedPictureSettings()) CheckPicture(std::string("[Set] ") + key + "=" + entry, entry);
    }

    void CheckMusic() {
        const SaverSettings& s = state_->setting;
        if (!s.PlayMusic) return;
        Mp3Opener mp3(library_.empty() ? std::string() : SystemPath(library_));
        for (const std::string& entry : s.MusicList) {
            ++report_.music;
            const std::string where = "[Music] " + entry;
            std::string path;
            if (!Resolve(where, entry, path)) continue;
            switch (MusicPlayerKindOf(path, s.MediaPlayerMp3)) {
                case MusicPlayerKind::Mpeg:
                    mp3Listed_ = true;
                    if (mp3.CanOpen() && !mp3.Opens(SystemPath(path))) Add("music", where, "the MPEG decoder cannot open it: no MPEG audio found");
                    break;
                case MusicPlayerKind::Mci:
                    if (!MciPlaysExtension(ExtractFileExt(path)))
                        Add("music", where,
                            "the media control interface has no player for \"" + ExtractFileExt(path) + "\" files");
                    break;
                case MusicPlayerKind::RealAudio:
                    Add("music", where, "needs the RealAudio control, which current Windows systems do not have");
                    break;
                case MusicPlayerKind::WindowsMedia:
                case MusicPlayerKind::None:
                    break;
            }
        }
    }

    // The decoder library step the music controller runs before its first entry.
    void CheckDecoder() {
        const std::string& library = library_;
        const std::string where = std::string("[zippos] ") + kDecoderItem;
        if (library.empty()) {
            if (mp3Listed_ && !badBlocks_.KeyExists("b", kDecoderItem))
                Add("decoder", where,
                    "MP3 music is listed but the package carries no decoder library: the music stays silent "
                    "(build with --decoder mpegdll.dll; check the sources with --decoder mpegdll.dll --runtime velmor.scr)");
            return;
        }
        Result<uint16_t> machine = ReadExecutableMachine(SystemPath(library));
        if (!machine) {
            Add("decoder", where, "not a Windows library: the MPEG player cannot load it");
            return;
        }
        if (!options_.runtimeKnown) return;
        Result<uint16_t> runtime = ReadExecutableMachine(path_);
        if (runtime && *runtime != *machine)
            Add("decoder", where,
                "built for " + MachineName(*machine) + ", the runtime for " + MachineName(*runtime) +
                    ": the runtime cannot load it and MP3 music stays silent");
    }

    void CheckEffectList(const std::string& where, bool present, const std::string& list) {
        if (!present) return;
        bool anyStyle = false;
        const size_t before = report_.findings.size();
        for (const EffectListToken& t : SplitEffectList(list)) {
            if (!t.counted) {
                Add("effects", where, "\"" + t.text + "\" after the last comma does not count: end the list with a comma");
            } else if (!t.number) {
                Add("effects", where, "\"" + t.text + "\" is not a style number");
            } else if (t.value < 1 || t.value > kStyleCount) {
                Add("effects", where,
                    std::to_string(t.value) + " is no style: the styles are 1.." + std::to_string(kStyleCount));
            } else {
                anyStyle = true;
            }
        }
        if (!anyStyle && report_.findings.size() == before)
            Add("effects", where,
                "no style 1.." + std::to_string(kStyleCount) + ": the pictures change without a transition");
    }

    // Keys of "captions", "effects" and "intervals" name a picture of the list the way the show
    // looks them up: the resolved file name for captions, without "[" and "]" for the others.
    void CheckPictureSections(const IniStore& ini) {
        const struct {
            const char* section;
            const char* names;
        } sections[] = {{"captions", "captions"}, {"effects", "keys"}, {"intervals", "keys"}};
        for (const auto& sec : sections) {
            for (const std::string& key : ini.Keys(sec.section)) {
                const std::string where = std::string("[") + sec.section + "] " + key;
                if (!pictureNames_.KeyExists(sec.names, key)) Add("section", where, "names no listed picture");
            }
        }
        for (const std::string& key : ini.Keys("intervals")) {
            const std::string value = ini.ReadString("intervals", key, "");
            int32_t seconds = 0;
            const std::string where = "[intervals] " + key + "=" + value;
            if (!ParseIniInteger(value, seconds))
                Add("setting", where, "not a number; the picture stays ImageInterval seconds");
            else if (seconds < 1)
                Add("setting", where, "0 or less: the picture timer never fires and the show stops at this picture");
        }
    }

    // Sections and keys the runtime does not read: a misspelt name leaves its setting at the default.
    void CheckNames(const IniStore& ini) {
        for (const UnknownSettingName& u : FindUnknownSettingNames(ini)) {
            const std::string hint = u.nearest.empty() ? std::string() : "; did you mean " + u.nearest + "?";
            if (u.key.empty())
                Add("section", "[" + u.section + "]",
                    std::string("the runtime reads no section of this name, so ") +
                        (u.keyCount == 1 ? "its key does" : "its " + std::to_string(u.keyCount) + " keys do") + " nothing" +
                        hint);
            else
                Add("key", "[" + u.section + "] " + u.key, "the runtime reads no key of this name, so it does nothing" + hint);
        }
    }

    const std::string path_;
    const CheckOptions& options_;
    CheckReport& report_;
    SaverState* state_ = nullptr;  // the screensaver as the runtime opens it, while Run checks it
    int64_t fileSize_ = 0;
    PackageDescription description_;
    std::vector<std::string> authorNames_;
    // Sets of names held as keys, so they match as the settings file matches its keys.
    IniStore badBlocks_;
    IniStore pictureNames_;
    bool mp3Listed_ = false;
    std::string library_;  // the decoder library in the working folder, or empty when the package has none
    // A picture whose entry resolved to a file, handed to decodes_ in this order: its finding, if
    // any, goes before findings[at].
    struct Undecoded {
        size_t at;
        std::string where;
    };
    std::vector<Undecoded> undecoded_;
    PictureDecodes* decodes_ = nullptr;  // while the pictures are checked
    size_t pictureChecks_ = 0;           // pictures the lists and settings name
    bool stopped_ = false;               // the progress callback asked to stop
};

std::string JsonString(const std::string& text) {
    const std::string utf8 = DecodeOutsideText(text, RuntimeCodePage());
    std::string out = "\"";
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The author never sees the check's temporary folder: its package and stand-in runtime are named
// for what they are.
std::string WithoutTemporaryPaths(std::string text, const std::string& folder) {
    const struct {
        std::string path;
        const char* shown;
    } names[] = {{folder + "checked.scr", "the package being checked"}, {folder + "stand-in.scr", "the stand-in runtime"},
                 {folder, ""}};
    for (const auto& n : names)
        for (size_t at = text.find(n.path); at != std::string::npos; at = text.find(n.path, at))
            text.replace(at, n.path.size(), n.shown);
    return text;
}

}  // namespace

Result<CheckReport> CheckPackage(const std::string& packagePath, const CheckOptions& options) {
    CheckReport report;
    report.subject = packagePath;
    Checker checker(packagePath, options, report);
    Status s = checker.Run();
    if (!s) return Error(s.error());
    return report;
}

Result<CheckReport> CheckSources(BuildOptions options, const CheckProgress& progress) {
    TempFolder folder;
    if (!folder.ok()) return Error("cannot create a temporary folder");
    const bool runtimeKnown = !options.runtimePath.empty();
    if (!runtimeKnown) {
        // Any bytes do as the runtime: the package that follows them is what is checked.
        options.runtimePath = folder.Folder() + "stand-in.scr";
        if (!WriteWholeFile(options.runtimePath, std::string(64, '\0')))
            return Error("cannot write a stand-in runtime into the temporary folder");
        // The decoder library goes only onto a runtime of its own architecture.
        if (!options.decoderPath.empty())
            return Error("a decoder library is checked only with the runtime it goes with: give --runtime velmor.scr too");
    }
    options.outPath = folder.Folder() + "checked.scr";
    options.leaveOutMissingMedia = true;
    options.progress = nullptr;
    if (progress.packing)
        options.progress = [&](uint64_t done, uint64_t total, const std::string&) { return progress.packing(done, total); };
    Result<BuildReport> built = BuildPackage(options);
    if (!built) return Error(WithoutTemporaryPaths(built.error(), folder.Folder()));
    CheckOptions check;
    check.runtimeKnown = runtimeKnown;
    check.authorNames = ListFiles(options.mediaFolder);
    check.progress = progress;
    Result<CheckReport> report = CheckPackage(options.outPath, check);
    if (!report) return Error(WithoutTemporaryPaths(report.error(), folder.Folder()));
    report->subject = options.settingsPath;
    return report;
}

void FitPicturesOnTheWay(BuildOptions& options, const PictureFit& fit) {
    options.replacePicture = [fit](const std::string& source) -> std::optional<PictureReplacement> {
        Result<std::optional<std::string>> jpeg = FitPictureForPackage(source, fit);
        if (!jpeg || !*jpeg) return std::nullopt;
        return PictureReplacement{std::move(**jpeg), ".jpg"};
    };
}

Result<CheckedBuild> BuildCheckedPackage(BuildOptions options, bool allowSkips, const CheckProgress& progress) {
    const std::string finalPath = options.outPath;
    options.outPath = finalPath + ".unchecked";
    options.leaveOutMissingMedia = true;
    if (progress.fitting) options.replacing = progress.fitting;
    if (progress.packing)
        options.progress = [&](uint64_t done, uint64_t total, const std::string&) { return progress.packing(done, total); };
    Result<BuildReport> built = BuildPackage(options);
    if (!built) return Error(built.error());
    CheckOptions checkOptions;
    checkOptions.authorNames = ListFiles(options.mediaFolder);
    checkOptions.progress.pictures = progress.pictures;
    Result<CheckReport> checked = CheckPackage(options.outPath, checkOptions);
    if (!checked) {
        DeleteFileQuiet(options.outPath);
        return Error(checked.error());
    }
    checked->subject = finalPath;
    CheckedBuild result{std::move(built).value(), std::move(checked).value(), false};
    if (ProblemCount(result.check) > 0 && !allowSkips) {
        DeleteFileQuiet(options.outPath);
        return result;
    }
    if (!ReplaceFileWith(options.outPath, finalPath)) {
        DeleteFileQuiet(options.outPath);
        return Error("cannot write " + finalPath);
    }
    result.written = true;
    return result;
}

size_t ProblemCount(const CheckReport& report) {
    return static_cast<size_t>(std::count_if(report.findings.begin(), report.findings.end(),
                                             [](const Finding& f) { return !f.warning; }));
}

std::string SummaryLine(const CheckReport& report) {
    const std::string checked = Plural(static_cast<size_t>(report.pictures), "picture", "pictures") + " and " +
                                Plural(static_cast<size_t>(report.music), "music entry", "music entries") + " checked";
    const size_t problems = ProblemCount(report);
    const size_t warnings = report.findings.size() - problems;
    const std::string warned = warnings ? Plural(warnings, "warning", "warnings") + "; " : std::string();
    if (problems == 0) return "velmor-pack check: " + report.subject + ": nothing would be skipped; " + warned + checked;
    return "velmor-pack check: " + report.subject + ": " + Plural(problems, "problem", "problems") + "; " + warned +
           checked;
}

std::string FindingLines(const CheckReport& report) {
    std::string out;
    for (const Finding& f : report.findings)
        out += f.kind + (f.warning ? " (warning): " : ": ") + f.where + ": " + f.message + "\n";
    return out;
}

std::string ReportJson(const CheckReport& report) {
    std::string out = "{\"subject\": " + JsonString(report.subject) + ", \"findings\": [";
    for (size_t i = 0; i < report.findings.size(); ++i) {
        const Finding& f = report.findings[i];
        out += i ? ",\n  " : "\n  ";
        out += "{\"kind\": " + JsonString(f.kind) + ", \"where\": " + JsonString(f.where) +
               ", \"message\": " + JsonString(f.message) + ", \"meant\": " + JsonString(f.meant) + ", \"warning\": " + (f.warning ? "true" : "false") + "}";
    }
    out += report.findings.empty() ? "]" : "\n]";
    out += ", \"pictures\": " + std::to_string(report.pictures) + ", \"music\": " + std::to_string(report.music) +
           ", \"summary\": " + JsonString(SummaryLine(report)) + "}\n";
    return out;
}

// The code page the runtime reads the package's names and settings file in where they are not
// UTF-8: the system's ANSI code page on Windows, Windows-1252 where there is no system to ask.
const AnsiCodePage& RuntimeCodePage() {
#ifdef _WIN32
    return win32::SystemAnsiCodePage();
#else
    return Windows1252CodePage();
#endif
}

}  // namespace velmor::pack
