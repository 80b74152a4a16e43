/*
 * Keeps a settings file and its media lists as an editable project with undo, and looks at picture
 * files for their facts and thumbnails. An edit reads the current entries, builds the whole new
 * section and passes before and after copies to Execute, which applies them to the store, records
 * them for undo and notifies the observers. Undo and Redo replay those copies through Apply. Edits
 * check Writable before they change anything, and the numbers in state_ and savedState_ tell
 * whether the store matches what was last saved.
 */
#include "studio/project.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>

#include "core/code_page.h"
#include "core/file_io.h"
#include "core/local_time.h"
#include "core/text.h"
#include "package/media_lists.h"
#include "package/package_files.h"
#include "picture/codecs.h"
#include "raster/resample.h"
#include "settings/dialog_model.h"
#include "settings/saver_setting.h"
#include "settings/setting_keys.h"
#include "show/show_functions.h"
#include "studio/exif_thumbnail.h"

namespace velmor::studio {
namespace {

namespace fs = std::filesystem;

// ListEdits and SetPictureKey compare sections with kCaptions by pointer, not by text. Pass these
// constants themselves; an equal string from elsewhere would get the wrong kind of key.
const char* const kCaptions = "captions";
const char* const kIntervals = "intervals";
const char* const kEffects = "effects";
const char* const kPictureSections[] = {kCaptions, kIntervals, kEffects};

const char* SectionOf(MediaList list) { return list == MediaList::Pictures ? "Pictures" : "Music"; }

std::string Utf8(const fs::path& p) { return p.u8string(); }

// Paths are built by plain concatenation, so a folder must end in a separator. An empty folder
// stays empty, which Open tests for afterwards.
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += static_cast<char>(fs::path::preferred_separator);
    return folder;
}

// Name order as an author reads it: letters in any case together, then the bytes.
bool NameBefore(const std::string& a, const std::string& b) {
    // The byte comparison breaks ties, so names that differ only in case still have a fixed order:
    // "a.jpg", "B.jpg", "b.jpg".
    const std::string ua = UpperText(a), ub = UpperText(b);
    return ua != ub ? ua < ub : a < b;
}

// The indexes sorted, without repeats and without those past the list's end.
std::vector<size_t> Selection(const std::vector<size_t>& indexes, size_t size) {
    // The set sorts and removes repeats in one go: {5, 1, 1} with size 4 becomes {1}. Callers rely
    // on the sorted order for their binary searches.
    std::set<size_t> s;
    for (size_t i : indexes)
        if (i < size) s.insert(i);
    return {s.begin(), s.end()};
}

std::vector<IniEntry> ToIni(const std::vector<ListEntry>& entries) {
    std::vector<IniEntry> out;
    for (const ListEntry& e : entries) out.push_back({e.entry, e.flag});
    return out;
}

const SettingKey* FindKey(const std::string& section, const std::string& key) {
    for (const SettingKey& k : SettingKeys())
        if (SameText(k.section, section) && SameText(k.key, key)) return &k;
    return nullptr;
}

// The style numbers as the settings file lists them: each followed by a comma.
Result<std::string> StyleListText(const std::vector<int>& styles) {
    // {3, 150} becomes "3,150," and an empty list becomes empty text. One number out of range
    // refuses the whole list.
    std::string text;
    for (int n : styles) {
        if (n < 1 || n > 150) return Error(std::to_string(n) + " is no style: the styles are 1..150");
        text += std::to_string(n) + ",";
    }
    return text;
}

}  // namespace

std::string CaptionKey(const std::string& entry) { return EntryFileName(entry); }
// Brackets are removed because they mark section headers in an ini file. As a result "a[1].jpg"
// and "a1.jpg" share one key here, while their caption keys differ.
std::string PictureSettingsKey(const std::string& entry) { return RemoveChars(EntryFileName(entry), "[]"); }

PictureFacts InspectPicture(const std::string& path) { return LookAtPicture(path, 64).facts; }

