/*
 * Answers the music controller's questions from the one SaverState it refers to, reading the
 * settings afresh at each call and passing package work on to the package functions.
 */
#include "music/saver_music_environment.h"

#include "package/media_lists.h"
#include "package/package_locator.h"

namespace velmor {

MusicSettings SaverMusicEnvironment::Settings() {
    const SaverSettings& s = state_.setting;
    MusicSettings m;
    m.PlayMusic = s.PlayMusic;
    m.RandomMusic = s.RandomMusic;
    m.LoopMusic = s.LoopMusic;
    m.MediaPlayerMp3 = s.MediaPlayerMp3;
    m.PackageFound = state_.startup.packageFound;
    return m;
}

std::vector<std::string>& SaverMusicEnvironment::MusicList() { return state_.setting.MusicList; }

// The velmor:: prefix is needed, as the plain name would find this member instead.
bool SaverMusicEnvironment::ResolveEntry(std::string& entry) { return velmor::ResolveEntry(state_, entry); }

void SaverMusicEnvironment::PrepareDecoderLibrary() { velmor::PrepareDecoderLibrary(state_); }

std::vector<std::string> SaverMusicEnvironment::DecoderFolders() {
    const StartupState& st = state_.startup;
    std::vector<std::string> folders;
    // An unset folder is left out: as an empty string it would make the controller look in the
    // current directory.
    if (!st.workFolder.empty()) folders.push_back(st.workFolder);
    if (!st.programFolder.empty()) folders.push_back(st.programFolder);
    return folders;
}

}  // namespace velmor
