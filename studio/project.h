// Project: what the Studio edits, exactly what `velmor-pack build` takes: a settings file and the
// media folder beside it. The settings file lives in an INI store, which keeps every line the Studio
// does not write; the picture and music lists, the per-picture captions, intervals and styles, and
// the show's settings are all read from and written to that store, so the command line and the
// Studio can continue each other's work. Every change is a command with its inverse (undo, redo);
// observers hear which list, which items or which settings changed. Failures are values; a settings
// file the store cannot write back unchanged opens read-only, with the reason, and is never saved.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/ini_store.h"
#include "core/result.h"
#include "picture/picture_metadata.h"
#include "raster/bitmap24.h"
#include "studio/settings_sections.h"

namespace velmor::studio {

enum class MediaList { Pictures, Music };

// One line of a list section: the entry (a file name in the media folder, or a tagged entry) and its
// flag ("0" leaves the entry out of the show; it stays listed).
struct ListEntry {
    std::string entry;
    std::string flag;
    bool LeftOut() const { return flag == "0"; }
};

// A picture's own settings; nullopt where the show's setting applies.
struct PictureSettings {
    std::optional<std::string> caption;  // "" shows no caption
    std::optional<int32_t> interval;     // seconds
    std::optional<std::string> styles;   // "5,6,7," as the settings file holds it
};

// What a look at a picture file found.
struct PictureFacts {
    bool missing = false;     // the file is not in the media folder (any more)
    std::string problem;      // why no decoder reads it; empty when one does
    int32_t width = 0, height = 0;
    PictureDateTime taken;    // from the picture's metadata; year 0 when it records none
    int64_t fileTime = 0;     // the file's last change, seconds since 1970
};

// Reads the picture at path once (shrunk while decoding) for its size, date taken and any problem.
PictureFacts InspectPicture(const std::string& path);

// A picture's facts and its thumbnail from the same single read: the picture stood upright and
// shrunk while decoding to fit a side x side square (a smaller one keeps its size). The thumbnail
// is empty when no decoder reads the file.
struct PictureLook {
    PictureFacts facts;
    Bitmap24 thumbnail;
};
PictureLook LookAtPicture(const std::string& path, int32_t side);

// What one change touched, for a window to redraw only that.
struct ProjectChange {
    std::vector<size_t> pictures;         // list indexes whose entry changed
    std::vector<size_t> music;
    std::vector<size_t> pictureSettings;  // list indexes whose caption, interval or styles changed
    std::vector<std::string> settings;    // "Section/Key" of show settings changed
    bool listsResized = false;            // a list gained or lost entries
};

struct AddReport {
    size_t added = 0;
    std::vector<std::string> alreadyListed;
    std::vector<std::string> refused;  // "name: reason"
};

enum class PictureOrder { Name, DateTaken };

class Project {
public:
    // Opens a settings file; the media folder is the settings file's folder unless given. An Error
    // when the file cannot be read at all.
    static Result<Project> Open(const std::string& settingsPath, const std::string& mediaFolder = "");
    // A new project over a folder of pictures: every picture file in it (the extensions the picture
    // layer reads), in name order, in a new settings file of that folder. Nothing is written until
    // Save; an Error when the settings file already exists.
    static Result<Project> NewFromFolder(const std::string& folder, const std::string& settingsName = "saver.ini");

    const std::string& SettingsPath() const { return settingsPath_; }
    const std::string& MediaFolder() const { return mediaFolder_; }  // ends with a separator
    bool ReadOnly() const { return !readOnlyReason_.empty(); }
    const std::string& ReadOnlyReason() const { return readOnlyReason_; }
    const IniStore& Settings() const { return store_; }
    // Unsaved changes: false again once undo returns to the saved state.
    bool Dirty() const { return state_ != savedState_; }
    // Writes the settings file through the store. Refused while read-only.
    Status Save();

