/*
 * Turns a count of seconds into local calendar time, mapping each platform's own success sign
 * (zero, or a non-null pointer) to one bool.
 */
#include "core/local_time.h"

namespace velmor {

bool LocalTime(int64_t seconds, std::tm& out) {
#ifdef _WIN32
    const __time64_t t = seconds;
    return _localtime64_s(&out, &t) == 0;
#else
    const std::time_t t = static_cast<std::time_t>(seconds);
    return localtime_r(&t, &out) != nullptr;
#endif
}

}  // namespace velmor