// Tries three ways in turn, cheapest first: the Exif preview, a reduced JPEG decode, then the
// general decoder. A failure is reported in facts.problem, with whatever facts were found before
// it.
PictureLook LookAtPicture(const std::string& path, int32_t side) {
    PictureLook look;
    PictureFacts& facts = look.facts;
    std::error_code ec;
    const fs::path fsPath = ToFsPath(path);
    // Reading the time doubles as the test for existence, so an error of any kind here marks the
    // file as missing.
    const auto time = fs::last_write_time(fsPath, ec);
    if (ec) {
        facts.missing = true;
        facts.problem = "the file is not there";
        return look;
    }
    // The file clock counts from an epoch of its own (not 1970 with MinGW's library): the time goes
    // through the system clock, which counts from 1970 everywhere.
    const auto system = std::chrono::system_clock::now() +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(time - fs::file_time_type::clock::now());
    facts.fileTime = std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
    if (!KnowsPictureExtension(ExtractFileExt(path))) {
        facts.problem = "not a picture format the show reads";
        return look;
    }
    // The decoders write into this through options.metadata, so it is read only after a decode has
    // succeeded.
    PictureMetadata metadata;
    DecodeOptions options;
    options.upright = true;
    options.metadata = &metadata;
    // The size and date are all the facts need: the pixels come at the thumbnail's size.
    side = std::max<int32_t>(side, 1);
    // With side 64 a 4000 x 3000 picture becomes 64 x 48. A 4000 x 10 strip would come to height 0
    // and is held at 1. Smaller pictures are not enlarged, and the 64-bit product keeps large
    // sizes from overflowing.
    const auto thumbnailSize = [side](int32_t w, int32_t h) {
        const int32_t longer = std::max(w, h);
        if (longer <= side) return PictureSize{w, h};
        return PictureSize{std::max<int32_t>(1, static_cast<int32_t>(int64_t{w} * side / longer)),
                           std::max<int32_t>(1, static_cast<int32_t>(int64_t{h} * side / longer))};
    };
    // A JPEG (what cameras and phones write) decodes through libjpeg's DCT scaling at the smallest
    // scale that still covers the thumbnail: a 12-megapixel photo at an eighth of its size, which
    // skips most of a full decode; its size comes from the header. The file is read once.
    std::string bytes;
    // A file that cannot be read here, or is over the limit, falls through to DecodePictureFile,
    // which then supplies the error text or the picture.
    if (ReadWholeFile(path, bytes, kMaxPictureFileBytes)) {
        // The leading bytes decide, not the extension, so a JPEG saved under another picture
        // extension still takes the fast way.
        const PictureFormat* format = PictureFormatOfSignature(bytes);
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        const bool jpeg = format != nullptr && std::strcmp(format->name, "JPEG") == 0;
        Result<PictureProbe> probe = jpeg ? ProbeJpeg(data, bytes.size()) : Result<PictureProbe>(Error("not a JPEG"));
        if (probe) {
            const PictureSize upright = probe->Upright();
            // Photos from cameras and phones carry a small preview in their Exif block, which makes
            // the thumbnail far sooner than the photo's own pixels. The photo itself is then not
            // decoded here, so a damaged one is not found by this look: the project's check, which
            // decodes every picture, still names it in the problems strip.
            if (std::optional<Bitmap24> preview = ThumbnailFromExifPreview(data, bytes.size(), *probe, side, metadata)) {
                // The facts describe the photo itself, so its own upright size is used and not
                // that of the preview.
                facts.width = upright.width;
                facts.height = upright.height;
                facts.taken = metadata.taken;
                look.thumbnail = std::move(*preview);
                return look;
            }
            const int32_t longer = std::max(upright.width, upright.height);
            // Halves the reduction until the rounded-up longer side covers the thumbnail. For 300
            // pixels and side 64, an eighth gives 38, which is too small, and a quarter gives 75,
            // so the result is 4. A 4000-pixel photo stays at 8, giving 500.
            unsigned denominator = 8;
            while (denominator > 1 && (longer + static_cast<int32_t>(denominator) - 1) / static_cast<int32_t>(denominator) < side)
                denominator /= 2;
            Result<Bitmap24> reduced = DecodeJpegReduced(data, bytes.size(), denominator, {}, options);
            if (!reduced) {
                facts.problem = reduced.error();
                return look;
            }
            facts.width = upright.width;
            facts.height = upright.height;
            facts.taken = metadata.taken;
            // The reduced picture is at least as large as needed, so this second step brings it to
            // the exact size, for example from 500 x 375 to 64 x 48.
            const PictureSize thumb = thumbnailSize(reduced->Width(), reduced->Height());
            look.thumbnail = thumb.width == reduced->Width() && thumb.height == reduced->Height()
                                 ? std::move(reduced).value()
                                 : ResampleBitmap(*reduced, thumb.width, thumb.height);
            return look;
        }
    }
    bytes.clear();
    // The shrink rule is handed the size before reduction, and this is where it gets noted. If the
    // rule is not called both stay 0, and the decoded bitmap's own size is used below.
    int32_t fullWidth = 0, fullHeight = 0;
    const PictureSizeRule shrink = [&](int32_t w, int32_t h) {
        fullWidth = w;
        fullHeight = h;
        return thumbnailSize(w, h);
    };
    Result<Bitmap24> decoded = DecodePictureFile(path, kDefaultPictureColor, {}, options, shrink);
    if (!decoded) {
        facts.problem = decoded.error();
        return look;
    }
    facts.width = fullWidth ? fullWidth : decoded->Width();
    facts.height = fullHeight ? fullHeight : decoded->Height();
    facts.taken = metadata.taken;
    look.thumbnail = std::move(decoded).value();
    return look;
}

