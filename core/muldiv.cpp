#include "core/muldiv.h"

#include <cstdlib>
#include <limits>

namespace velmor {

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
    if (denominator == 0) return -1;
    int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t d = denominator;
    bool negative = (product < 0) != (d < 0);
    // |product| fits in 63 bits (at most 2^62), so the magnitudes cannot overflow.
    uint64_t a = static_cast<uint64_t>(product < 0 ? -product : product);
    uint64_t b = static_cast<uint64_t>(d < 0 ? -d : d);
    uint64_t q = (a + b / 2) / b;  // halves away from zero on the magnitude
    int64_t result = negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
    if (result > std::numeric_limits<int32_t>::max() || result < std::numeric_limits<int32_t>::min()) return -1;
    return static_cast<int32_t>(result);
}

}  // namespace velmor
