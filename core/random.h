// The process-wide pseudo-random generator: a 32-bit linear congruential generator
// (seed <- seed * 134775813 + 1). Pictures, styles, music and the random-edged transition styles
// all draw from this one generator; only the settings load and the random music pick reseed it.
// The show draws on the user-interface thread; a worker composing a frame draws through Random too.
#pragma once

#include <cstdint>

namespace velmor {

class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 0) : seed_(seed) {}

    // A draw in 0 .. n-1 ((seed * n) div 2^32 on the new seed); 0 when n is 0 or negative.
    int32_t Next(int32_t n) {
        seed_ = seed_ * 134775813u + 1u;
        if (n <= 0) return 0;
        return static_cast<int32_t>((static_cast<uint64_t>(seed_) * static_cast<uint32_t>(n)) >> 32);
    }
    uint32_t Seed() const { return seed_; }
    void SetSeed(uint32_t seed) { seed_ = seed; }

private:
    uint32_t seed_;
};

// The shared generator.
RandomGenerator& SharedRandom();
// Random(n) on the shared generator: 0 .. n-1, 0 when n <= 0. Safe from a worker that composes
// frames: one draw at a time.
int32_t Random(int32_t n);
// Reseeds the shared generator from the clock (milliseconds of the day, as the system did).
void Randomize();

}  // namespace velmor