Result<Project> Project::Open(const std::string& settingsPath, const std::string& mediaFolder) {
    std::string bytes;
    if (!PathIsFile(settingsPath)) return Error("no settings file " + settingsPath);
    if (!ReadWholeFile(settingsPath, bytes)) return Error("cannot read " + settingsPath);
    Project p;
    p.settingsPath_ = settingsPath;
    // Without a media folder the settings file's own folder is used. A bare file name has no
    // folder part, so the next line falls back to the current directory.
    p.mediaFolder_ = WithSeparator(mediaFolder.empty() ? ExtractFilePath(settingsPath) : mediaFolder);
    if (p.mediaFolder_.empty()) p.mediaFolder_ = WithSeparator(".");
    p.store_.LoadFromText(bytes);
    // Saving must give back every byte the author did not change; where the store cannot, the file
    // is only shown.
    const TextEncoding encoding = DetectTextLayout(bytes).encoding;
    // UTF-16 text holds zero bytes as a matter of course, so the zero byte test for binary files
    // applies only to other encodings.
    const bool utf16 = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
    if (!utf16 && bytes.find('\0') != std::string::npos)
        p.readOnlyReason_ = "the settings file holds bytes that are no text (a binary file?)";
    else if (size_t line = FirstRewrittenLine(bytes, p.store_))
        p.readOnlyReason_ = "saving would rewrite line " + std::to_string(line) +
                            " of the settings file, which the Studio did not change";
    return p;
}

Result<Project> Project::NewFromFolder(const std::string& folder, const std::string& settingsName) {
    if (!PathIsFolder(folder)) return Error("no folder " + folder);
    Project p;
    p.mediaFolder_ = WithSeparator(folder);
    p.settingsPath_ = p.mediaFolder_ + settingsName;
    if (PathIsFile(p.settingsPath_)) return Error(p.settingsPath_ + " exists already: open it instead");
    std::vector<std::string> names;
    // A picture whose name cannot serve as an ini key is left out without a message, since the
    // name itself becomes the key.
    for (const std::string& name : ListFiles(folder))
        if (KnowsPictureExtension(ExtractFileExt(name)) && CheckIniKey(name)) names.push_back(name);
    std::sort(names.begin(), names.end(), NameBefore);
    // Written straight to the store and not through Execute, so the initial list is no undo step.
    for (const std::string& name : names) p.store_.WriteString("Pictures", name, "1");
    // In an empty folder nothing else would be written, so the default interval gives the file one
    // key. This relies on SettingKeys listing ImageInterval.
    if (names.empty()) p.store_.WriteString("Set", "ImageInterval", std::to_string(FindKey("Set", "ImageInterval")->intDefault));
    // Not saved yet: a new project has unsaved changes.
    p.savedState_ = ~uint64_t{0};
    return p;
}

Status Project::Save() {
    if (Status w = Writable(); !w) return w;
    if (!store_.Save(settingsPath_)) return Error("cannot write " + settingsPath_);
    // Taken over only after a successful write; a failed save leaves the project marked as
    // changed.
    savedState_ = state_;
    return {};
}

Status Project::Writable() const {
    if (ReadOnly()) return Error("the project is read-only: " + readOnlyReason_);
    return {};
}

std::string Project::MediaPath(const std::string& entry) const { return mediaFolder_ + EntryFileName(entry); }

std::vector<ListEntry> Project::Entries(MediaList list) const {
    std::vector<ListEntry> out;
    for (const IniEntry& e : SectionEntries(store_, SectionOf(list))) out.push_back({e.key, e.value});
    return out;
}

