// What the music controller needs of the system around it: the players other than the MPEG player
// (the media control interface and the two streaming controls), its timers, the decoder library
// loader and a file-existence check (MusicPlatform, implemented in music/win32/), and the settings
// and package services (MusicEnvironment). Player calls that fail throw std::runtime_error; the
// controller swallows every such error, so a player that fails only silences its entry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "music/mpeg_library.h"
#include "music/music_timer.h"

namespace velmor {

// The modes of the media control interface device, in the order the system's media player names them.
enum class MciMode { NotReady, Stopped, Playing, Recording, Seeking, Paused, Open };

// One media control interface device for local files other than MP3 (and MP3 when the setting
// MediaPlayerMp3 asks for it). Positions and lengths are in one unit (milliseconds on Windows).
class MciPlayer {
public:
    virtual ~MciPlayer() = default;
    virtual void Close() = 0;                                   // no-op when nothing is open
    virtual void SetFileName(const std::string& fileName) = 0;
    virtual void Open() = 0;
    virtual void Play() = 0;                                    // with a completion notification
    virtual void Stop() = 0;
    virtual MciMode Mode() = 0;
    virtual int32_t Position() = 0;
    virtual int32_t Length() = 0;
    // Called on the user-interface thread for the notification of the current device.
    virtual void SetOnNotify(std::function<void()> handler) = 0;
};

// The Windows Media Player control, made invisible and without controls.
class WindowsMediaControl {
public:
    virtual ~WindowsMediaControl() = default;
    virtual void OpenAndPlay(const std::string& address) = 0;  // method-table entry 175
    virtual double CurrentPosition() = 0;                     // property 1027
    virtual double ClipLength() = 0;                          // property 1003, same unit
    virtual int32_t StillPlaying() = 0;                       // property 1068; 0: playing has stopped
    virtual int32_t StillRunning() = 0;                       // property 1061; 0: playing has stopped
};

// The RealAudio control, made invisible, not following links.
class RealAudioControl {
public:
    virtual ~RealAudioControl() = default;
    virtual void SetSource(const std::string& address) = 0;  // property 102
    virtual void DoPlay() = 0;                                // method-table entry 66
    virtual int32_t GetPosition() = 0;                        // entry 68
    virtual int32_t GetPlayState() = 0;                       // entry 69: 0 stopped, 3 playing
    virtual int32_t GetLength() = 0;                          // entry 70, unit of the position
};

class MusicPlatform : public MusicTimerFactory {
public:
    virtual MpegLibraryLoader& DecoderLoader() = 0;
    virtual std::unique_ptr<MciPlayer> CreateMciPlayer() = 0;
    // Null when the control is not installed.
    virtual std::unique_ptr<WindowsMediaControl> CreateWindowsMedia() = 0;
    virtual std::unique_ptr<RealAudioControl> CreateRealAudio() = 0;
    virtual bool FileExists(const std::string& path) = 0;
};

// The settings the controller reads at every start.
struct MusicSettings {
    bool PlayMusic = true;
    bool RandomMusic = false;
    bool LoopMusic = true;
    bool MediaPlayerMp3 = false;
    bool PackageFound = false;
};

class MusicEnvironment {
public:
    virtual ~MusicEnvironment() = default;
    virtual MusicSettings Settings() = 0;
    // The settings record's music list; rewritten in place when there is no package.
    virtual std::vector<std::string>& MusicList() = 0;
    // Turns a list entry into a usable path (extracting a packaged item); false when unusable.
    virtual bool ResolveEntry(std::string& entry) = 0;
    // With a package, puts the packaged decoder library into the working folder.
    virtual void PrepareDecoderLibrary() = 0;
    // The folders the decoder library may be loaded from, in order (working folder, program folder).
    virtual std::vector<std::string> DecoderFolders() = 0;
};

}  // namespace velmor
