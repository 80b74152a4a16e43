// mpegdll.dll: the MPEG audio decoder library the MPEG player loads at run time. One stream at a
// time is opened (a file or the caller's stream callbacks), decoded by the decode core on a
// playing thread of its own and written to the wave mapper or, for device code 2, to a WAV file.
// Every entry point uses the standard calling convention and records its outcome for "LastError"
// (0 on success, 1 to 5 as in the player's error table).
//
// Positions, lengths and the Play/Seek arguments are milliseconds of the stream.
// Player modes: 0 no stream, 1 stopped (opened, not playing), 2 paused, 3 playing, 4 ended.
//
// Text handed in (file names) is UTF-8; text that is not valid UTF-8 is read in the ANSI code page.

#include <windows.h>
#include <mmsystem.h>

#include <mpg123.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "mpeg_decoder.h"

using namespace mpegdll;

namespace {

// The stream callbacks of "Open": their first argument is the caller's Context, the second
// (except for open) the stream's own context that open handed back.
using OpenProc = void(WINAPI*)(void* caller, uint8_t* nonseekable, void** stream);
using CloseProc = void(WINAPI*)(void* caller, void* stream);
using RestartProc = void(WINAPI*)(void* caller, void* stream, uint8_t* res);
using ReadProc = void(WINAPI*)(void* caller, void* stream, void* buffer, int32_t count, int32_t* read, uint8_t* res);
using SeekProc = void(WINAPI*)(void* caller, void* stream, int32_t numbytes, int32_t moveMethod, int32_t* res);
using SizeProc = void(WINAPI*)(void* caller, void* stream, int32_t* res);

constexpr size_t kNameBuffer = 512;      // "Open" file name buffer of the caller
constexpr size_t kOutNameBuffer = 260;   // "SetOutputDevice" file name buffer of the caller
constexpr int kWaveBuffers = 4;

std::atomic<int32_t> g_lastError{0};

int32_t Report(int32_t code) {
    g_lastError.store(code);
    return code;
}

// A name from a fixed buffer of the caller: never read past the buffer; an unterminated one is
// refused. UTF-8 when it is valid UTF-8, otherwise the ANSI code page.
bool WideName(const char* text, size_t bufferSize, std::wstring& out) {
    if (text == nullptr) return false;
    const size_t length = strnlen(text, bufferSize);
    if (length == 0 || length == bufferSize) return false;
    for (UINT page : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
        const DWORD flags = page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        const int n = MultiByteToWideChar(page, flags, text, static_cast<int>(length), nullptr, 0);
        if (n <= 0) continue;
        out.assign(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(page, flags, text, static_cast<int>(length), out.data(), n);
        return true;
    }
    return false;
}

class FileSource : public ByteSource {
public:
    explicit FileSource(HANDLE file) : file_(file) {}
    ~FileSource() override { CloseHandle(file_); }
    bool Read(void* buffer, size_t size, size_t& got) override {
        DWORD n = 0;
        const DWORD want = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        if (!ReadFile(file_, buffer, want, &n, nullptr)) return false;
        got = n;
        return true;
    }
    int64_t Seek(int64_t offset, int whence) override {
        LARGE_INTEGER move;
        move.QuadPart = offset;
        LARGE_INTEGER at;
        const DWORD method = whence == SEEK_CUR ? FILE_CURRENT : whence == SEEK_END ? FILE_END : FILE_BEGIN;
        if (!SetFilePointerEx(file_, move, &at, method)) return -1;
        return at.QuadPart;
    }
    bool Seekable() const override { return true; }
    bool Rewind() override { return Seek(0, SEEK_SET) == 0; }

private:
    HANDLE file_;
};

// The caller's stream callbacks. Reads come from the playing thread as well as from the caller's.
class CallbackSource : public ByteSource {
public:
    struct Procs {
        CloseProc close;
        RestartProc restart;
        ReadProc read;
        SeekProc seek;
        SizeProc size;
    };
    CallbackSource(void* caller, void* stream, bool nonseekable, const Procs& procs)
        : caller_(caller), stream_(stream), nonseekable_(nonseekable), procs_(procs) {}
    ~CallbackSource() override { procs_.close(caller_, stream_); }

    bool Read(void* buffer, size_t size, size_t& got) override {
        const int32_t want = size > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(size);
        int32_t read = 0;
        uint8_t res = 0;
        procs_.read(caller_, stream_, buffer, want, &read, &res);
        if (res == 0 || read < 0 || read > want) return false;
        got = static_cast<size_t>(read);
        return true;
    }
    int64_t Seek(int64_t offset, int whence) override {
        if (nonseekable_ || offset < INT32_MIN || offset > INT32_MAX) return -1;
        int32_t res = -1;
        procs_.seek(caller_, stream_, static_cast<int32_t>(offset), whence, &res);
        return res < 0 ? -1 : res;
    }
    bool Seekable() const override { return !nonseekable_; }
    bool Rewind() override {
        uint8_t res = 0;
        procs_.restart(caller_, stream_, &res);
        return res != 0;
    }
    int32_t Size() {
        int32_t res = -1;
        procs_.size(caller_, stream_, &res);
        return res;
    }

private:
    void* caller_;
    void* stream_;
    bool nonseekable_;
    Procs procs_;
};

// Where decoded samples go. Write and Drain run on the playing thread and return false when the
// output failed or the wake event asks them to give up (stop).
class Output {
public:
    virtual ~Output() = default;
    virtual bool Write(const int16_t* samples, size_t frames) = 0;
    virtual bool Drain() = 0;
    virtual void Pause(bool paused) = 0;
    // Forgets queued samples (a seek while playing); the played count starts again at 0.
    virtual void Flush() = 0;
    // Frames played (or written) since the output was opened or last flushed.
    virtual int64_t FramesPlayed() = 0;
    // The end of the track: whatever is written is made complete before the end is reported.
    virtual void Finish() {}
};

class WavFileOutput : public Output {
public:
    static std::unique_ptr<WavFileOutput> Create(const std::wstring& name, int32_t rate, int32_t channels) {
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return nullptr;
        std::unique_ptr<WavFileOutput> out(new WavFileOutput(file, rate, channels));
        if (!out->WriteHeader()) return nullptr;
        return out;
    }
    ~WavFileOutput() override {
        WriteHeader();
        CloseHandle(file_);
    }
    bool Write(const int16_t* samples, size_t frames) override {
        const size_t bytes = frames * static_cast<size_t>(channels_) * sizeof(int16_t);
        DWORD written = 0;
        if (!WriteFile(file_, samples, static_cast<DWORD>(bytes), &written, nullptr) || written != bytes) return false;
        dataBytes_ += bytes;
        frames_ += static_cast<int64_t>(frames);
        return true;
    }
    bool Drain() override { return true; }
    void Pause(bool) override {}
    void Flush() override { frames_ = 0; }
    int64_t FramesPlayed() override { return frames_; }
    void Finish() override {
        WriteHeader();
        FlushFileBuffers(file_);
    }

private:
    WavFileOutput(HANDLE file, int32_t rate, int32_t channels) : file_(file), rate_(rate), channels_(channels) {}

    // The RIFF header; written empty at the start and again with the sizes at the end.
    bool WriteHeader() {
        const uint32_t data = dataBytes_ > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<uint32_t>(dataBytes_);
        const uint16_t blockAlign = static_cast<uint16_t>(channels_ * 2);
        uint8_t h[44];
        auto put32 = [&h](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) h[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        auto put16 = [&h](size_t at, uint16_t v) {
            h[at] = static_cast<uint8_t>(v);
            h[at + 1] = static_cast<uint8_t>(v >> 8);
        };
        std::memcpy(h, "RIFF", 4);
        put32(4, 36 + data);
        std::memcpy(h + 8, "WAVEfmt ", 8);
        put32(16, 16);
        put16(20, 1);  // PCM
        put16(22, static_cast<uint16_t>(channels_));
        put32(24, static_cast<uint32_t>(rate_));
        put32(28, static_cast<uint32_t>(rate_) * blockAlign);
        put16(32, blockAlign);
        put16(34, 16);
        std::memcpy(h + 36, "data", 4);
        put32(40, data);
        LARGE_INTEGER zero{};
        LARGE_INTEGER end{};
        if (!SetFilePointerEx(file_, zero, &end, FILE_CURRENT)) return false;
        if (!SetFilePointerEx(file_, zero, nullptr, FILE_BEGIN)) return false;
        DWORD written = 0;
        const bool ok = WriteFile(file_, h, sizeof h, &written, nullptr) && written == sizeof h;
        if (end.QuadPart > static_cast<LONGLONG>(sizeof h)) SetFilePointerEx(file_, end, nullptr, FILE_BEGIN);
        return ok;
    }

    HANDLE file_;
    int32_t rate_;
    int32_t channels_;
    uint64_t dataBytes_ = 0;
    int64_t frames_ = 0;
};

class WaveMapperOutput : public Output {
public:
    static std::unique_ptr<WaveMapperOutput> Create(int32_t rate, int32_t channels, HANDLE wake,
                                                    const std::atomic<bool>* stop) {
        std::unique_ptr<WaveMapperOutput> out(new WaveMapperOutput(channels, wake, stop));
        if (out->done_ == nullptr) return nullptr;
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = static_cast<WORD>(channels);
        format.nSamplesPerSec = static_cast<DWORD>(rate);
        format.wBitsPerSample = 16;
        format.nBlockAlign = static_cast<WORD>(channels * 2);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        if (waveOutOpen(&out->wave_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(out->done_), 0,
                        CALLBACK_EVENT) != MMSYSERR_NOERROR) {
            out->wave_ = nullptr;
            return nullptr;
        }
        // A quarter of a second per buffer: about one second queued.
        const size_t bytes = static_cast<size_t>(rate / 4) * static_cast<size_t>(channels) * 2;
        for (int i = 0; i < kWaveBuffers; ++i) {
            out->memory_[i].assign(bytes, 0);
            WAVEHDR& h = out->headers_[i];
            h = WAVEHDR{};
            h.lpData = out->memory_[i].data();
            h.dwBufferLength = static_cast<DWORD>(bytes);
            if (waveOutPrepareHeader(out->wave_, &h, sizeof h) != MMSYSERR_NOERROR) return nullptr;
            h.dwFlags |= WHDR_DONE;
        }
        return out;
    }
    ~WaveMapperOutput() override {
        if (wave_ != nullptr) {
            waveOutReset(wave_);
            for (WAVEHDR& h : headers_) {
                if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(wave_, &h, sizeof h);
            }
            waveOutClose(wave_);
        }
        if (done_ != nullptr) CloseHandle(done_);
    }
    bool Write(const int16_t* samples, size_t frames) override {
        const size_t bytesPerFrame = static_cast<size_t>(channels_) * 2;
        const char* data = reinterpret_cast<const char*>(samples);
        size_t left = frames * bytesPerFrame;
        while (left > 0) {
            WAVEHDR* free = nullptr;
            while ((free = FreeHeader()) == nullptr) {
                if (!WaitForDevice()) return false;
            }
            const size_t n = left < memory_[0].size() ? left : memory_[0].size();
            std::memcpy(free->lpData, data, n);
            free->dwBufferLength = static_cast<DWORD>(n);
            free->dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
            if (waveOutWrite(wave_, free, sizeof *free) != MMSYSERR_NOERROR) return false;
            data += n;
            left -= n;
        }
        return true;
    }
    bool Drain() override {
        for (;;) {
            bool busy = false;
            for (WAVEHDR& h : headers_) busy = busy || !(h.dwFlags & WHDR_DONE);
            if (!busy) return true;
            if (!WaitForDevice()) return false;
        }
    }
    void Pause(bool paused) override {
        paused_.store(paused);
        if (paused) {
            waveOutPause(wave_);
        } else {
            waveOutRestart(wave_);
        }
    }
    void Flush() override {
        waveOutReset(wave_);
        if (paused_.load()) waveOutPause(wave_);
    }
    int64_t FramesPlayed() override {
        MMTIME t{};
        t.wType = TIME_SAMPLES;
        if (waveOutGetPosition(wave_, &t, sizeof t) != MMSYSERR_NOERROR) return 0;
        if (t.wType == TIME_SAMPLES) return t.u.sample;
        if (t.wType == TIME_BYTES) return t.u.cb / (static_cast<DWORD>(channels_) * 2);
        return 0;
    }

private:
    WaveMapperOutput(int32_t channels, HANDLE wake, const std::atomic<bool>* stop)
        : channels_(channels), wake_(wake), done_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), stop_(stop) {}

    WAVEHDR* FreeHeader() {
        for (WAVEHDR& h : headers_) {
            if (h.dwFlags & WHDR_DONE) return &h;
        }
        return nullptr;
    }

    // Waits for a finished buffer. False when the player asks the thread to stop, or when the
    // device has returned nothing for ten seconds while not paused: a device that never plays must
    // end the track, not hang the thread. Other wake-ups (pause, resume, seek) keep waiting; the
    // playing loop reads them after this write.
    bool WaitForDevice() {
        HANDLE handles[2] = {done_, wake_};
        DWORD stalled = 0;
        for (;;) {
            const DWORD r = WaitForMultipleObjects(2, handles, FALSE, 500);
            if (r == WAIT_OBJECT_0) return true;
            if (r == WAIT_OBJECT_0 + 1) {
                if (stop_->load()) return false;
                continue;
            }
            if (r != WAIT_TIMEOUT) return false;
            if (FreeHeader() != nullptr) return true;
            stalled = paused_.load() ? 0 : stalled + 500;
            if (stalled >= 10000) return false;
        }
    }

    int32_t channels_;
    HANDLE wake_;
    HANDLE done_;
    HWAVEOUT wave_ = nullptr;
    WAVEHDR headers_[kWaveBuffers]{};
    std::vector<char> memory_[kWaveBuffers];
    std::atomic<bool> paused_{false};
    const std::atomic<bool>* stop_;
};

enum Mode : int32_t { kNoStream = 0, kStopped = 1, kPaused = 2, kPlaying = 3, kEnded = 4 };

// The one player of the library. The caller's thread holds lock_ in every entry point; the
// playing thread never takes it, so an entry point may wait for that thread to end.
class Player {
public:
    int32_t Init() {
        if (wake_ == nullptr) wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (wake_ == nullptr) return kInternalError;
        initialised_ = true;
        return kOk;
    }

    int32_t Deinit() {
        CloseStream();
        initialised_ = false;
        return kOk;
    }

    int32_t Open(const char* fileName, int32_t useCallbacks, OpenProc open, const CallbackSource::Procs& procs,
                 void* caller) {
        if (!initialised_) return kIncorrectMode;
        CloseStream();
        std::unique_ptr<ByteSource> source;
        int32_t size = -1;
        if (useCallbacks != 0) {
            if (open == nullptr || procs.close == nullptr || procs.restart == nullptr || procs.read == nullptr ||
                procs.seek == nullptr || procs.size == nullptr) {
                return kInputError;
            }
            uint8_t nonseekable = 0;
            void* stream = nullptr;
            open(caller, &nonseekable, &stream);
            auto callbacks = std::make_unique<CallbackSource>(caller, stream, nonseekable != 0, procs);
            if (nonseekable != 0) size = callbacks->Size();
            source = std::move(callbacks);
        } else {
            std::wstring name;
            if (!WideName(fileName, kNameBuffer, name)) return kInputError;
            HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE) return kInputError;
            source = std::make_unique<FileSource>(file);
        }
        const DecoderCode code = decoder_.Open(std::move(source));
        if (code != kOk) return code;
        layer_ = decoder_.Layer();
        bitrate_ = decoder_.BitrateKbps();
        lengthFrames_ = decoder_.LengthFrames();
        if (lengthFrames_ < 0 && size > 0 && bitrate_ > 0) {
            // A non-seekable stream of known size: the length from its bitrate.
            lengthFrames_ = static_cast<int64_t>(size) * 8 / bitrate_ * decoder_.Rate() / 1000;
        }
        played_ = false;
        mode_.store(kStopped);
        return kOk;
    }

    int32_t SetOutputDevice(int32_t device, const char* fileName) {
        if (!initialised_) return kIncorrectMode;
        if (Active()) return kIncorrectMode;
        if (device == 0) {
            device_ = 0;
            outName_.clear();
            return kOk;
        }
        std::wstring name;
        if (device != 2 || !WideName(fileName, kOutNameBuffer, name)) return kOutputFailure;
        device_ = 2;
        outName_ = name;
        return kOk;
    }

    int32_t SetPriority(int32_t priority) {
        if (!initialised_) return kIncorrectMode;
        switch (priority) {
            case THREAD_PRIORITY_IDLE:
            case THREAD_PRIORITY_LOWEST:
            case THREAD_PRIORITY_BELOW_NORMAL:
            case THREAD_PRIORITY_NORMAL:
            case THREAD_PRIORITY_ABOVE_NORMAL:
            case THREAD_PRIORITY_HIGHEST:
            case THREAD_PRIORITY_TIME_CRITICAL:
                break;
            default:
                return kIncorrectMode;
        }
        priority_ = priority;
        if (thread_ != nullptr) SetThreadPriority(thread_, priority_);
        return kOk;
    }

    int32_t Play(int32_t startMs, int32_t endMs, uint8_t* endFlag) {
        if (!initialised_ || !decoder_.IsOpen() || Active()) return kIncorrectMode;
        startMs_ = startMs < 0 ? 0 : startMs;
        endMs_ = endMs < 0 ? 0 : endMs;
        endFlag_ = endFlag;
        played_ = true;
        return Start();
    }

    int32_t Restart() {
        if (!initialised_ || !decoder_.IsOpen() || !played_) return kIncorrectMode;
        StopThread();
        return Start();
    }

    int32_t Stop() {
        if (!initialised_ || !Active()) return kIncorrectMode;
        StopThread();
        mode_.store(kStopped);
        return kOk;
    }

    int32_t Pause(bool resume) {
        if (!initialised_) return kIncorrectMode;
        const int32_t mode = mode_.load();
        if (mode != kPlaying && mode != kPaused) return kIncorrectMode;
        if (resume == (mode == kPlaying)) return kOk;
        int32_t expected = mode;
        if (!mode_.compare_exchange_strong(expected, resume ? kPlaying : kPaused)) return kIncorrectMode;
        output_->Pause(!resume);
        SetEvent(wake_);
        return kOk;
    }

    int32_t Seek(int32_t positionMs) {
        if (!initialised_ || !Active()) return kIncorrectMode;
        if (!decoder_.IsOpen()) return kIncorrectMode;
        seekTarget_.store(MsToFrames(positionMs < 0 ? 0 : positionMs));
        SetEvent(wake_);
        return kOk;
    }

    int32_t CloseStream() {
        StopThread();
        decoder_.Close();
        played_ = false;
        endFlag_ = nullptr;
        lengthFrames_ = -1;
        mode_.store(kNoStream);
        return kOk;
    }

    int32_t ResetMode() {
        int32_t ended = kEnded;
        mode_.compare_exchange_strong(ended, kStopped);
        return kOk;
    }

    ~Player() {
        if (wake_ != nullptr) CloseHandle(wake_);
    }
    bool ThreadRunning() const { return thread_ != nullptr; }

    int32_t Mode() const { return mode_.load(); }
    int32_t Frequency() const { return decoder_.IsOpen() ? decoder_.Rate() : 0; }
    int32_t Bitrate() const { return decoder_.IsOpen() ? bitrate_ : 0; }
    int32_t Layer() const { return decoder_.IsOpen() ? layer_ : 0; }
    int32_t PositionMs() const { return FramesToMs(segmentStart_.load() + outputFrames_.load()); }
    int32_t LengthMs() const { return lengthFrames_ > 0 ? FramesToMs(lengthFrames_) : 0; }

    std::mutex& Lock() { return lock_; }

private:
    bool Active() const {
        const int32_t mode = mode_.load();
        return mode == kPlaying || mode == kPaused;
    }

    int64_t MsToFrames(int64_t ms) const { return ms * decoder_.Rate() / 1000; }
    int32_t FramesToMs(int64_t frames) const {
        const int32_t rate = decoder_.Rate();
        if (rate <= 0) return 0;
        const int64_t ms = frames * 1000 / rate;
        return ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
    }

    // Opens the output for the stream's format, moves to the start position and starts the
    // playing thread. Output failures are code 5: a machine without a sound device gets here.
    int32_t Start() {
        StopThread();  // a thread that ran to the end is still to be joined
        if (endFlag_ != nullptr) __atomic_store_n(endFlag_, 0, __ATOMIC_RELEASE);
        if (decoder_.PositionFrames() != 0) {
            // Back to the start; a fresh stream is there already (and a non-seekable one may not
            // be able to restart at all).
            const int32_t code = decoder_.Restart();
            if (code != kOk) return code;
        }
        const int64_t startFrame = MsToFrames(startMs_);
        if (startFrame > 0) {
            const int32_t seek = decoder_.SeekFrame(startFrame);
            if (seek != kOk) return seek;
        }
        if (device_ == 2) {
            output_ = WavFileOutput::Create(outName_, decoder_.Rate(), decoder_.Channels());
        } else {
            output_ = WaveMapperOutput::Create(decoder_.Rate(), decoder_.Channels(), wake_, &stop_);
        }
        if (!output_) return kOutputFailure;
        segmentStart_.store(decoder_.PositionFrames());
        outputFrames_.store(0);
        endFrame_ = endMs_ > 0 ? MsToFrames(endMs_) : -1;
        stop_.store(false);
        seekTarget_.store(-1);
        ResetEvent(wake_);
        mode_.store(kPlaying);
        thread_ = CreateThread(nullptr, 0, &Player::ThreadMain, this, 0, nullptr);
        if (thread_ == nullptr) {
            output_.reset();
            mode_.store(kStopped);
            return kInternalError;
        }
        SetThreadPriority(thread_, priority_);
        return kOk;
    }

    void StopThread() {
        if (thread_ != nullptr) {
            stop_.store(true);
            SetEvent(wake_);
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
            thread_ = nullptr;
        }
        output_.reset();
    }

    static DWORD WINAPI ThreadMain(void* self) {
        static_cast<Player*>(self)->PlayLoop();
        return 0;
    }

    // Runs until the end of the stream (or of EndPos), an error, or a stop request. Anything but a
    // stop request ends the track: the end flag is set and the mode becomes "ended".
    void PlayLoop() {
        const size_t chunk = static_cast<size_t>(decoder_.Rate() / 4 > 0 ? decoder_.Rate() / 4 : 1024);
        std::vector<int16_t> samples(chunk * static_cast<size_t>(decoder_.Channels()));
        while (!stop_.load()) {
            if (mode_.load() == kPaused) {
                WaitForSingleObject(wake_, INFINITE);
                continue;
            }
            const int64_t target = seekTarget_.exchange(-1);
            if (target >= 0) {
                output_->Flush();
                if (decoder_.SeekFrame(target) != kOk) break;
                segmentStart_.store(decoder_.PositionFrames());
                outputFrames_.store(0);
            }
            size_t want = chunk;
            if (endFrame_ >= 0) {
                const int64_t left = endFrame_ - decoder_.PositionFrames();
                if (left <= 0) {
                    output_->Drain();
                    break;
                }
                if (left < static_cast<int64_t>(want)) want = static_cast<size_t>(left);
            }
            DecoderCode code = kOk;
            const size_t frames = decoder_.Decode(samples.data(), want, code);
            if (frames > 0 && !output_->Write(samples.data(), frames)) break;
            outputFrames_.store(output_->FramesPlayed());
            if (frames == 0 || code != kOk) {
                output_->Drain();
                break;
            }
        }
        if (!stop_.load()) {
            output_->Finish();
            outputFrames_.store(output_->FramesPlayed());
            mode_.store(kEnded);
            if (endFlag_ != nullptr) __atomic_store_n(endFlag_, 1, __ATOMIC_RELEASE);
        }
    }

    std::mutex lock_;
    bool initialised_ = false;
    HANDLE wake_ = nullptr;
    MpegDecoder decoder_;
    int32_t layer_ = 0;
    int32_t bitrate_ = 0;
    int64_t lengthFrames_ = -1;
    int32_t device_ = 0;
    std::wstring outName_;
    int32_t priority_ = THREAD_PRIORITY_NORMAL;
    int32_t startMs_ = 0;
    int32_t endMs_ = 0;
    int64_t endFrame_ = -1;
    uint8_t* endFlag_ = nullptr;
    bool played_ = false;
    HANDLE thread_ = nullptr;
    std::unique_ptr<Output> output_;
    std::atomic<int32_t> mode_{kNoStream};
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> seekTarget_{-1};
    std::atomic<int64_t> segmentStart_{0};
    std::atomic<int64_t> outputFrames_{0};
};

// Made when the library is loaded. At FreeLibrary it goes unless a playing thread still runs (the
// caller skipped "deinit"; that thread cannot be waited for inside DllMain). At process end it is
// left alone: other threads are gone and the system reclaims everything.
Player* g_player = nullptr;

Player& ThePlayer() { return *g_player; }

// Runs one entry point under the player's lock and records its outcome.
template <typename F>
int32_t Guarded(F&& f) {
    std::lock_guard<std::mutex> guard(ThePlayer().Lock());
    return Report(f(ThePlayer()));
}

}  // namespace

