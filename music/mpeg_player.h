// MpegPlayer: plays one MPEG audio stream at a time through the decoder library "mpegdll.dll",
// keeps the stream's state (opened, playing, paused, ended), polls the position with its own timer
// and reports position changes and the end of playing through events. The library is reached
// through MpegLibraryLoader and loaded by full path only. Every failed check raises MpegError
// (message and code) and leaves the state flags as they were; the music controller catches them.
// User-interface thread, except the stream events, which run on the library's reading thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "music/mpeg_library.h"
#include "music/music_timer.h"

namespace velmor {

class MpegError : public std::runtime_error {
public:
    MpegError(const std::string& message, uint8_t code) : std::runtime_error(message), code_(code) {}
    uint8_t Code() const { return code_; }

    // The error table: codes 0 to 5 have fixed texts; a code above 5 (the library has no such
    // code today) says "MPEG library error <code>".
    static std::string MessageFor(int32_t code);

private:
    uint8_t code_;
};

enum class PlayPriority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };
enum class OutputDevice { wavemapper, pcmfile };

class MpegPlayer : private MpegStreamHandler {
public:
    using OpenStreamEvent = std::function<void(bool& nonseekable, void*& context)>;
    using CloseStreamEvent = std::function<void(void* context)>;
    using RestartStreamEvent = std::function<void(void* context, bool& res)>;
    using ReadStreamEvent =
        std::function<void(void* context, void* readBuffer, int32_t bytesToRead, int32_t& bytesRead, bool& res)>;
    using SeekStreamEvent = std::function<void(void* context, int32_t numbytes, int32_t moveMethod, int32_t& res)>;
    using GetStreamSizeEvent = std::function<void(void* context, int32_t& res)>;
    using PositionEvent = std::function<void(int32_t pos, int32_t len)>;
    using PlayerEvent = std::function<void(MpegPlayer& sender)>;

    // The longest names the library's fixed buffers take (512 and 260 bytes with the final zero).
    static constexpr size_t kMaxStreamName = 511;
    static constexpr size_t kMaxOutFilename = 259;

    MpegPlayer(MpegLibraryLoader& loader, MusicTimerFactory& timers);
    virtual ~MpegPlayer();
    MpegPlayer(const MpegPlayer&) = delete;
    MpegPlayer& operator=(const MpegPlayer&) = delete;

    // Properties.
    bool Seekable() const { return seekable_; }
    void SetSeekable(bool value) { seekable_ = value; }
    bool FromStream() const { return fromStream_; }
    void SetFromStream(bool value) { fromStream_ = value; }
    PlayPriority PlayerPriority() const;
    void SetPlayerPriority(PlayPriority value);
    bool UseTimer() const { return useTimer_; }
    void SetUseTimer(bool value) { useTimer_ = value; }
    int32_t TimerFreq() const { return timerFreq_; }
    void SetTimerFreq(int32_t value);
    bool AutoPlay() const { return autoPlay_; }
    void SetAutoPlay(bool value) { autoPlay_ = value; }
    const std::string& StreamName() const { return streamName_; }
    void SetStreamName(const std::string& value);
    OutputDevice CurrentOutputDevice() const { return deviceCode_ != 0 ? OutputDevice::pcmfile : OutputDevice::wavemapper; }
    void SetOutputDevice(OutputDevice value);
    const std::string& OutFilename() const { return outFilename_; }
    void SetOutFilename(const std::string& value) { outFilename_ = value; }
    // A full folder path; the library is "<PathToDLL>\mpegdll.dll". Empty or relative refuses to load.
    const std::string& PathToDLL() const { return pathToDll_; }
    void SetPathToDLL(const std::string& value) { pathToDll_ = value; }
    int32_t StartPos() const { return startPos_; }
    void SetStartPos(int32_t value) { startPos_ = value; }
    int32_t EndPos() const { return endPos_; }
    void SetEndPos(int32_t value) { endPos_ = value; }
    int32_t PlayedXTimes() const { return playedXTimes_; }

    // Events.
    OpenStreamEvent OnOpenStream;
    CloseStreamEvent OnCloseStream;
    RestartStreamEvent OnRestartStream;
    GetStreamSizeEvent OnGetStreamSize;
    SeekStreamEvent OnSeekStream;
    ReadStreamEvent OnReadStream;
    PositionEvent OnPosUpdate;
    PlayerEvent OnPlayEnd;

    // Operations.
    void LoadDecoder();
    void OpenStream();
    void PlayStream();
    void SetPause(bool value);
    void StopStream();
    void RestartStream();
    void CloseStream();
    int32_t GetMode();
    int32_t GetPosition();
    int32_t GetStreamLength();
    int32_t LibraryError();
    // The position timer's handler (run once at once after play and restart).
    virtual void UpdatePosition();

    // State, for the controller and tests.
    bool IsLoaded() const { return library_ != nullptr; }
    bool IsOpened() const { return opened_; }
    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    bool IsEndReached() const { return endReached_.load() != 0; }
    int32_t LastErrorCode() const { return lastErrorCode_; }
    int32_t StreamLength() const { return streamLength_; }
    MusicTimer* PositionTimer() const { return positionTimer_.get(); }

private:
    // Raises error `code` with its table message.
    [[noreturn]] static void Raise(int32_t code);
    void RequireLibrary() const;
    // After a library call: LastErrorCode := LibraryError, raise when it is above 0.
    void Guard();
    void StartPositionTimer();

    void StreamOpen(uint8_t& nonseekable, void*& context) override;
    void StreamClose(void* context) override;
    void StreamRestart(void* context, uint8_t& res) override;
    void StreamRead(void* context, void* buffer, int32_t count, int32_t& bytesRead, uint8_t& res) override;
    void StreamSeek(void* context, int32_t numbytes, int32_t moveMethod, int32_t& res) override;
    void StreamSize(void* context, int32_t& res) override;

    MpegLibraryLoader& loader_;
    MusicTimerFactory& timers_;
    std::unique_ptr<MpegLibrary> library_;
    // A library whose "init" failed: no longer used, but kept loaded until the player goes.
    std::unique_ptr<MpegLibrary> failedLibrary_;
    std::unique_ptr<MusicTimer> positionTimer_;

    bool seekable_ = false;
    bool fromStream_ = false;
    bool useTimer_ = false;
    int32_t timerFreq_ = 0;
    bool autoPlay_ = false;
    std::string streamName_;
    std::string outFilename_;
    std::string pathToDll_;
    int32_t startPos_ = 0;
    int32_t endPos_ = 0;
    int32_t playedXTimes_ = 0;

    bool opened_ = false;
    bool playing_ = false;
    bool paused_ = false;
    std::atomic<uint8_t> endReached_{0};
    int32_t priorityValue_ = 0;
    int32_t deviceCode_ = 0;
    int32_t streamLength_ = 0;
    int32_t lastErrorCode_ = 0;
};

}  // namespace velmor