// Builds the edits for a new list without touching the store. A changed picture list can also
// bring edits to the captions, intervals and effects sections, so one undo restores a removed
// picture together with its settings.
std::vector<Project::SectionEdit> Project::ListEdits(MediaList list, const std::vector<ListEntry>& entries) const {
    std::vector<SectionEdit> edits;
    const char* section = SectionOf(list);
    // The last field records whether the section was there before, so undo can take away a section
    // that the edit created.
    edits.push_back({section, SectionEntries(store_, section), ToIni(entries), store_.SectionExists(section)});
    if (list != MediaList::Pictures) return edits;
    // A picture that leaves the list takes its own settings along, unless another entry of the same
    // file stays; they would otherwise name no listed picture.
    std::set<std::string> captionKeys, settingKeys;
    // Keys of the pictures that stay, in upper case so that lookups ignore case.
    for (const ListEntry& e : entries) {
        captionKeys.insert(UpperText(CaptionKey(e.entry)));
        settingKeys.insert(UpperText(PictureSettingsKey(e.entry)));
    }
    std::set<std::string> leaving;
    // What is left after the erasures is the set of entries missing from the new list. A move or a
    // sort leaves it empty, and the list edit alone is returned.
    for (const ListEntry& e : Entries(MediaList::Pictures)) leaving.insert(e.entry);
    for (const ListEntry& e : entries) leaving.erase(e.entry);
    if (leaving.empty()) return edits;
    for (const char* s : kPictureSections) {
        const std::set<std::string>& kept = s == kCaptions ? captionKeys : settingKeys;
        std::vector<IniEntry> before = SectionEntries(store_, s), after;
        for (const IniEntry& e : before) {
            bool gone = false;
            for (const std::string& entry : leaving)
                gone |= SameText(e.key, s == kCaptions ? CaptionKey(entry) : PictureSettingsKey(entry));
            // A setting goes only if a leaving picture owned it and no staying picture shares the
            // key. When "a[1].jpg" leaves and "a1.jpg" stays, the interval under "a1.jpg" is kept,
            // while the caption under "a[1].jpg" goes.
            if (!gone || kept.count(UpperText(e.key))) after.push_back(e);
        }
        if (after != before) edits.push_back({s, before, after, true});
    }
    return edits;
}

Result<AddReport> Project::Add(MediaList list, const std::vector<std::string>& entries, size_t position) {
    if (Status w = Writable(); !w) return Error(w.error());
    std::vector<ListEntry> current = Entries(list);
    AddReport report;
    std::vector<ListEntry> added;
    for (const std::string& entry : entries) {
        // Checks against the list and against what this call has accepted so far, so a name given
        // twice is added once and reported once as already listed.
        const bool listed = std::any_of(current.begin(), current.end(), [&](const ListEntry& e) { return SameText(e.entry, entry); }) ||
                            std::any_of(added.begin(), added.end(), [&](const ListEntry& e) { return SameText(e.entry, entry); });
        if (listed) {
            report.alreadyListed.push_back(entry);
        } else if (Status ok = CheckIniKey(entry); !ok) {
            report.refused.push_back(entry + ": " + ok.error());
        } else {
            added.push_back({entry, "1"});
        }
    }
    // Nothing new means no undo step; the report still says why each entry was passed over.
    if (added.empty()) return report;
    // A position past the end appends, so callers may pass any large number for "at the end".
    position = std::min(position, current.size());
    current.insert(current.begin() + static_cast<std::ptrdiff_t>(position), added.begin(), added.end());
    if (Status s = Execute(list == MediaList::Pictures ? "Add pictures" : "Add music", ListEdits(list, current)); !s)
        return Error(s.error());
    report.added = added.size();
    return report;
}

// Works on the disk alone and changes no project. The folder must end in a separator, because
// names are simply appended to it. A refused file does not stop the others; a false answer from
// progress stops the whole run.
MediaArrival BringIntoMediaFolder(const std::string& mediaFolder, MediaList list, const std::vector<std::string>& paths,
                                  const std::function<bool(size_t done, size_t total)>& progress) {
    MediaArrival arrival;
    std::error_code ec;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (progress && !progress(i, paths.size())) {
            // Only copies made by this call are deleted; files that were in the folder before are
            // not in this list.
            for (const std::string& copy : arrival.copied) fs::remove(ToFsPath(copy), ec);
            arrival.copied.clear();
            arrival.names.clear();
            arrival.stopped = true;
            return arrival;
        }
        const std::string& path = paths[i];
        const std::string name = ExtractFileName(path);
        if (list == MediaList::Pictures && !KnowsPictureExtension(ExtractFileExt(name))) {
            arrival.refused.push_back(name + ": not a picture format the show reads");
            continue;
        }
        const fs::path source = ToFsPath(path), target = ToFsPath(mediaFolder + name);
        if (!fs::exists(target, ec)) {
            if (!fs::copy_file(source, target, ec)) {
                arrival.refused.push_back(name + ": cannot be copied into the media folder");
                continue;
            }
            arrival.copied.push_back(mediaFolder + name);
        } else if (!fs::equivalent(source, target, ec)) {
            // Same name but not the same file: equal bytes are accepted without copying, while
            // differing or unreadable content is refused so that the existing file is not
            // overwritten.
            std::string a, b;
            if (!ReadWholeFile(path, a) || !ReadWholeFile(Utf8(target), b) || a != b) {
                arrival.refused.push_back(name + ": the media folder holds another file of this name");
                continue;
            }
        }
        // Reached by files just copied, files already in the folder and identical twins alike;
        // each can be listed by its bare name.
        arrival.names.push_back(name);
    }
    // The closing report's answer is ignored, since there is nothing left to stop.
    if (progress) progress(paths.size(), paths.size());
    return arrival;
}

