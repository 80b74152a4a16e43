#include "mpeg_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace mpegdll {
namespace {

mpg123_ssize_t ReadFromSource(void* handle, void* buffer, size_t size) {
    size_t got = 0;
    if (!static_cast<ByteSource*>(handle)->Read(buffer, size, got)) return -1;
    return static_cast<mpg123_ssize_t>(got);
}

off_t SeekInSource(void* handle, off_t offset, int whence) {
    return static_cast<off_t>(static_cast<ByteSource*>(handle)->Seek(offset, whence));
}

}  // namespace

MpegDecoder::MpegDecoder() = default;

MpegDecoder::~MpegDecoder() { Close(); }

void MpegDecoder::Close() {
    if (handle_ != nullptr) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
        handle_ = nullptr;
    }
    source_.reset();
    rate_ = 0;
    channels_ = 0;
    lengthFrames_ = -1;
    positionFrames_ = 0;
}

DecoderCode MpegDecoder::Open(std::unique_ptr<ByteSource> source) {
    Close();
    if (!source) return kInputError;
    source_ = std::move(source);
    const DecoderCode code = OpenHandle();
    if (code != kOk) Close();
    return code;
}

DecoderCode MpegDecoder::OpenHandle() {
    int err = MPG123_OK;
    handle_ = mpg123_new(nullptr, &err);
    if (handle_ == nullptr) return kInternalError;
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Only 16-bit output, at whatever rate and channel count the stream has.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_replace_reader_handle(handle_, ReadFromSource, SeekInSource, nullptr) != MPG123_OK) {
        return kInternalError;
    }
    if (mpg123_open_handle(handle_, source_.get()) != MPG123_OK) return kInputError;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0 ||
        encoding != MPG123_ENC_SIGNED_16) {
        return kInputError;
    }
    rate_ = static_cast<int32_t>(rate);
    channels_ = channels;
    // A seekable stream is scanned once so the length is exact, not a guess from the first frame.
    if (source_->Seekable()) mpg123_scan(handle_);
    const off_t length = mpg123_length(handle_);
    lengthFrames_ = length >= 0 ? static_cast<int64_t>(length) : -1;
    positionFrames_ = 0;
    return kOk;
}

int32_t MpegDecoder::Layer() const {
    mpg123_frameinfo info{};
    if (handle_ == nullptr || mpg123_info(handle_, &info) != MPG123_OK) return 0;
    return info.layer;
}

int32_t MpegDecoder::BitrateKbps() const {
    mpg123_frameinfo info{};
    if (handle_ == nullptr || mpg123_info(handle_, &info) != MPG123_OK) return 0;
    return info.bitrate;
}

size_t MpegDecoder::Decode(int16_t* out, size_t maxFrames, DecoderCode& code) {
    code = kOk;
    if (handle_ == nullptr) {
        code = kIncorrectMode;
        return 0;
    }
    const size_t frameBytes = static_cast<size_t>(channels_) * sizeof(int16_t);
    size_t total = 0;
    while (total < maxFrames) {
        size_t done = 0;
        const int r = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out + total * channels_),
                                  (maxFrames - total) * frameBytes, &done);
        total += done / frameBytes;
        if (r == MPG123_OK) continue;
        if (r == MPG123_DONE) break;
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle_, &rate, &channels, &encoding);
            // The output device was opened for the first format; a stream that changes it midway
            // ends here instead of playing at the wrong speed.
            if (rate != rate_ || channels != channels_) {
                code = kInputError;
                break;
            }
            continue;
        }
        // MPG123_ERR is what a failed read or an undecodable stream gives; anything else would be
        // a state the decoder should never be in.
        code = r == MPG123_ERR ? kInputError : kInternalError;
        break;
    }
    positionFrames_ += static_cast<int64_t>(total);
    return total;
}

DecoderCode MpegDecoder::SeekFrame(int64_t frame) {
    if (handle_ == nullptr) return kIncorrectMode;
    if (frame < 0) frame = 0;
    if (frame == positionFrames_) return kOk;
    if (source_->Seekable()) {
        const off_t at = mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET);
        if (at < 0) return kInputError;
        positionFrames_ = at;
        return kOk;
    }
    if (frame < positionFrames_) return kNonSeekable;
    std::vector<int16_t> scratch(4096 * static_cast<size_t>(channels_));
    while (positionFrames_ < frame) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(4096, frame - positionFrames_));
        DecoderCode code = kOk;
        if (Decode(scratch.data(), want, code) == 0) return code;
    }
    return kOk;
}

DecoderCode MpegDecoder::Restart() {
    if (handle_ == nullptr) return kIncorrectMode;
    // Decoding again from a fresh handle gives exactly the samples of the first pass; a seek back
    // to sample 0 need not (the decoder's overlap and bit reservoir start from another state).
    if (source_->Seekable() ? source_->Seek(0, SEEK_SET) != 0 : !source_->Rewind()) {
        return source_->Seekable() ? kInputError : kNonSeekable;
    }
    mpg123_close(handle_);
    mpg123_delete(handle_);
    handle_ = nullptr;
    const int32_t rate = rate_;
    const int32_t channels = channels_;
    const DecoderCode code = OpenHandle();
    if (code != kOk) return code;
    if (rate_ != rate || channels_ != channels) return kInputError;
    return kOk;
}

}  // namespace mpegdll