// Exported by mpegdll.def under their plain names only.
extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_player = new (std::nothrow) Player;
        return g_player != nullptr;
    }
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr && g_player != nullptr && !g_player->ThreadRunning()) {
        delete g_player;
        g_player = nullptr;
    }
    return TRUE;
}

BOOL WINAPI init() { return Guarded([](Player& p) { return p.Init(); }) == kOk; }

void WINAPI deinit() { Guarded([](Player& p) { return p.Deinit(); }); }

int32_t WINAPI Open(const char* fileName, int32_t useCallbacks, OpenProc open, CloseProc close,
                                          RestartProc restart, ReadProc read, SeekProc seek, SizeProc size,
                                          void* context) {
    return Guarded([&](Player& p) {
        return p.Open(fileName, useCallbacks, open, CallbackSource::Procs{close, restart, read, seek, size}, context);
    });
}

void WINAPI Pause(int32_t resume) {
    Guarded([resume](Player& p) { return p.Pause((resume & 0xFF) == 1); });
}

void WINAPI Restart() { Guarded([](Player& p) { return p.Restart(); }); }

void WINAPI Stop() { Guarded([](Player& p) { return p.Stop(); }); }

void WINAPI SetPriority(int32_t priority) {
    Guarded([priority](Player& p) { return p.SetPriority(priority); });
}

