/*
 * Builds media lists from sections of the settings file and turns their entries into usable paths.
 * LoadMediaList keeps ordinary keys as raw text but extracts resource entries to WorkFolder
 * straight away instead of listing them. ResolveEntry later rewrites one entry in place,
 * extracting the item if a package is present and the file is not there yet. Entries must stay
 * undecoded until then, because package items are looked up by the raw text.
 */
#include "package/media_lists.h"

#include "core/ini_store.h"
#include "core/random.h"
#include "core/startup_state.h"
#include "core/text.h"
#include "package/package_files.h"
#include "package/package_locator.h"

namespace velmor {
namespace {

const char kUrlTag[] = "(URL) ";
const char kFileTag[] = "(File) ";
const char kFavoritesTag[] = "(Favorites) ";
const char kResourceTag[] = "(Resource) ";
const char kExternalTag[] = "(External) ";

bool RemoveTag(std::string& text, const std::string& tag) {
    if (!StartsWith(text, tag)) return false;
    text.erase(0, tag.size());
    return true;
}

std::string DecodeEquals(std::string text) {
    // An ini key cannot contain "=", so entries carry "**" in its place: "a**b.jpg" becomes
    // "a=b.jpg". The search resumes after the inserted character, so "a***b" gives "a=*b".
    for (size_t at = text.find("**"); at != std::string::npos; at = text.find("**", at + 1))
        text.replace(at, 2, "=");
    return text;
}

bool IsResourceEntry(const std::string& entry) {
    return StartsWith(entry, kResourceTag) || StartsWith(entry, kExternalTag);
}

// Items only ever land in WorkFolder under their bare file name; an entry without one (empty,
// "." or "..") has nothing to extract.
bool WorkFolderTarget(const PackageState& package, const std::string& entry, std::string& target) {
    // Decoding and tag removal happen before the test, so it judges the very name that will be
    // written.
    std::string bare = EntryFileName(entry);
    if (!IsBareFileName(bare)) return false;
    target = package.startup.workFolder + bare;
    return true;
}

void ExtractResourceEntry(const PackageState& package, const std::string& key) {
    if (!package.startup.packageFound) return;
    // The records name the item by the key without its tags.
    std::string item = key;
    // The tags come off only at the front and in this order. The target is worked out from the
    // full key, since EntryFileName strips them itself.
    RemoveTag(item, kResourceTag);
    RemoveTag(item, kExternalTag);
    std::string target;
    if (!WorkFolderTarget(package, key, target)) return;
    try {
        ExtractItem(package, item, target, std::string());
    } catch (...) {
        // A damaged block leaves the resource missing; the load goes on.
    }
}

bool PackageLookup(const PackageState& package, const std::string& listed, std::string& entry,
                   const std::string& item) {
    std::string target;
    if (!WorkFolderTarget(package, listed, target)) return false;
    entry = target;
    // A file already in WorkFolder is used without another extraction. Whether the file exists
    // afterwards, not how ExtractItem ended, decides the result.
    if (!PathIsFile(entry)) {
        try {
            ExtractItem(package, item, entry, std::string());
        } catch (...) {
            // Extraction errors only mean the item is missing.
        }
    }
    if (!PathIsFile(entry)) return false;
    ResetFileAttributes(entry);
    return true;
}

bool ResolveUnchecked(const PackageState& package, std::string& entry) {
    // Both copies are taken before decoding: item is the lookup key in the package, and listed
    // still has its tags for EntryFileName.
    const std::string listed = entry;
    const std::string item = ItemKey(entry);
    entry = DecodeEquals(entry);
    if (entry.empty()) return false;
    if (entry.find("://") != std::string::npos) {
        RemoveTag(entry, kUrlTag);
        return true;
    }
    if (entry.back() == '\\') {
        // The text is tried as it stands first, and the tag is removed only if no such folder
        // exists.
        if (PathIsFolder(entry)) return true;
        RemoveTag(entry, kFavoritesTag);
        return PathIsFolder(entry);
    }
    // With no "://" in it, an entry tagged as a URL is taken as a plain file path.
    if (RemoveTag(entry, kUrlTag)) return PathIsFile(entry);
    const StartupState& st = package.startup;
    if (RemoveTag(entry, kFileTag)) return st.packageFound ? PackageLookup(package, listed, entry, item) : PathIsFile(entry);
    // Only a copy without the tag is tested, and the entry itself keeps it. sizeof counts the
    // closing zero, hence the -1: 12 becomes the tag's 11 characters.
    if (StartsWith(entry, kResourceTag)) return PathIsFile(entry.substr(sizeof kResourceTag - 1));
    if (StartsWith(entry, kExternalTag)) return PathIsFile(entry.substr(sizeof kExternalTag - 1));
    if (st.packageFound) return PackageLookup(package, listed, entry, item);

    // No package: the author's files lie beside the program or in the builder's folders.
    if (entry.find(':') == std::string::npos) entry = st.programFolder + "sample\\" + entry;
    // For "a.jpg" and a program folder of "C:\show\" this tests "C:\show\sample\a.jpg". Entries
    // with a colon are tested unchanged.
    if (PathIsFile(entry)) return true;
    const std::string name = EntryFileName(listed);
    const std::string candidates[] = {st.builderFolder + name, st.builderFolder + "sample\\" + name,
                                      st.programFolder + name};
    // The first match wins, so the order of the candidates is their priority. If none exists,
    // entry keeps the path tried above.
    for (const std::string& candidate : candidates) {
        if (PathIsFile(candidate)) {
            entry = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string ItemKey(const std::string& entry) {
    // Cuts after the last backslash or colon, without decoding: "C:\pics\a**b.jpg" gives
    // "a**b.jpg". With neither character the whole text remains, tag included.
    size_t cut = entry.find_last_of("\\:");
    return cut == std::string::npos ? entry : entry.substr(cut + 1);
}

std::string EntryFileName(const std::string& entry) {
    std::string name = DecodeEquals(entry);
    // Once a file tag has been removed, the resource tags are not looked for, so such text after
    // it stays part of the name.
    if (!RemoveTag(name, kFileTag)) {
        RemoveTag(name, kResourceTag);
        RemoveTag(name, kExternalTag);
    }
    return FileNamePart(name);
}

void LoadMediaList(const PackageState& package, const std::string& section, std::vector<std::string>& list) {
    const IniStore& ini = package.settingsFile;
    list.clear();
    for (const std::string& key : ini.Keys(section)) {
        if (!ini.ReadBool(section, key, true)) continue;
        if (IsResourceEntry(key)) {
            ExtractResourceEntry(package, key);
            continue;
        }
        list.push_back(key);
    }
}

void ShuffleList(std::vector<std::string>& list) {
    Randomize();
    std::vector<std::string> result;
    result.reserve(list.size());
    // Moves one randomly drawn entry at a time, so nothing is lost or repeated. From A, B, C the
    // draws 1, 1, 0 give B, C, A. Random must answer below the current size, which shrinks by one
    // each round.
    while (!list.empty()) {
        auto at = static_cast<size_t>(Random(static_cast<int32_t>(list.size())));
        result.push_back(std::move(list[at]));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    }
    list.swap(result);
}

// The entry may have been rewritten even when the answer is false, so a caller that still needs
// the listed text must keep its own copy.
bool ResolveEntry(const PackageState& package, std::string& entry) {
    try {
        return ResolveUnchecked(package, entry);
    } catch (...) {
        return false;
    }
}

}  // namespace velmor