Result<AddReport> Project::AddFiles(MediaList list, const std::vector<std::string>& paths, size_t position) {
    // Add checks this too, but only after the files would have been copied, so a read-only project
    // must be turned away here.
    if (Status w = Writable(); !w) return Error(w.error());
    MediaArrival arrival = BringIntoMediaFolder(mediaFolder_, list, paths);
    Result<AddReport> report = Add(list, arrival.names, position);
    if (report) report->refused.insert(report->refused.end(), arrival.refused.begin(), arrival.refused.end());
    return report;
}

// Indexes refer to the list as it is now; repeats and those past the end are ignored. If none
// remain the call succeeds without an undo step.
Status Project::Remove(MediaList list, const std::vector<size_t>& indexes) {
    if (Status w = Writable(); !w) return w;
    const std::vector<ListEntry> current = Entries(list);
    const std::vector<size_t> chosen = Selection(indexes, current.size());
    if (chosen.empty()) return {};
    std::vector<ListEntry> kept;
    for (size_t i = 0; i < current.size(); ++i)
        if (!std::binary_search(chosen.begin(), chosen.end(), i)) kept.push_back(current[i]);
    return Execute(list == MediaList::Pictures ? "Remove pictures" : "Remove music", ListEdits(list, kept));
}

// The position counts among the entries that do not move. Taking A out of A B C D and inserting at
// 2 gives B C A D. Chosen entries end up side by side in their former order.
Status Project::MoveTo(MediaList list, const std::vector<size_t>& indexes, size_t position) {
    if (Status w = Writable(); !w) return w;
    const std::vector<ListEntry> current = Entries(list);
    const std::vector<size_t> chosen = Selection(indexes, current.size());
    if (chosen.empty()) return {};
    std::vector<ListEntry> moved, rest;
    for (size_t i = 0; i < current.size(); ++i)
        (std::binary_search(chosen.begin(), chosen.end(), i) ? moved : rest).push_back(current[i]);
    position = std::min(position, rest.size());
    rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(position), moved.begin(), moved.end());
    return Execute("Move", ListEdits(list, rest));
}

Status Project::MoveBy(MediaList list, const std::vector<size_t>& indexes, int step) {
    if (Status w = Writable(); !w) return w;
    if (step != -1 && step != 1) return Error("entries move one place at a time");
    std::vector<ListEntry> entries = Entries(list);
    const std::vector<size_t> chosen = Selection(indexes, entries.size());
    std::vector<char> selected(entries.size(), 0);
    for (size_t i : chosen) selected[i] = 1;
    // Walk from the side the entries move to, so a selected neighbour has moved (or stayed) first.
    const size_t n = entries.size();
    // With B and C of A B C chosen and a step up, B swaps with A first, then C does, giving B C A.
    // With A and B chosen, A is at the edge and B is blocked by it, so the group does not change
    // places internally.
    for (size_t k = 0; k < n; ++k) {
        const size_t i = step < 0 ? k : n - 1 - k;
        if (!selected[i]) continue;
        if ((step < 0 && i == 0) || (step > 0 && i + 1 == n)) continue;
        const size_t j = step < 0 ? i - 1 : i + 1;
        if (selected[j]) continue;
        std::swap(entries[i], entries[j]);
        // The marks travel with the entries, so the next round sees where the chosen ones now
        // stand.
        std::swap(selected[i], selected[j]);
    }
    return Execute(step < 0 ? "Move up" : "Move down", ListEdits(list, entries));
}

Status Project::SortPictures(PictureOrder order) {
    if (Status w = Writable(); !w) return w;
    std::vector<ListEntry> entries = Entries(MediaList::Pictures);
    if (order == PictureOrder::Name) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const ListEntry& a, const ListEntry& b) { return NameBefore(EntryFileName(a.entry), EntryFileName(b.entry)); });
    } else {
        // The date taken where the picture records one, else the file's time; then the name.
        struct Keyed {
            ListEntry entry;
            PictureDateTime when;
        };
        std::vector<Keyed> keyed;
        for (size_t i = 0; i < entries.size(); ++i) {
            // Facts looks the index up in the store's list, which still matches entries because
            // nothing is reordered until all keys are collected. The first call for a file reads
            // it, so this can take time on a long list.
            const PictureFacts& f = Facts(i);
            PictureDateTime when = f.taken;
            if (!when.Known() && f.fileTime) {
                std::tm tm{};
                LocalTime(f.fileTime, tm);
                // std::tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and
                // 3, in line with the date a picture records.
                when = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
            }
            keyed.push_back({entries[i], when});
        }
        auto tuple = [](const PictureDateTime& d) { return std::make_tuple(d.year, d.month, d.day, d.hour, d.minute, d.second); };
        std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
            if (tuple(a.when) != tuple(b.when)) return tuple(a.when) < tuple(b.when);
            return NameBefore(EntryFileName(a.entry.entry), EntryFileName(b.entry.entry));
        });
        for (size_t i = 0; i < keyed.size(); ++i) entries[i] = keyed[i].entry;
    }
    return Execute(order == PictureOrder::Name ? "Sort by name" : "Sort by date taken", ListEdits(MediaList::Pictures, entries));
}

