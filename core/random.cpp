#include "core/random.h"

#include <chrono>

namespace velmor {

RandomGenerator& SharedRandom() {
    static RandomGenerator generator;
    return generator;
}

int32_t Random(int32_t n) { return SharedRandom().Next(n); }

void Randomize() {
    using namespace std::chrono;
    auto now = system_clock::now().time_since_epoch();
    auto msOfDay = duration_cast<milliseconds>(now).count() % (24LL * 3600 * 1000);
    SharedRandom().SetSeed(static_cast<uint32_t>(msOfDay));
}

}  // namespace velmor
