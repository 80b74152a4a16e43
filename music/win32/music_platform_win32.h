// The Win32 side of the music controller's platform: the decoder library loader, thread timers,
// the MCI player and the two streaming controls. COM is initialised for the user-interface thread
// (single-threaded apartment) while the platform lives. Create it on that thread.
#pragma once

#include "music/music_players.h"
#include "music/win32/mpeg_library_win32.h"
#include "music/win32/music_timer_win32.h"

namespace velmor::win32 {

class Win32MusicPlatform : public MusicPlatform {
public:
    Win32MusicPlatform();
    ~Win32MusicPlatform() override;
    Win32MusicPlatform(const Win32MusicPlatform&) = delete;
    Win32MusicPlatform& operator=(const Win32MusicPlatform&) = delete;

    MpegLibraryLoader& DecoderLoader() override { return loader_; }
    std::unique_ptr<MciPlayer> CreateMciPlayer() override;
    std::unique_ptr<WindowsMediaControl> CreateWindowsMedia() override;
    std::unique_ptr<RealAudioControl> CreateRealAudio() override;
    bool FileExists(const std::string& path) override;
    std::unique_ptr<MusicTimer> CreateTimer() override { return timers_.CreateTimer(); }

private:
    Win32DecoderLoader loader_;
    Win32MusicTimerFactory timers_;
    bool comInitialised_ = false;
};

}  // namespace velmor::win32
