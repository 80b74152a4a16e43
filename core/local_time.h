// The local time of a moment, as the clock and time zone of this machine give it, the same way on
// Windows and elsewhere (each has its own name for the thread-safe call).
#pragma once

#include <cstdint>
#include <ctime>

namespace velmor {

// seconds since 1970 (UTC) as local calendar time; false when the system cannot say.
bool LocalTime(int64_t seconds, std::tm& out);

}  // namespace velmor