    // Lists.
    std::vector<ListEntry> Entries(MediaList list) const;
    // Adds entries (names in the media folder) before position (clamped to the end); entries listed
    // already are reported, not added twice.
    Result<AddReport> Add(MediaList list, const std::vector<std::string>& entries, size_t position);
    // Adds files by path: one in the media folder is listed by name, one elsewhere is copied into it
    // first (the original is never changed); a different file of the same name there is refused.
    // BringIntoMediaFolder and Add in one step.
    Result<AddReport> AddFiles(MediaList list, const std::vector<std::string>& paths, size_t position);
    // Removes the entries at the indexes; a removed picture's own settings go with it.
    Status Remove(MediaList list, const std::vector<size_t>& indexes);
    // Moves the entries at the indexes, in their order, so the first lands at position of the result.
    Status MoveTo(MediaList list, const std::vector<size_t>& indexes, size_t position);
    // Moves each entry one place up (-1) or down (+1); an entry blocked by the list's end or by a
    // selected neighbour that cannot move stays.
    Status MoveBy(MediaList list, const std::vector<size_t>& indexes, int step);
    Status SortPictures(PictureOrder order);

    // Per-picture settings, by picture list index.
    PictureSettings PictureSettingsOf(size_t index) const;
    Status SetCaption(const std::vector<size_t>& pictures, const std::optional<std::string>& caption);
    Status SetInterval(const std::vector<size_t>& pictures, std::optional<int32_t> seconds);
    Status SetStyles(const std::vector<size_t>& pictures, const std::optional<std::vector<int>>& styles);

    // A key of the settings-key table: its value as the file holds it, or its default.
    Result<std::string> Setting(const std::string& section, const std::string& key) const;
    // Sets a key of the table after checking its type and range.
    Status SetSetting(const std::string& section, const std::string& key, const std::string& value);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    const std::string& UndoName() const;
    const std::string& RedoName() const;
    Status Undo();
    Status Redo();

    using Observer = std::function<void(const ProjectChange&)>;
    size_t Observe(Observer observer);
    void Unobserve(size_t id);

    // The facts of every picture of the list, looked up once and kept (Refresh looks again).
    const PictureFacts& Facts(size_t pictureIndex);
    void RefreshFacts() { facts_.clear(); }
    // The path of an entry's file in the media folder.
    std::string MediaPath(const std::string& entry) const;

private:
    // One section before and after a change.
    struct SectionEdit {
        std::string section;
        std::vector<IniEntry> before, after;
        bool existed = true;  // the section was in the file before the change
    };
    struct Command {
        std::string name;
        std::vector<SectionEdit> edits;
        uint64_t state = 0;  // the state the command leads to
    };

    Project() = default;
    Status Execute(std::string name, std::vector<SectionEdit> edits);
    Status Apply(const std::vector<SectionEdit>& edits, bool forward);
    ProjectChange Describe(const std::vector<SectionEdit>& edits) const;
    void Notify(const ProjectChange& change);
    Status Writable() const;
    // The edits that make the list section hold these entries, with the picture sections of entries
    // that leave the list dropped.
    std::vector<SectionEdit> ListEdits(MediaList list, const std::vector<ListEntry>& entries) const;
    Status SetPictureKey(const char* name, const char* section, const std::vector<size_t>& pictures,
                         const std::optional<std::string>& value);

    IniStore store_;
    std::string settingsPath_;
    std::string mediaFolder_;
    std::string readOnlyReason_;
    std::vector<Command> undo_, redo_;
    uint64_t state_ = 0, savedState_ = 0, lastState_ = 0;
    std::map<size_t, Observer> observers_;
    size_t nextObserver_ = 1;
    std::map<std::string, PictureFacts> facts_;  // by media path
};

// The first half of adding files, which may take long (a thousand photos copied) and so runs on a
// worker thread: each file is copied into the media folder unless it is there already; names is
// what Project::Add then lists, refused says why a file is not. progress(done, total) after each
// file; answering false stops, and the copies this call made are removed again, so a cancelled add
// leaves the media folder as it found it. stopped tells whether that happened.
struct MediaArrival {
    std::vector<std::string> names;
    std::vector<std::string> refused;  // "name: reason"
    std::vector<std::string> copied;   // paths of the copies this call made
    bool stopped = false;
};
MediaArrival BringIntoMediaFolder(const std::string& mediaFolder, MediaList list, const std::vector<std::string>& paths,
                                  const std::function<bool(size_t done, size_t total)>& progress = {});

// The keys of a picture's own settings: the captions section names the picture's file name, the
// effects and intervals sections the same without "[" and "]", as the show looks them up.
std::string CaptionKey(const std::string& entry);
std::string PictureSettingsKey(const std::string& entry);

}  // namespace velmor::studio
