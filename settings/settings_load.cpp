/*
 * Fills the state of one screensaver in stages that build on each other: paths from the program's
 * name, the settings file, the user's registry values, and finally the media lists and their
 * shuffling. The load for tools runs the same sequence, but passes in a registry and a host that
 * hold nothing of the user's.
 */
#include "settings/settings_load.h"

#include "core/ini_store.h"
#include "core/random.h"
#include "core/startup_state.h"
#include "core/text.h"
#include "package/package_files.h"
#include "package/media_lists.h"
#include "settings/saver_setting.h"
#include "settings/user_overrides.h"

namespace velmor {

void LoadSettings(SaverState& state, RegistryStore& registry, SettingsHost& host) {
    StartupState& st = state.startup;
    SaverSettings& s = state.setting;

    Randomize();
    // Emptied first, so that loading into a used state does not start from an earlier show's
    // entries.
    s.PictureList.clear();
    s.MusicList.clear();
    s.FlashList.clear();
    s.VideoList.clear();
    s.WebList.clear();

    // The name must be known before the two paths below. For C:\Shows\Sea.scr without a package,
    // the settings file is Sea.002 in the same folder; with a package, settingsPath stays as it
    // was set.
    st.programFolder = ExtractFilePath(st.programPath);
    st.saverName = SaverNameOf(st.programPath, host);
    if (!st.packageFound) st.settingsPath = st.programFolder + st.saverName + ".002";
    st.builderFolder = FindBuilderFolder(st.saverName, registry, host);
    s.TempImageFile = st.programFolder + "tempimagefile";

    IniStore& ini = state.settingsFile;
    if (!ini.IsOpen()) {
        // Has to precede Open, which reads the text. A store that is open already keeps its own
        // code page and content.
        ini.SetAnsiCodePage(host.SystemAnsiCodePage());
        ini.Open(st.settingsPath);
    }
    ReadSettingsFromFile(ini, st.builderFolder, s);

    // After the file, so the user's values win, and before the shuffles, so a user's ImageSequence
    // decides whether the pictures are shuffled.
    ApplyUserOverrides(registry, st, s);  // does nothing without a package

    LoadMediaList(state, "Pictures", s.PictureList);
    LoadMediaList(state, "Music", s.MusicList);
    LoadMediaList(state, "Flash", s.FlashList);
    LoadMediaList(state, "Video", s.VideoList);
    LoadMediaList(state, "Web", s.WebList);
    ReadPictureSettings(ini, s);
    if (s.ImageSequence == 2) ShuffleList(s.PictureList);
    if (s.FlashSequence == 2) ShuffleList(s.FlashList);
    if (s.VideoSequence == 2) ShuffleList(s.VideoList);
    if (s.WebSequence == 2) ShuffleList(s.WebList);
}

namespace {

// Reports every key as absent, which makes FindBuilderFolder fall back to the fixed folders.
class NoRegistry : public RegistryStore {
public:
    bool KeyExists(const std::string&) override { return false; }
    RegistryRead ReadDword(const std::string&, const std::string&, uint32_t&) override { return RegistryRead::Missing; }
    RegistryRead ReadText(const std::string&, const std::string&, std::string&) override { return RegistryRead::Missing; }
    bool CreateKey(const std::string&) override { return false; }
    bool WriteDword(const std::string&, const std::string&, uint32_t) override { return false; }
    bool WriteText(const std::string&, const std::string&, const std::string&) override { return false; }
};

// Returns the path as its own display name, so SEASHO~1.scr gives the saver name SEASHO~1.
class PlainHost : public SettingsHost {
public:
    explicit PlainHost(const AnsiCodePage& codePage) : codePage_(codePage) {}
    std::string ShellDisplayName(const std::string& path) override { return path; }
    bool FolderExists(const std::string& folder) override { return PathIsFolder(folder); }
    const AnsiCodePage& SystemAnsiCodePage() override { return codePage_; }

private:
    const AnsiCodePage& codePage_;
};

}  // namespace

// Registry and host live only for this call; the code page belongs to the caller and is merely
// passed through by reference.
void LoadAuthorSettings(SaverState& state, const AnsiCodePage& codePage) {
    NoRegistry registry;
    PlainHost host(codePage);
    LoadSettings(state, registry, host);
}

}  // namespace velmor
