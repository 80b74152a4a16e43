#include "settings/settings_load.h"

#include "core/ini_store.h"
#include "core/random.h"
#include "core/startup_state.h"
#include "core/text.h"
#include "package/media_lists.h"
#include "settings/saver_setting.h"
#include "settings/user_overrides.h"

namespace velmor {

void LoadSettings(RegistryStore& registry, SettingsHost& host) {
    StartupState& st = Startup();
    TSaverSetting& s = SaverSetting();

    Randomize();
    MouseMoveAllowance() = 20;
    s.PictureList.clear();
    s.MusicList.clear();
    s.FlashList.clear();
    s.VideoList.clear();
    s.WebList.clear();
    CaptionScratchList().clear();

    st.programFolder = ExtractFilePath(st.programPath);
    st.saverName = SaverNameOf(st.programPath, host);
    if (!st.packageFound) st.settingsPath = st.programFolder + st.saverName + ".002";
    st.builderFolder = FindBuilderFolder(st.saverName, registry, host);
    s.TempImageFile = st.programFolder + "tempimagefile";

    IniStore& ini = SettingsFile();
    if (!ini.IsOpen()) {
        ini.SetAnsiCodePage(host.SystemAnsiCodePage());
        ini.Open(st.settingsPath);
    }
    ReadSettingsFromFile(s);

    ApplyUserOverrides(registry);  // does nothing without a package

    LoadMediaList("Pictures", s.PictureList);
    LoadMediaList("Music", s.MusicList);
    LoadMediaList("Flash", s.FlashList);
    LoadMediaList("Video", s.VideoList);
    LoadMediaList("Web", s.WebList);
    if (s.ImageSequence == 2) ShuffleList(s.PictureList);
    if (s.FlashSequence == 2) ShuffleList(s.FlashList);
    if (s.VideoSequence == 2) ShuffleList(s.VideoList);
    if (s.WebSequence == 2) ShuffleList(s.WebList);
}

}  // namespace velmor
