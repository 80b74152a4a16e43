// The decoder library as the MPEG player sees it: the 19 entry points of "mpegdll.dll" behind an
// interface, so the player's state machine runs natively against a double and on Windows against
// the real library (music/win32/). A MpegLibrary object is one loaded library; destroying it
// releases the library. Only the loader touches files; the library calls never throw.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace velmor {

// The stream callbacks of "Open" with UseCallbacks 1, turned into calls on one object (the MPEG
// player). `context` is the stream's own context that StreamOpen handed back. Called on whichever
// thread the library reads from.
class MpegStreamHandler {
public:
    virtual void StreamOpen(uint8_t& nonseekable, void*& context) = 0;
    virtual void StreamClose(void* context) = 0;
    virtual void StreamRestart(void* context, uint8_t& res) = 0;
    virtual void StreamRead(void* context, void* buffer, int32_t count, int32_t& bytesRead, uint8_t& res) = 0;
    virtual void StreamSeek(void* context, int32_t numbytes, int32_t moveMethod, int32_t& res) = 0;
    virtual void StreamSize(void* context, int32_t& res) = 0;

protected:
    ~MpegStreamHandler() = default;
};

class MpegLibrary {
public:
    virtual ~MpegLibrary() = default;

    virtual bool Init() = 0;
    virtual void Deinit() = 0;
    // fileName: a zero-terminated text in a buffer of 512 bytes, or null with handler set.
    virtual int32_t Open(const char* fileName, MpegStreamHandler* handler) = 0;
    virtual void Pause(int32_t resume) = 0;
    virtual void Restart() = 0;
    virtual void Stop() = 0;
    virtual void SetPriority(int32_t priority) = 0;
    // fileName: a zero-terminated text in a buffer of 260 bytes.
    virtual void SetOutputDevice(int32_t device, const char* fileName) = 0;
    // The library sets *endFlag non-zero from its playing thread when the end is reached.
    virtual int32_t Play(int32_t startPos, int32_t endPos, std::atomic<uint8_t>* endFlag) = 0;
    virtual void Close() = 0;
    virtual int32_t GetFrequency() = 0;
    virtual int32_t GetBitrate() = 0;
    virtual int32_t GetLayer() = 0;
    virtual int32_t GetPlayerMode() = 0;
    virtual int32_t GetCurrentPos() = 0;
    virtual int32_t GetLength() = 0;
    virtual void ResetPlayerMode() = 0;
    virtual int32_t Seek(int32_t position) = 0;
    virtual int32_t LastError() = 0;
};

class MpegLibraryLoader {
public:
    enum class Outcome {
        Loaded,
        CannotLoad,          // no such library, not a full path, or not loadable
        EntryPointMissing,   // loaded, but one of the 19 names is absent (already released again)
    };
    struct LoadResult {
        Outcome outcome = Outcome::CannotLoad;
        std::unique_ptr<MpegLibrary> library;  // set only for Loaded
    };

    virtual ~MpegLibraryLoader() = default;
    virtual LoadResult Load(const std::string& path) = 0;
};

}  // namespace velmor
