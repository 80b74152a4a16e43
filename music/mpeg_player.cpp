/*
 * Drives one decoder library through loading, opening, playing, pausing and closing, and turns
 * library errors into MpegError. LoadDecoder must succeed first; PlayStream then opens the stream
 * if needed and starts, resumes or restarts it. The flags for opened, playing and paused, together
 * with the play count, decide which of these happens. The library's playing thread reports the end
 * through the atomic endReached_, which UpdatePosition picks up on a timer tick. In stream mode
 * the library calls back into the Stream methods, which forward to the optional On handlers.
 */
#include "music/mpeg_player.h"

#include <cstring>
#include <vector>

namespace velmor {
namespace {

// The codes the player raises by itself; they share the numbering of MessageFor.
constexpr int32_t kNotLoaded = 0;
constexpr int32_t kIncorrectMode = 2;
constexpr int32_t kInputStreamError = 3;
constexpr int32_t kOutputDeviceFailure = 5;

// Windows thread-priority numbers of PlayPriority, in its order.
constexpr int32_t kPriorityNumbers[] = {-15, -2, -1, 0, 1, 2, 15};

// "X:\..." or "\\server\...": the library is never looked up through the search path, where a
// planted copy in the current or another folder could be loaded instead.
bool IsFullPath(const std::string& path) {
    if (path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
        path[1] == ':' && (path[2] == '\\' || path[2] == '/')) {
        return true;
    }
    return path.size() >= 3 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
}

// A name for one of the library's fixed buffers: zero-filled, the text, at least one zero.
std::vector<char> NameBuffer(const std::string& text, size_t size) {
    // The size must be at least 1, or size - 1 would wrap around. With size 512, a text of 600
    // bytes is cut to 511 and the last zero survives.
    std::vector<char> buffer(size, '\0');
    std::memcpy(buffer.data(), text.data(), text.size() < size ? text.size() : size - 1);
    return buffer;
}

}  // namespace

std::string MpegError::MessageFor(int32_t code) {
    switch (code) {
        case 0: return "MPEG library not loaded";
        case 1: return "Internal decoder error";
        case 2: return "Incorrect mode";
        case 3: return "Input stream error";
        case 4: return "Input stream is non-seekable";
        case 5: return "Output device failure";
        default: return "MPEG library error " + std::to_string(code);
    }
}

MpegPlayer::MpegPlayer(MpegLibraryLoader& loader, MusicTimerFactory& timers) : loader_(loader), timers_(timers) {}

// Frees the position timer first so it cannot fire into a half-destroyed player. A loaded library
// is then shut down ("deinit" stops the playing thread and closes the stream) and released, so no
// library thread outlives the end flag and the stream events it points at.
MpegPlayer::~MpegPlayer() {
    positionTimer_.reset();
    if (library_) library_->Deinit();
    library_.reset();
    failedLibrary_.reset();
}

// The message is built from the full code, but the exception carries only its low 8 bits: 259
// would be stored as 3.
void MpegPlayer::Raise(int32_t code) { throw MpegError(MpegError::MessageFor(code), static_cast<uint8_t>(code)); }

void MpegPlayer::RequireLibrary() const {
    if (!library_) Raise(kNotLoaded);
}

// Called right after a library call, since the library reports failure through LastError. The code
// is stored before the throw, and values of 0 or below pass as success.
void MpegPlayer::Guard() {
    lastErrorCode_ = LibraryError();
    if (lastErrorCode_ > 0) Raise(lastErrorCode_);
}

int32_t MpegPlayer::LibraryError() { return library_ ? library_->LastError() : 0; }

PlayPriority MpegPlayer::PlayerPriority() const {
    for (size_t i = 0; i < sizeof kPriorityNumbers / sizeof kPriorityNumbers[0]; ++i) {
        if (kPriorityNumbers[i] == priorityValue_) return static_cast<PlayPriority>(i);
    }
    return PlayPriority::Normal;
}

void MpegPlayer::SetPlayerPriority(PlayPriority value) {
    // The enum value is the index into the table, so the enum order and the table must change
    // together: index 4 stores 1, and PlayerPriority finds 1 at index 4 again. Without a library
    // the number just waits until PlayStream sends it.
    priorityValue_ = kPriorityNumbers[static_cast<size_t>(value)];
    if (library_) {
        library_->SetPriority(priorityValue_);
        Guard();
    }
}

void MpegPlayer::SetTimerFreq(int32_t value) {
    timerFreq_ = value;
    if (value == 0) useTimer_ = false;
}

void MpegPlayer::SetStreamName(const std::string& value) {
    // An open stream still belongs to the old name, so it is closed and the next PlayStream opens
    // the new one.
    streamName_ = value;
    if (opened_) CloseStream();
}

// The device code is computed now from the file name as it is now: pcmfile without a file name
// stays the wave mapper.
void MpegPlayer::SetOutputDevice(OutputDevice value) {
    deviceCode_ = value == OutputDevice::pcmfile && !outFilename_.empty() ? 2 : 0;
}

void MpegPlayer::LoadDecoder() {
    if (library_) return;
    std::string path = pathToDll_;
    // "C:\music" becomes "C:\music\mpegdll.dll". "C:" gets no backslash, so "C:mpegdll.dll" is
    // relative to the drive's current folder and IsFullPath refuses it, as it does the bare name
    // left by an empty path.
    if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
    path += "mpegdll.dll";
    if (!IsFullPath(path)) throw MpegError("Can't load MPEG library", 0);
    MpegLibraryLoader::LoadResult loaded = loader_.Load(path);
    if (loaded.outcome == MpegLibraryLoader::Outcome::EntryPointMissing) Raise(kNotLoaded);
    if (loaded.outcome != MpegLibraryLoader::Outcome::Loaded || !loaded.library) {
        throw MpegError("Can't load MPEG library", 0);
    }
    if (!loaded.library->Init()) {
        const int32_t code = loaded.library->LastError();
        lastErrorCode_ = code;
        // The library that failed to initialise is kept loaded, apart from library_, until the
        // player is destroyed or another failed attempt replaces it. library_ stays null, so
        // LoadDecoder can be tried again.
        failedLibrary_ = std::move(loaded.library);
        Raise(code);
    }
    library_ = std::move(loaded.library);
    positionTimer_ = timers_.CreateTimer();
    positionTimer_->SetOnTimer([this] { UpdatePosition(); });
    positionTimer_->SetEnabled(false);
    // An interval of 0 means no position updates: StartPositionTimer checks for it. A negative
    // frequency counts as 0, as the cast would make it a huge interval.
    positionTimer_->SetInterval(useTimer_ ? static_cast<uint32_t>(timerFreq_ > 0 ? timerFreq_ : 0) : 0);
    streamLength_ = 0;
}

void MpegPlayer::OpenStream() {
    RequireLibrary();
    if (opened_) CloseStream();
    opened_ = false;
    if (fromStream_) {
        library_->Open(nullptr, this);
        lastErrorCode_ = LibraryError();
    } else {
        if (streamName_.empty()) throw MpegError("Can't play non-specified stream", 254);
        // A name that does not fit the library's buffer, or holds a zero byte, would reach the
        // library cut short and could name another file: refused as an input stream error.
        if (streamName_.size() > kMaxStreamName || streamName_.find('\0') != std::string::npos) {
            throw MpegError("Stream name too long or malformed", kInputStreamError);
        }
        const std::vector<char> buffer = NameBuffer(streamName_, kMaxStreamName + 1);
        library_->Open(buffer.data(), nullptr);
        lastErrorCode_ = LibraryError();
    }
    if (lastErrorCode_ > 0) Raise(lastErrorCode_);
    // Must be set before the AutoPlay call, or PlayStream would find the stream closed and open it
    // again.
    opened_ = true;
    playedXTimes_ = 1;
    streamLength_ = GetStreamLength();
    if (autoPlay_) PlayStream();
}

void MpegPlayer::StartPositionTimer() {
    if (useTimer_ && positionTimer_ && positionTimer_->Interval() != 0) {
        positionTimer_->SetEnabled(true);
        // Reports the first position without waiting for a tick. Callers set playing_ beforehand,
        // because UpdatePosition switches the timer off when nothing plays.
        UpdatePosition();
    }
}

void MpegPlayer::PlayStream() {
    RequireLibrary();
    if (paused_) {
        SetPause(false);
        return;
    }
    if (playing_) return;
    if (!opened_) {
        OpenStream();
        // With AutoPlay the opening has started playing already; going on would restart it.
        if (playing_) return;
    }
    if (!opened_) return;
    // The count is 1 after opening and 2 after the first Play, so from then on the same open
    // stream is restarted instead of played anew.
    if (playedXTimes_ >= 2) {
        RestartStream();
        return;
    }
    library_->SetPriority(priorityValue_);
    Guard();
    if (outFilename_.size() > kMaxOutFilename || outFilename_.find('\0') != std::string::npos) {
        throw MpegError("Output file name too long or malformed", kOutputDeviceFailure);
    }
    const std::vector<char> name = NameBuffer(outFilename_, kMaxOutFilename + 1);
    library_->SetOutputDevice(deviceCode_, name.data());
    Guard();
    const int32_t r = library_->Play(startPos_, endPos_, &endReached_);
    const int32_t code = LibraryError();
    // Either sign of failure ends here, before playing_ and the count change.
    if (code > 0 || r != 0) {
        lastErrorCode_ = code;
        Raise(code);
    }
    playing_ = true;
    ++playedXTimes_;
    StartPositionTimer();
}

void MpegPlayer::SetPause(bool value) {
    RequireLibrary();
    if (!playing_ || endReached_.load() != 0) {
        paused_ = false;
        if (value) Raise(kIncorrectMode);
        return;
    }
    // The library's argument means resume, hence the inverted value: 0 pauses, 1 continues.
    library_->Pause(value ? 0 : 1);
    Guard();
    paused_ = value;
}

void MpegPlayer::StopStream() {
    if (!playing_ || endReached_.load() != 0) Raise(kIncorrectMode);
    RequireLibrary();
    library_->Stop();
    Guard();
    // The play count stays, so the next PlayStream restarts the stream. The timer turns itself off
    // at its next tick.
    playing_ = false;
    paused_ = false;
}

void MpegPlayer::RestartStream() {
    RequireLibrary();
    if (!opened_) Raise(kIncorrectMode);
    // Cleared before the library runs again; a flag left from the last run would make the first
    // UpdatePosition end playback at once.
    endReached_.store(0);
    library_->Restart();
    Guard();
    playing_ = true;
    ++playedXTimes_;
    StartPositionTimer();
}

void MpegPlayer::CloseStream() {
    RequireLibrary();
    // The state is reset before the library call, so the player counts as closed even if Guard
    // throws.
    opened_ = false;
    paused_ = false;
    playing_ = false;
    playedXTimes_ = 0;
    library_->Close();
    Guard();
}

int32_t MpegPlayer::GetMode() {
    RequireLibrary();
    const int32_t mode = library_->GetPlayerMode();
    Guard();
    return mode;
}

int32_t MpegPlayer::GetPosition() {
    RequireLibrary();
    const int32_t pos = library_->GetCurrentPos();
    Guard();
    return pos;
}

int32_t MpegPlayer::GetStreamLength() {
    RequireLibrary();
    const int32_t length = library_->GetLength();
    Guard();
    return length;
}

void MpegPlayer::UpdatePosition() {
    if (!opened_ || !playing_) {
        if (positionTimer_) positionTimer_->SetEnabled(false);
        return;
    }
    int32_t pos = GetPosition();
    // A position past the length is reported as 0.
    if (pos > streamLength_) pos = 0;
    if (OnPosUpdate) OnPosUpdate(pos, streamLength_);
    if (endReached_.load() != 0) {
        if (positionTimer_) positionTimer_->SetEnabled(false);
        // The timer and playing_ are settled and the flag cleared before OnPlayEnd runs, so the
        // handler may call PlayStream to loop. Nothing after the call undoes what it started.
        playing_ = false;
        if (OnPlayEnd) {
            endReached_.store(0);
            OnPlayEnd(*this);
        }
    }
}

void MpegPlayer::StreamOpen(uint8_t& nonseekable, void*& context) {
    if (!OnOpenStream) {
        context = nullptr;
        return;
    }
    // The library's byte is passed as a bool and written back as 0 or 1, so a handler that leaves
    // it alone keeps the incoming meaning.
    bool flag = nonseekable != 0;
    OnOpenStream(flag, context);
    nonseekable = flag ? 1 : 0;
}

void MpegPlayer::StreamClose(void* context) {
    if (OnCloseStream) OnCloseStream(context);
}

void MpegPlayer::StreamRestart(void* context, uint8_t& res) {
    if (!OnRestartStream) {
        res = 0;
        return;
    }
    bool flag = res != 0;
    OnRestartStream(context, flag);
    res = flag ? 1 : 0;
}

void MpegPlayer::StreamRead(void* context, void* buffer, int32_t count, int32_t& bytesRead, uint8_t& res) {
    if (!OnReadStream) {
        // Without a handler the read answers 0 and leaves bytesRead untouched; seek and size
        // answer -1.
        res = 0;
        return;
    }
    bool flag = res != 0;
    OnReadStream(context, buffer, count, bytesRead, flag);
    res = flag ? 1 : 0;
}

void MpegPlayer::StreamSeek(void* context, int32_t numbytes, int32_t moveMethod, int32_t& res) {
    if (!OnSeekStream) {
        res = -1;
        return;
    }
    OnSeekStream(context, numbytes, moveMethod, res);
}

void MpegPlayer::StreamSize(void* context, int32_t& res) {
    if (!OnGetStreamSize) {
        res = -1;
        return;
    }
    OnGetStreamSize(context, res);
}

}  // namespace velmor