// An index past the end gives settings with nothing set. The KeyExists tests keep a caption stored
// as empty text apart from no caption at all.
PictureSettings Project::PictureSettingsOf(size_t index) const {
    PictureSettings s;
    const std::vector<ListEntry> entries = Entries(MediaList::Pictures);
    if (index >= entries.size()) return s;
    const std::string captionKey = CaptionKey(entries[index].entry), key = PictureSettingsKey(entries[index].entry);
    if (store_.KeyExists(kCaptions, captionKey)) s.caption = store_.ReadString(kCaptions, captionKey, "");
    if (store_.KeyExists(kIntervals, key)) s.interval = store_.ReadInteger(kIntervals, key, 0);
    if (store_.KeyExists(kEffects, key)) s.styles = store_.ReadString(kEffects, key, "");
    return s;
}

// Gives the chosen pictures the same value in one section as a single undo step; no value removes
// their keys. All checks run on a copy, so one unusable key leaves every picture as it was.
Status Project::SetPictureKey(const char* name, const char* section, const std::vector<size_t>& pictures,
                              const std::optional<std::string>& value) {
    if (Status w = Writable(); !w) return w;
    if (value)
        if (Status s = CheckIniValue(*value); !s) return s;
    const std::vector<ListEntry> entries = Entries(MediaList::Pictures);
    const std::vector<size_t> chosen = Selection(pictures, entries.size());
    if (chosen.empty()) return Error("no picture chosen");
    const std::vector<IniEntry> before = SectionEntries(store_, section);
    std::vector<IniEntry> after = before;
    for (size_t i : chosen) {
        const std::string key = section == kCaptions ? CaptionKey(entries[i].entry) : PictureSettingsKey(entries[i].entry);
        if (Status s = CheckIniKey(key); !s) return s;
        // Pictures that share a key also share the entry: the second one finds what the first one
        // appended and overwrites it instead of adding a duplicate.
        auto at = std::find_if(after.begin(), after.end(), [&](const IniEntry& e) { return SameText(e.key, key); });
        if (!value) {
            if (at != after.end()) after.erase(at);
        } else if (at != after.end()) {
            at->value = *value;
        } else {
            after.push_back({key, *value});
        }
    }
    // Setting what is already there leaves no undo step and sends no notification.
    if (after == before) return {};
    return Execute(name, {{section, before, after, store_.SectionExists(section)}});
}

Status Project::SetCaption(const std::vector<size_t>& pictures, const std::optional<std::string>& caption) {
    return SetPictureKey("Caption", kCaptions, pictures, caption);
}

Status Project::SetInterval(const std::vector<size_t>& pictures, std::optional<int32_t> seconds) {
    if (seconds && (*seconds < kIntervalMin || *seconds > kIntervalMax))
        return Error("an interval is " + std::to_string(kIntervalMin) + ".." + std::to_string(kIntervalMax) + " seconds");
    return SetPictureKey("Interval", kIntervals, pictures,
                         seconds ? std::optional<std::string>(std::to_string(*seconds)) : std::nullopt);
}

Status Project::SetStyles(const std::vector<size_t>& pictures, const std::optional<std::vector<int>>& styles) {
    // Stays without a value when no list is given, which removes the key; an empty list is stored
    // as empty text instead.
    std::optional<std::string> text;
    if (styles) {
        Result<std::string> list = StyleListText(*styles);
        if (!list) return Error(list.error());
        text = *list;
    }
    return SetPictureKey("Transition styles", kEffects, pictures, text);
}

// A known key that the file lacks answers with its default, so callers cannot tell from the result
// whether it was set.
Result<std::string> Project::Setting(const std::string& section, const std::string& key) const {
    const SettingKey* k = FindKey(section, key);
    if (!k) return Error("the runtime reads no key [" + section + "] " + key);
    return store_.ReadString(k->section, k->key, SettingDefaultValue(*k));
}

