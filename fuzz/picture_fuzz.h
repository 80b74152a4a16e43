// What every picture-decoder fuzz target shares: a pixel limit small enough that a picture at the
// limit decodes quickly under the sanitizers, and the check of a decoded picture (not empty, within
// the limit); anything else aborts, which libFuzzer reports.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "picture/codecs.h"

namespace velmor::fuzz {

inline const PictureLimits& FuzzLimits() {
    static const PictureLimits limits = [] {
        PictureLimits l;
        l.maxPixels = 4'000'000;
        return l;
    }();
    return limits;
}

inline void CheckDecoded(const Result<Bitmap24>& r) {
    if (!r.ok()) return;
    const Bitmap24& b = r.value();
    if (b.Empty() || static_cast<uint64_t>(b.Width()) * static_cast<uint64_t>(b.Height()) > FuzzLimits().maxPixels)
        std::abort();
}

constexpr ColorRef kFuzzColor = 0x204060;

}  // namespace velmor::fuzz
