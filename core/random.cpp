#include "core/random.h"

#include <chrono>
#include <mutex>

namespace velmor {

RandomGenerator& SharedRandom() {
    static RandomGenerator generator;
    return generator;
}

int32_t Random(int32_t n) {
    // The monitors' own shows compose their frames on worker threads at once, and the random-edged
    // styles draw as they compose: the draws still come from the one sequence, one at a time.
    static std::mutex drawing;
    const std::lock_guard<std::mutex> lock(drawing);
    return SharedRandom().Next(n);
}

void Randomize() {
    using namespace std::chrono;
    auto now = system_clock::now().time_since_epoch();
    auto msOfDay = duration_cast<milliseconds>(now).count() % (24LL * 3600 * 1000);
    SharedRandom().SetSeed(static_cast<uint32_t>(msOfDay));
}

}  // namespace velmor
