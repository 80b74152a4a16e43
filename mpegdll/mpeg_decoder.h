// The decode core of mpegdll.dll: one MPEG audio stream read from a ByteSource and decoded by
// libmpg123 into 16-bit interleaved PCM at the stream's own rate and channel count. It knows
// nothing of Windows, so the same loop is measured natively. One thread at a time: the library
// guards it with its own lock. Failures are the library's error codes (DecoderCode).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct mpg123_handle_struct;

namespace mpegdll {

// The error codes "LastError" reports.
enum DecoderCode : int32_t {
    kOk = 0,
    kInternalError = 1,   // "Internal decoder error"
    kIncorrectMode = 2,   // "Incorrect mode"
    kInputError = 3,      // "Input stream error"
    kNonSeekable = 4,     // "Input stream is non-seekable"
    kOutputFailure = 5,   // "Output device failure"
};

// Where the compressed bytes come from: a file or the caller's stream callbacks.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes into buffer; false on a read error. got == 0 with true is the end.
    virtual bool Read(void* buffer, size_t size, size_t& got) = 0;
    // lseek rules (whence 0 start, 1 current, 2 end); the new offset, or -1 when it cannot move.
    virtual int64_t Seek(int64_t offset, int whence) = 0;
    virtual bool Seekable() const = 0;
    // Back to the first byte when Seek cannot do it (a non-seekable stream that can restart).
    virtual bool Rewind() = 0;
};

class MpegDecoder {
public:
    MpegDecoder();
    ~MpegDecoder();
    MpegDecoder(const MpegDecoder&) = delete;
    MpegDecoder& operator=(const MpegDecoder&) = delete;

    // Takes the source and reads up to the first audio frame; kInputError when it is not MPEG audio.
    DecoderCode Open(std::unique_ptr<ByteSource> source);
    void Close();
    bool IsOpen() const { return source_ != nullptr; }

    int32_t Rate() const { return rate_; }
    int32_t Channels() const { return channels_; }
    int32_t Layer() const;
    int32_t BitrateKbps() const;
    // Sample frames in the whole stream; -1 when unknown (a non-seekable stream without a size).
    int64_t LengthFrames() const { return lengthFrames_; }
    // Sample frames decoded since the start of the stream.
    int64_t PositionFrames() const { return positionFrames_; }

    // Decodes up to maxFrames sample frames into out (Channels() values each). Returns the frames
    // written; 0 with kOk is the end of the stream.
    size_t Decode(int16_t* out, size_t maxFrames, DecoderCode& code);
    // Moves to the given sample frame: by seeking when the source can, otherwise (forward only) by
    // decoding and dropping; kNonSeekable when it would have to go back.
    DecoderCode SeekFrame(int64_t frame);
    // Back to the first frame, through Rewind() for a non-seekable source.
    DecoderCode Restart();

private:
    DecoderCode OpenHandle();

    mpg123_handle_struct* handle_ = nullptr;
    std::unique_ptr<ByteSource> source_;
    int32_t rate_ = 0;
    int32_t channels_ = 0;
    int64_t lengthFrames_ = -1;
    int64_t positionFrames_ = 0;
};

}  // namespace mpegdll