// Checks the value by the key's type before anything changes, and refuses keys that are not in
// SettingKeys. The text is stored as given, not rewritten from the parsed number.
Status Project::SetSetting(const std::string& section, const std::string& key, const std::string& value) {
    if (Status w = Writable(); !w) return w;
    const SettingKey* k = FindKey(section, key);
    if (!k) return Error("the runtime reads no key [" + section + "] " + key);
    if (Status s = CheckIniValue(value); !s) return s;
    const std::string name = std::string("[") + k->section + "] " + k->key;
    std::string written = value;
    switch (k->type) {
        case SettingType::Boolean:
            if (value != "0" && value != "1") return Error(name + " is 0 or 1");
            break;
        case SettingType::Integer:
        case SettingType::Byte:
        case SettingType::Colour: {
            int32_t n = 0;
            if (!ParseIniInteger(value, n)) return Error(name + ": \"" + value + "\" is no number");
            if (k->type == SettingType::Byte && (n < 0 || n > 255)) return Error(name + " is 0..255");
            // Limits are enforced here only for keys whose range has outside set; other numbers
            // pass with any value that parses.
            if (k->range.outside && (n < k->range.min || n > k->range.max))
                return Error(name + " is " + std::to_string(k->range.min) + ".." + std::to_string(k->range.max));
            break;
        }
        case SettingType::StyleList:
            for (const EffectListToken& t : SplitEffectList(value)) {
                // A number without a comma after it is not counted, so "3,7" is refused and "3,7,"
                // accepted.
                if (!t.counted) return Error(name + ": end the list with a comma");
                if (!t.number || t.value < 1 || t.value > 150) return Error(name + ": \"" + t.text + "\" is no style 1..150");
            }
            break;
        case SettingType::Text:
            break;
    }
    std::vector<IniEntry> before = SectionEntries(store_, k->section), after = before;
    // An existing entry keeps its place and the spelling of its key; a new one goes last, with the
    // spelling from the key table.
    auto at = std::find_if(after.begin(), after.end(), [&](const IniEntry& e) { return SameText(e.key, k->key); });
    if (at != after.end()) at->value = written;
    else after.push_back({k->key, written});
    if (after == before) return {};
    return Execute(k->key, {{k->section, before, after, store_.SectionExists(k->section)}});
}

// Going forward the edits run in order and write their after copies; going back they run in
// reverse and write their before copies. Either all of them take effect or the store is put back.
Status Project::Apply(const std::vector<SectionEdit>& edits, bool forward) {
    for (size_t n = 0; n < edits.size(); ++n) {
        const SectionEdit& e = forward ? edits[n] : edits[edits.size() - 1 - n];
        if (Status s = ReplaceSectionEntries(store_, e.section, forward ? e.after : e.before, !forward && !e.existed); !s) {
            // Put back what this change already did, so the project is as it was.
            for (size_t m = n; m-- > 0;) {
                // Uses the same mirrored index as the loop above, and starts from the last edit
                // that succeeded: if the third fails, the second is put back and then the first.
                const SectionEdit& done = forward ? edits[m] : edits[edits.size() - 1 - m];
                ReplaceSectionEntries(store_, done.section, forward ? done.before : done.after, forward && !done.existed);
            }
            return s;
        }
    }
    return {};
}

// The one way for an edit to reach the store. If applying fails, neither the undo history nor the
// state number changes and no observer is called.
Status Project::Execute(std::string name, std::vector<SectionEdit> edits) {
    if (Status s = Apply(edits, true); !s) return s;
    // Numbers are not reused. After a save at 3, an undo to 2 and a new edit, the state is 4, so
    // the project does not pass for the saved one although it is again three edits deep.
    Command c{std::move(name), std::move(edits), ++lastState_};
    state_ = c.state;
    undo_.push_back(std::move(c));
    redo_.clear();
    // The edits have been moved into the undo list, so they are described from there.
    Notify(Describe(undo_.back().edits));
    return {};
}

const std::string& Project::UndoName() const {
    static const std::string none;
    return undo_.empty() ? none : undo_.back().name;
}

const std::string& Project::RedoName() const {
    static const std::string none;
    return redo_.empty() ? none : redo_.back().name;
}

Status Project::Undo() {
    if (undo_.empty()) return Error("nothing to undo");
    // The command changes lists only after the store has been put back, so a failed undo can be
    // tried again.
    if (Status s = Apply(undo_.back().edits, false); !s) return s;
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    // An empty undo list stands for state 0, the starting point. Otherwise the command now on top
    // says which state the store is in, so undoing back to the saved point counts as saved.
    state_ = undo_.empty() ? 0 : undo_.back().state;
    Notify(Describe(redo_.back().edits));
    return {};
}

