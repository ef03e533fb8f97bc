// The random-number generator. The recurrence and the scaling are what worlds
// depend on; only the first seed is free.
#include "platform/random.h"

#include <ctime>

namespace vtl {

namespace {
uint64_t state = 0;
}

void random_set_seed(uint64_t seed) { state = seed; }
uint64_t random_state() { return state; }

uint32_t random_below(uint32_t n) {
    if (state == 0)
        state = static_cast<uint64_t>(std::time(nullptr)) + static_cast<uint64_t>(std::clock());
    state = state * 1664525ULL + 1013904223ULL;
    return static_cast<uint32_t>(((state & 0xFFFFFFFFULL) * n) >> 32);
}

} // namespace vtl
