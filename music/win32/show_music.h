// The show's background music in one object for the full-screen window: the Win32 players, the
// settings record's view and the controller, made and ended in the right order (the controller
// goes before the platform that owns COM). FormShow calls StartMusic, FormClose StopMusic(true).
// User-interface thread only.
#pragma once

#include "music/music_controller.h"
#include "music/saver_music_environment.h"
#include "music/win32/music_platform_win32.h"

namespace velmor::win32 {

class ShowMusic {
public:
    explicit ShowMusic(SaverState& state) : environment_(state), controller_(platform_, environment_) {}
    void StartMusic() { controller_.StartMusic(); }
    void StopMusic(bool freeMciPlayer) { controller_.StopMusic(freeMciPlayer); }
    MusicController& Controller() { return controller_; }

private:
    Win32MusicPlatform platform_;
    SaverMusicEnvironment environment_;
    MusicController controller_;
};

}  // namespace velmor::win32
