// The background music of the show: StartMusic decides which entry of the music list comes next
// (for a packaged screensaver after every track, by MusicIndex), and the controller plays one entry
// at a time through the player its kind needs (MPEG player, media control interface, Windows Media
// Player or RealAudio control), watches for the end of the track and moves through its own copy of
// the list. It owns every player it makes. Every operation swallows errors: an entry that cannot be
// resolved, opened or played is silence, never a disturbance of the show. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "music/mpeg_player.h"
#include "music/music_players.h"
#include "music/music_timer.h"

namespace velmor {

// The controller's play-list record.
struct MusicListState {
    std::unique_ptr<std::vector<std::string>> List;  // made on first use
    bool RandomOrder = false;
    bool Loop = false;
    std::string Current;   // the entry now playing; empty when none
    int32_t Index = -1;    // index of Current in List; -1 when none
    int32_t Played = -1;   // random picks made so far; -1 at start
};

// The player an entry goes to, decided by its kind alone (whether the player exists is its own
// business): addresses with "://" go to the RealAudio control (RealMedia names and "rtsp:") or to
// Windows Media Player; ".MP3" files to the MPEG player unless the setting MediaPlayerMp3 asks for
// the media control interface, which plays every other file. An empty entry has no player.
enum class MusicPlayerKind { None, Mpeg, Mci, WindowsMedia, RealAudio };
MusicPlayerKind MusicPlayerKindOf(const std::string& entry, bool mediaPlayerMp3);

// Whether the media control interface of a stock Windows opens files of this extension (".WAV",
// any case): its registered file types, for checking an author's music before it ships.
bool MciPlaysExtension(const std::string& extension);

class MusicController {
public:
    static constexpr uint32_t kPollInterval = 800;

    MusicController(MusicPlatform& platform, MusicEnvironment& environment);
    ~MusicController();
    MusicController(const MusicController&) = delete;
    MusicController& operator=(const MusicController&) = delete;

    void StartMusic();
    void StopMusic(bool freeMciPlayer);

    void SetMusicList(const std::vector<std::string>& list, bool randomOrder, bool loop);
    void NextMusicEntry();
    // An empty entry plays the next entry of List.
    void PlayMusicEntry(const std::string& entry = std::string());
    static bool IsRealMediaName(const std::string& address);

    void PlayMp3(const std::string& file);
    void StopMp3(bool freePlayer);
    void PlayMci(const std::string& file);
    void StopMci(bool freePlayer);
    void PlayWindowsMedia(const std::string& address);
    void PlayRealAudio(const std::string& address);
    // The handler of PollTimer: the end checks of the MCI, Windows Media Player and RealAudio tracks.
    void PollMusic();

    // Installed into a player when the player is made: the MPEG player's OnPlayEnd and the MCI
    // player's notification. By default the next entry of List, and nothing.
    std::function<void()> Mp3EndHandler;
    std::function<void()> MciNotifyHandler;

    // State, for the show and for tests.
    const MusicListState& MusicSet() const { return set_; }
    int32_t MusicIndex() const { return musicIndex_; }
    MpegPlayer* Mpeg() const { return mpeg_.get(); }
    MciPlayer* Mci() const { return mci_.get(); }
    WindowsMediaControl* WindowsMedia() const { return windowsMedia_.get(); }
    RealAudioControl* RealAudio() const { return realAudio_.get(); }
    MusicTimer* PollTimer() const { return pollTimer_.get(); }

private:
    void EnsurePollTimer();
    // Loads the decoder library into the MPEG player from the first of DecoderFolders() (the working
    // folder, then the program's folder; never the system's search path) whose library loads. A
    // library that cannot be loaded there (the other architecture, damaged) leaves the next folder
    // to try; when none loads, the MP3 entries stay silent.
    void LoadDecoderLibrary();

    MusicPlatform& platform_;
    MusicEnvironment& environment_;
    MusicListState set_;
    int32_t musicIndex_ = -1;
    std::unique_ptr<MusicTimer> pollTimer_;
    std::unique_ptr<MpegPlayer> mpeg_;
    std::unique_ptr<MciPlayer> mci_;
    // Whether the MCI player holds the track now playing. A finished MCI device stays made (it is
    // reused), so without this its "stopped" mode would end every later streamed track at the
    // next poll.
    bool mciTrackActive_ = false;
    std::unique_ptr<WindowsMediaControl> windowsMedia_;
    std::unique_ptr<RealAudioControl> realAudio_;
};

}  // namespace velmor
