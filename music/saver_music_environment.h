// The music controller's view of the running screensaver: the settings record's music settings
// and list, the start-up state's package flag and folders, and the package layer's resolver and
// decoder library step, all of the one screensaver it was made for. The one place where the
// controller meets SaverSettings.
#pragma once

#include "music/music_players.h"
#include "settings/saver_state.h"

namespace velmor {

class SaverMusicEnvironment : public MusicEnvironment {
public:
    explicit SaverMusicEnvironment(SaverState& state) : state_(state) {}
    MusicSettings Settings() override;
    std::vector<std::string>& MusicList() override;
    bool ResolveEntry(std::string& entry) override;
    void PrepareDecoderLibrary() override;
    // The working folder (where a packaged library is extracted), then the program's folder.
    std::vector<std::string> DecoderFolders() override;

private:
    SaverState& state_;
};

}  // namespace velmor
