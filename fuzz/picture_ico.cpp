// Icons through our own reader: the directory, the choice of an image, its DIB (palette, colour
// rows, mask) or its PNG.
#include <cstddef>
#include <cstdint>

#include "picture/codecs.h"
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmor::fuzz::CheckDecoded(velmor::DecodeIco(data, size, velmor::fuzz::kFuzzColor, velmor::fuzz::FuzzLimits()));
    return 0;
}