Status Project::Redo() {
    if (redo_.empty()) return Error("nothing to redo");
    if (Status s = Apply(redo_.back().edits, true); !s) return s;
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    // The command brings its old number back, so redoing up to the saved point also counts as
    // saved.
    state_ = undo_.back().state;
    Notify(Describe(undo_.back().edits));
    return {};
}

// Turns edits into the rows and settings that observers need to refresh. Call it after the store
// has changed, because picture indexes come from the list as it is now. Direction does not matter,
// since only differences between the two copies count.
ProjectChange Project::Describe(const std::vector<SectionEdit>& edits) const {
    ProjectChange change;
    const std::vector<ListEntry> pictures = Entries(MediaList::Pictures);
    for (const SectionEdit& e : edits) {
        const bool isPictures = SameText(e.section, "Pictures"), isMusic = SameText(e.section, "Music");
        if (isPictures || isMusic) {
            std::vector<size_t>& items = isPictures ? change.pictures : change.music;
            // Rows are compared by position. Removing B from A B C reports 1 and 2: row 1 now
            // holds C and row 2 is gone.
            for (size_t i = 0; i < std::max(e.before.size(), e.after.size()); ++i)
                if (i >= e.before.size() || i >= e.after.size() || !SameText(e.before[i].key, e.after[i].key) ||
                    e.before[i].value != e.after[i].value)
                    items.push_back(i);
            change.listsResized |= e.before.size() != e.after.size();
            continue;
        }
        // Keys whose value is not the same before and after.
        std::set<std::string> keys;
        auto differs = [](const std::vector<IniEntry>& a, const std::vector<IniEntry>& b, std::set<std::string>& out) {
            for (const IniEntry& x : a) {
                auto y = std::find_if(b.begin(), b.end(), [&](const IniEntry& z) { return SameText(z.key, x.key); });
                if (y == b.end() || y->value != x.value) out.insert(UpperText(x.key));
            }
        };
        // Run in both directions, since one pass finds changed and removed keys and the other
        // finds added ones.
        differs(e.before, e.after, keys);
        differs(e.after, e.before, keys);
        const bool perPicture = std::any_of(std::begin(kPictureSections), std::end(kPictureSections),
                                            [&](const char* s) { return SameText(e.section, s); });
        if (perPicture) {
            const bool captions = SameText(e.section, kCaptions);
            for (size_t i = 0; i < pictures.size(); ++i)
                if (keys.count(UpperText(captions ? CaptionKey(pictures[i].entry) : PictureSettingsKey(pictures[i].entry))))
                    change.pictureSettings.push_back(i);
        } else {
            for (const IniEntry& x : e.after)
                if (keys.count(UpperText(x.key))) change.settings.push_back(e.section + "/" + x.key);
            // The loop before this one names keys that still exist; this one adds those that were
            // removed, so no key is reported from both copies.
            for (const IniEntry& x : e.before)
                if (keys.count(UpperText(x.key)) &&
                    std::none_of(e.after.begin(), e.after.end(), [&](const IniEntry& z) { return SameText(z.key, x.key); }))
                    change.settings.push_back(e.section + "/" + x.key);
        }
    }
    // Removing a picture can touch captions, intervals and effects at once, and each section adds
    // its own indexes, so repeats are dropped.
    std::sort(change.pictureSettings.begin(), change.pictureSettings.end());
    change.pictureSettings.erase(std::unique(change.pictureSettings.begin(), change.pictureSettings.end()),
                                 change.pictureSettings.end());
    return change;
}

// The returned number is what Unobserve takes; numbers are not handed out twice.
size_t Project::Observe(Observer observer) {
    observers_[nextObserver_] = std::move(observer);
    return nextObserver_++;
}

void Project::Unobserve(size_t id) { observers_.erase(id); }

void Project::Notify(const ProjectChange& change) {
    // Observers run inside the edit, before it returns to its caller. One must not unregister
    // itself from its callback, because the loop still stands on its element.
    for (auto& [id, observer] : observers_) observer(change);
}

const PictureFacts& Project::Facts(size_t pictureIndex) {
    // Lets a bad index return a reference like any other call, and it reads as a missing file.
    static const PictureFacts none = [] {
        PictureFacts f;
        f.missing = true;
        f.problem = "no such picture";
        return f;
    }();
    const std::vector<ListEntry> entries = Entries(MediaList::Pictures);
    if (pictureIndex >= entries.size()) return none;
    const std::string path = MediaPath(entries[pictureIndex].entry);
    // Keyed by path and not by index, so moving or sorting entries keeps the facts already
    // gathered. A path found here is answered without looking at the file again.
    auto at = facts_.find(path);
    if (at == facts_.end()) at = facts_.emplace(path, InspectPicture(path)).first;
    return at->second;
}

}  // namespace velmor::studio
