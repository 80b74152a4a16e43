// The Win32 side of the music controller's platform: the decoder library loader, thread timers,
// the MCI player and the two streaming controls. COM is initialised for the user-interface thread
// (single-threaded apartment) while the platform lives. Create it on that thread.
#pragma once

#include "music/music_players.h"
#include "music/win32/mpeg_library_win32.h"
#include "music/win32/music_timer_win32.h"

namespace velmor::win32 {

class TWin32MusicPlatform : public TMusicPlatform {
public:
    TWin32MusicPlatform();
    ~TWin32MusicPlatform() override;
    TWin32MusicPlatform(const TWin32MusicPlatform&) = delete;
    TWin32MusicPlatform& operator=(const TWin32MusicPlatform&) = delete;

    TMPEGLibraryLoader& DecoderLoader() override { return loader_; }
    std::unique_ptr<TMciPlayer> CreateMciPlayer() override;
    std::unique_ptr<TWindowsMediaControl> CreateWindowsMedia() override;
    std::unique_ptr<TRealAudioControl> CreateRealAudio() override;
    bool FileExists(const std::string& path) override;
    std::unique_ptr<TMusicTimer> CreateTimer() override { return timers_.CreateTimer(); }

private:
    TWin32DecoderLoader loader_;
    TWin32MusicTimerFactory timers_;
    bool comInitialised_ = false;
};

}  // namespace velmor::win32
