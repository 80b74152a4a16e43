/*
 * Picks the next music entry, hands it to the player its kind needs and moves on when the track
 * ends. StartMusic stops what is playing, then either picks one entry by musicIndex_ (with a
 * package) or resolves the whole list and gives a copy to SetMusicList. PlayMusicEntry plays the
 * entry it is given or the next one of set_. The MPEG player reports its end through
 * Mp3EndHandler, while the shared poll timer lets PollMusic find the end of the other tracks. The
 * MPEG and MCI players take their handler when they are made, so it must be set before that.
 */
#include "music/music_controller.h"

#include <algorithm>
#include <cctype>

#include "core/random.h"

namespace velmor {
namespace {

constexpr int32_t kMpegModePlaying = 3;

std::string Lower(std::string s) {
    // The character type must be unsigned: passing tolower a negative value, as a signed char
    // above 127 would be, is undefined behaviour.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Blanks and control characters at both ends go, as the system's trim does.
std::string Trim(const std::string& s) {
    // The unsigned comparison below keeps bytes above 127 from counting as control characters
    // where char is signed. For an all-blank string first meets last and the result is empty.
    size_t first = 0;
    size_t last = s.size();
    while (first < last && static_cast<unsigned char>(s[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(s[last - 1]) <= ' ') --last;
    return s.substr(first, last - first);
}

// The extension with its dot: from the last "." after the last folder or drive separator.
std::string FileExtension(const std::string& path) {
    // One search covers dots and separators, so whichever comes last decides: "a.b\song" ends its
    // search at the backslash and has no extension.
    const size_t dot = path.find_last_of(".\\/:");
    if (dot == std::string::npos || path[dot] != '.') return std::string();
    return path.substr(dot);
}

}  // namespace

// The "://" test comes before the extension test, so a streamed address ending in ".mp3" goes to a
// streaming control and not to the MPEG player, which is given files only.
MusicPlayerKind MusicPlayerKindOf(const std::string& entry, bool mediaPlayerMp3) {
    if (entry.find("://") != std::string::npos)
        return MusicController::IsRealMediaName(entry) ? MusicPlayerKind::RealAudio : MusicPlayerKind::WindowsMedia;
    if (entry.empty()) return MusicPlayerKind::None;
    if (Upper(FileExtension(entry)) == ".MP3" && !mediaPlayerMp3) return MusicPlayerKind::Mpeg;
    return MusicPlayerKind::Mci;
}

// The extension needs its dot: ".mid" matches as ".MID", but "mid" gives false. The answer comes
// from this fixed table, not from the machine it runs on.
bool MciPlaysExtension(const std::string& extension) {
    // The "MCI Extensions" a Windows installation registers: wave audio, MIDI sequencer, and the
    // DirectShow device for the MPEG, Windows Media, AIFF, AU and video files.
    static const char* const kTypes[] = {".WAV", ".MID", ".MIDI", ".RMI", ".MP3", ".MP2", ".MPA", ".M1V", ".MPE",
                                         ".MPEG", ".MPG", ".MPV2", ".WMA", ".WMV", ".WM", ".ASF", ".ASX", ".WAX",
                                         ".WVX", ".AIF", ".AIFC", ".AIFF", ".AU", ".SND", ".AVI", ".CDA", ".M3U"};
    const std::string upper = Upper(extension);
    for (const char* t : kTypes)
        if (upper == t) return true;
    return false;
}

MusicController::MusicController(MusicPlatform& platform, MusicEnvironment& environment)
    : platform_(platform), environment_(environment) {
    Mp3EndHandler = [this] { PlayMusicEntry(); };
    // Nothing to do by default, because PollMusic already moves List on when an MCI track ends.
    MciNotifyHandler = [] {};
}

// The poll timer goes first so that it cannot fire into players being freed.
MusicController::~MusicController() {
    pollTimer_.reset();
    mpeg_.reset();
    mci_.reset();
    windowsMedia_.reset();
    realAudio_.reset();
}

void MusicController::StartMusic() {
    const MusicSettings settings = environment_.Settings();
    std::vector<std::string>& list = environment_.MusicList();
    if (!settings.PlayMusic || list.empty()) return;
    // Freeing the MCI player makes PlayMci build a new one, which then takes the handler set
    // below. The MPEG player is kept, since with a package this method runs from that player's own
    // OnPlayEnd.
    StopMusic(true);
    try {
        if (settings.PackageFound) {
            // Must come before the first PlayMp3, which searches the decoder folders only at the
            // moment it makes the player.
            environment_.PrepareDecoderLibrary();
            Mp3EndHandler = [this] { StartMusic(); };
            MciNotifyHandler = [this] { StartMusic(); };
            const int32_t count = static_cast<int32_t>(list.size());
            if (settings.RandomMusic) {
                Randomize();
                musicIndex_ = Random(count);
            } else {
                // Starts from -1, so three entries give 0, 1, 2. The next step gives 3, which
                // becomes 0 with LoopMusic, or -1 without it, and then nothing is played.
                ++musicIndex_;
                if (musicIndex_ >= count) musicIndex_ = settings.LoopMusic ? 0 : -1;
            }
            if (musicIndex_ != -1) {
                // A copy, so that the resolved path does not replace the packaged entry in the
                // settings list.
                std::string entry = list[static_cast<size_t>(musicIndex_)];
                if (environment_.ResolveEntry(entry)) PlayMusicEntry(entry);
            }
        } else {
            // Runs from the last entry to the first, so an erase shifts only entries already
            // visited. The list is the environment's own: resolved paths and removals stay in it
            // for the next start.
            for (size_t i = list.size(); i-- > 0;) {
                std::string entry = list[i];
                if (environment_.ResolveEntry(entry)) {
                    list[i] = entry;
                } else {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
            SetMusicList(list, settings.RandomMusic, settings.LoopMusic);
            PlayMusicEntry();
        }
    } catch (...) {
    }
}

// Each player is stopped in its own try block, so a failure in one does not leave the others
// playing. List and Index are kept; only Current is emptied.
void MusicController::StopMusic(bool freeMciPlayer) {
    try {
        StopMp3(false);
    } catch (...) {
    }
    try {
        StopMci(freeMciPlayer);
    } catch (...) {
    }
    windowsMedia_.reset();
    realAudio_.reset();
    set_.Current.clear();
}

void MusicController::SetMusicList(const std::vector<std::string>& list, bool randomOrder, bool loop) {
    if (!set_.List) set_.List = std::make_unique<std::vector<std::string>>();
    *set_.List = list;
    set_.RandomOrder = randomOrder;
    set_.Loop = loop;
    Randomize();
    set_.Current.clear();
    // With -1 in both fields the next call of NextMusicEntry starts a new round: entry 0 in order,
    // or pick number 0 at random.
    set_.Index = -1;
    set_.Played = -1;
}

void MusicController::NextMusicEntry() {
    set_.Current.clear();
    if (!set_.List || set_.List->empty()) return;
    const int32_t count = static_cast<int32_t>(set_.List->size());
    if (set_.RandomOrder) {
        // Without Loop: as many random picks as the list has entries (repeats possible), then the end.
        ++set_.Played;
        set_.Index = set_.Loop || set_.Played < count ? Random(count) : -1;
    } else {
        set_.Index = set_.Index == -1 ? 0 : set_.Index + 1;
        if (set_.Index >= count) set_.Index = set_.Loop ? 0 : -1;
    }
    // End of the round. With three entries in random order without Loop, Played runs 0, 1, 2 and
    // the fourth call finds 3. Resetting it to -1 lets a later call begin a new round.
    if (set_.Index == -1) {
        set_.Current.clear();
        set_.Played = -1;
    } else {
        set_.Current = (*set_.List)[static_cast<size_t>(set_.Index)];
    }
}

void MusicController::PlayMusicEntry(const std::string& entry) {
    try {
        if (!entry.empty()) {
            // A given entry is the only one: later calls without an entry find nothing.
            set_.Current = entry;
            if (set_.List) set_.List->clear();
        } else {
            // At the end of the list, or with no list, Current stays empty, its kind is None and
            // nothing is played.
            NextMusicEntry();
        }
        const std::string current = set_.Current;
        switch (MusicPlayerKindOf(current, environment_.Settings().MediaPlayerMp3)) {
            case MusicPlayerKind::RealAudio: PlayRealAudio(current); break;
            case MusicPlayerKind::WindowsMedia: PlayWindowsMedia(current); break;
            case MusicPlayerKind::Mpeg:
                if (platform_.FileExists(current)) PlayMp3(current);
                break;
            case MusicPlayerKind::Mci:
                if (platform_.FileExists(current)) PlayMci(current);
                break;
            case MusicPlayerKind::None: break;
        }
    } catch (...) {
    }
}

bool MusicController::IsRealMediaName(const std::string& address) {
    static const char* const kRealExtensions[] = {".rm",  ".ra", ".rmj", ".ram", ".rmm", ".smi",
                                                  ".swf", ".smil", ".rp", ".rt",  ".rtx"};
    // Lower case and trimmed ends let " RTSP:" match as well. A dot before the last slash belongs
    // to the host or a folder and is not taken for an extension.
    const std::string s = Lower(Trim(address));
    const size_t dot = s.rfind('.');
    const size_t slash = s.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        const std::string ext = s.substr(dot, 10);
        for (const char* real : kRealExtensions) {
            if (ext == real) return true;
        }
    }
    return s.compare(0, 5, "rtsp:") == 0;
}

// Needs mpeg_ to exist. LoadDecoder throws when a library does not load, so reaching the return
// means this folder's library is in use.
void MusicController::LoadDecoderLibrary() {
    for (const std::string& folder : environment_.DecoderFolders()) {
        std::string path = folder;
        if (!path.empty() && path.back() != '\\') path += '\\';
        if (!platform_.FileExists(path + "mpegdll.dll")) continue;
        mpeg_->SetPathToDLL(folder);
        try {
            mpeg_->LoadDecoder();
            return;
        } catch (...) {
            // Another architecture's or a damaged library: the next folder may hold a good one.
        }
    }
}

void MusicController::PlayMp3(const std::string& file) {
    try {
        if (!mpeg_) {
            mpeg_ = std::make_unique<MpegPlayer>(platform_.DecoderLoader(), platform_);
            mpeg_->SetSeekable(false);
            mpeg_->SetFromStream(false);
            mpeg_->SetPlayerPriority(PlayPriority::Normal);
            mpeg_->SetUseTimer(true);
            mpeg_->SetTimerFreq(1000);
            mpeg_->SetAutoPlay(false);
            mpeg_->SetOutputDevice(OutputDevice::wavemapper);
            mpeg_->SetStartPos(0);
            mpeg_->SetEndPos(0);
            // The player keeps its own copy of the handler. Assigning Mp3EndHandler later has no
            // effect on a player already made, only on one made after StopMp3(true).
            std::function<void()> onEnd = Mp3EndHandler;
            mpeg_->OnPlayEnd = [onEnd](MpegPlayer&) {
                if (onEnd) onEnd();
            };
            LoadDecoderLibrary();
        }
        mpeg_->SetStreamName(file);
        mpeg_->OpenStream();
        mpeg_->PlayStream();
    } catch (...) {
    }
}

void MusicController::StopMp3(bool freePlayer) {
    if (mpeg_) {
        try {
            if (mpeg_->GetMode() == kMpegModePlaying) {
                mpeg_->StopStream();
                mpeg_->CloseStream();
            }
        } catch (...) {
        }
    }
    // Never pass true from within Mp3EndHandler: that would destroy the player whose OnPlayEnd is
    // still running.
    if (freePlayer) {
        try {
            mpeg_.reset();
        } catch (...) {
        }
    }
}

// One timer serves the MCI and both streaming players and lives as long as the controller. It
// starts disabled; the play methods enable it once their track has been started.
void MusicController::EnsurePollTimer() {
    if (pollTimer_) return;
    pollTimer_ = platform_.CreateTimer();
    pollTimer_->SetEnabled(false);
    pollTimer_->SetInterval(kPollInterval);
    pollTimer_->SetOnTimer([this] { PollMusic(); });
}

void MusicController::PlayMci(const std::string& file) {
    try {
        if (!mci_) {
            mci_ = platform_.CreateMciPlayer();
            if (!mci_) return;
            mci_->SetOnNotify(MciNotifyHandler);
            EnsurePollTimer();
        }
        // Stays false until Play has succeeded. If the file cannot be opened, the poll then does
        // not mistake the idle device for a finished track.
        mciTrackActive_ = false;
        mci_->Close();
        mci_->SetFileName(file);
        mci_->Open();
        mci_->Play();
        pollTimer_->SetEnabled(true);
        mciTrackActive_ = true;
    } catch (...) {
    }
}

void MusicController::StopMci(bool freePlayer) {
    try {
        if (mci_) {
            mciTrackActive_ = false;
            if (mci_->Mode() == MciMode::Playing) {
                mci_->Stop();
                mci_->Close();
            }
        }
    } catch (...) {
    }
    // Outside the try block, so the player is freed even when asking its mode or stopping it
    // failed.
    if (freePlayer) mci_.reset();
}

void MusicController::PlayWindowsMedia(const std::string& address) {
    try {
        if (!windowsMedia_) {
            windowsMedia_ = platform_.CreateWindowsMedia();
            // Null means the control is not installed; the entry then stays silent.
            if (!windowsMedia_) return;
        }
        windowsMedia_->OpenAndPlay(address);
        EnsurePollTimer();
        pollTimer_->SetEnabled(true);
    } catch (...) {
    }
}

void MusicController::PlayRealAudio(const std::string& address) {
    try {
        if (!realAudio_) {
            realAudio_ = platform_.CreateRealAudio();
            if (!realAudio_) return;
        }
        realAudio_->SetSource(address);
        realAudio_->DoPlay();
        EnsurePollTimer();
        pollTimer_->SetEnabled(true);
    } catch (...) {
    }
}

void MusicController::PollMusic() {
    // An MCI track has ended when the device stopped or, even while it still says playing, when the
    // position has reached the length less one.
    try {
        if (mci_ && mciTrackActive_ &&
            (mci_->Mode() == MciMode::Stopped || mci_->Position() >= mci_->Length() - 1)) {
            // Both are cleared before the next entry starts, because PlayMci sets them again.
            // Clearing them afterwards would stop the watch over the new track.
            pollTimer_->SetEnabled(false);
            mciTrackActive_ = false;
            PlayMusicEntry();
        }
    } catch (...) {
    }
    try {
        if (windowsMedia_) {
            const double length = windowsMedia_->ClipLength();
            const double position = windowsMedia_->CurrentPosition();
            // Length and position both 0 mean nothing has been opened yet. With length 180 the end
            // counts from position 179, and a clip without a length needs only a position above 0.
            // Either way one of the two status values must also be 0.
            if ((length > 0 || position > 0) && (position >= length - 1 || length == 0) &&
                (windowsMedia_->StillPlaying() == 0 || windowsMedia_->StillRunning() == 0)) {
                // Freed before the next entry, which may make a new control in the same member; a
                // reset afterwards would destroy that one.
                windowsMedia_.reset();
                PlayMusicEntry();
            }
        }
    } catch (...) {
    }
    try {
        if (realAudio_) {
            const int32_t position = realAudio_->GetPosition();
            const bool settled = [&] {
                if (position > 0) return true;
                const int32_t state = realAudio_->GetPlayState();
                return state == 0 || state == 3;  // connecting or buffering: look again next time
            }();
            if (settled) {
                const int32_t length = realAudio_->GetLength();
                // A length of 0 is unknown and never counts as the end. With length 100 the track
                // is over from position 99.
                if (length != 0 && realAudio_->GetPosition() > length - 2) {
                    realAudio_.reset();
                    PlayMusicEntry();
                }
            }
        }
    } catch (...) {
    }
}

}  // namespace velmor
