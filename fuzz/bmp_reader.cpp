// The bitmap file reader alone, on outside bytes. A decoded picture must be non-empty and within
// the pixel limit; the limit is exact (a picture of exactly maxPixels decodes, one pixel less
// refuses it) and decoding is repeatable (the same bytes give the same pixels).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "picture/codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmor;
    // Small enough that a picture of the limit decodes quickly under the sanitizers.
    constexpr uint64_t kLimit = 4'000'000;
    Result<Bitmap24> r = DecodeBmp(data, size, kLimit);
    if (!r.ok()) return 0;
    const Bitmap24& b = r.value();
    if (b.Empty()) std::abort();
    const uint64_t pixels = static_cast<uint64_t>(b.Width()) * static_cast<uint64_t>(b.Height());
    if (pixels > kLimit) std::abort();
    Result<Bitmap24> exact = DecodeBmp(data, size, pixels);
    if (!exact.ok() || !(exact.value() == b)) std::abort();
    if (DecodeBmp(data, size, pixels - 1).ok()) std::abort();
    return 0;
}