void WINAPI SetOutputDevice(int32_t device, const char* fileName) {
    Guarded([&](Player& p) { return p.SetOutputDevice(device, fileName); });
}

int32_t WINAPI Play(int32_t startPos, int32_t endPos, uint8_t* endFlag) {
    return Guarded([&](Player& p) { return p.Play(startPos, endPos, endFlag); });
}

void WINAPI Close() { Guarded([](Player& p) { return p.CloseStream(); }); }

int32_t WINAPI GetFrequency() {
    int32_t v = 0;
    Guarded([&v](Player& p) { v = p.Frequency(); return kOk; });
    return v;
}

int32_t WINAPI GetBitrate() {
    int32_t v = 0;
    Guarded([&v](Player& p) { v = p.Bitrate(); return kOk; });
    return v;
}

int32_t WINAPI GetLayer() {
    int32_t v = 0;
    Guarded([&v](Player& p) { v = p.Layer(); return kOk; });
    return v;
}

int32_t WINAPI GetPlayerMode() {
    int32_t v = 0;
    Guarded([&v](Player& p) { v = p.Mode(); return kOk; });
    return v;
}

int32_t WINAPI GetCurrentPos() {
    int32_t v = 0;
    Guarded([&v](Player& p) { v = p.PositionMs(); return kOk; });
    return v;
}

int32_t WINAPI GetLength() {
    int32_t v = 0;
    Guarded([&v](Player& p) { v = p.LengthMs(); return kOk; });
    return v;
}

void WINAPI ResetPlayerMode() { Guarded([](Player& p) { return p.ResetMode(); }); }

int32_t WINAPI Seek(int32_t position) {
    return Guarded([position](Player& p) { return p.Seek(position); });
}

int32_t WINAPI LastError() { return g_lastError.load(); }

}  // extern "C"
