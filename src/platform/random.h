// The program's random-number generator: a 64-bit linear congruential
// recurrence, seeded from the clock on first use unless a seed was given.
#pragma once

#include <cstdint>

namespace vtl {

// A number in 0..n-1 (0 when n is 0).
uint32_t random_below(uint32_t n);
// Fixes the state; 0 makes the next call seed itself from the clock.
void random_set_seed(uint64_t seed);
uint64_t random_state();

} // namespace vtl
