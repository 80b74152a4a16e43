#include "music/saver_music_environment.h"

#include "core/startup_state.h"
#include "package/media_lists.h"
#include "package/package_locator.h"
#include "settings/saver_setting.h"

namespace velmor {

TMusicSettings TSaverMusicEnvironment::Settings() {
    const TSaverSetting& s = SaverSetting();
    TMusicSettings m;
    m.PlayMusic = s.PlayMusic;
    m.RandomMusic = s.RandomMusic;
    m.LoopMusic = s.LoopMusic;
    m.MediaPlayerMp3 = s.MediaPlayerMp3;
    m.PackageFound = Startup().packageFound;
    return m;
}

std::vector<std::string>& TSaverMusicEnvironment::MusicList() { return SaverSetting().MusicList; }

bool TSaverMusicEnvironment::ResolveEntry(std::string& entry) { return velmor::ResolveEntry(entry); }

void TSaverMusicEnvironment::PrepareDecoderLibrary() { velmor::PrepareDecoderLibrary(); }

std::vector<std::string> TSaverMusicEnvironment::DecoderFolders() {
    std::vector<std::string> folders;
    if (!Startup().workFolder.empty()) folders.push_back(Startup().workFolder);
    if (!Startup().programFolder.empty()) folders.push_back(Startup().programFolder);
    return folders;
}

}  // namespace velmor
