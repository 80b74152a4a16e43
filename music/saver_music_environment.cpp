#include "music/saver_music_environment.h"

#include "package/media_lists.h"
#include "package/package_locator.h"

namespace velmor {

TMusicSettings TSaverMusicEnvironment::Settings() {
    const TSaverSetting& s = state_.setting;
    TMusicSettings m;
    m.PlayMusic = s.PlayMusic;
    m.RandomMusic = s.RandomMusic;
    m.LoopMusic = s.LoopMusic;
    m.MediaPlayerMp3 = s.MediaPlayerMp3;
    m.PackageFound = state_.startup.packageFound;
    return m;
}

std::vector<std::string>& TSaverMusicEnvironment::MusicList() { return state_.setting.MusicList; }

bool TSaverMusicEnvironment::ResolveEntry(std::string& entry) { return velmor::ResolveEntry(state_, entry); }

void TSaverMusicEnvironment::PrepareDecoderLibrary() { velmor::PrepareDecoderLibrary(state_); }

std::vector<std::string> TSaverMusicEnvironment::DecoderFolders() {
    const StartupState& st = state_.startup;
    std::vector<std::string> folders;
    if (!st.workFolder.empty()) folders.push_back(st.workFolder);
    if (!st.programFolder.empty()) folders.push_back(st.programFolder);
    return folders;
}

}  // namespace velmor
