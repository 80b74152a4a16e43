// MulDiv with the Win32 rule: 64-bit product, quotient rounded to the nearest integer with halves
// away from zero (also for negative operands); -1 for a zero divisor or a result outside 32 bits.
#pragma once

#include <cstdint>

namespace velmor {

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

}  // namespace velmor
