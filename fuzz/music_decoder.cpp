// Feeds arbitrary bytes to the decoder library's decode core as an MP3 stream (seekable or not, by
// the first byte): opening, decoding, seeking and restarting must end with samples or a decoder
// code, never read outside the stream or write outside the sample buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "mpegdll/mpeg_decoder.h"

namespace {

class MemorySource : public mpegdll::ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size, bool seekable) : data_(data), size_(size), seekable_(seekable) {}
    bool Read(void* buffer, size_t size, size_t& got) override {
        got = std::min(size, size_ - pos_);
        std::memcpy(buffer, data_ + pos_, got);
        pos_ += got;
        return true;
    }
    int64_t Seek(int64_t offset, int whence) override {
        if (!seekable_) return -1;
        const int64_t base = whence == 0 ? 0 : whence == 1 ? static_cast<int64_t>(pos_) : static_cast<int64_t>(size_);
        const int64_t target = base + offset;
        if (target < 0 || target > static_cast<int64_t>(size_)) return -1;
        pos_ = static_cast<size_t>(target);
        return target;
    }
    bool Seekable() const override { return seekable_; }
    bool Rewind() override {
        pos_ = 0;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    bool seekable_;
    size_t pos_ = 0;
};

// Decodes at most `limit` sample frames.
void DecodeSome(mpegdll::MpegDecoder& decoder, int64_t limit) {
    std::vector<int16_t> samples(1152 * static_cast<size_t>(std::max(1, decoder.Channels())));
    const size_t frames = samples.size() / static_cast<size_t>(std::max(1, decoder.Channels()));
    for (int64_t done = 0; done < limit;) {
        mpegdll::DecoderCode code = mpegdll::kOk;
        const size_t n = decoder.Decode(samples.data(), frames, code);
        if (n == 0 || code != mpegdll::kOk) return;
        done += static_cast<int64_t>(n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool seekable = (data[0] & 1) != 0;
    mpegdll::MpegDecoder decoder;
    if (decoder.Open(std::make_unique<MemorySource>(data + 1, size - 1, seekable)) != mpegdll::kOk) return 0;
    DecodeSome(decoder, 1 << 16);
    decoder.SeekFrame(decoder.PositionFrames() / 2);
    if (decoder.Restart() == mpegdll::kOk) DecodeSome(decoder, 1 << 14);
    return 0;
}
