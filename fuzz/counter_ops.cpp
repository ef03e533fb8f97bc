// Hostile counter and string use: the input is a list of operations, each an
// operation byte, a 32-bit operand and a name of any bytes; afterwards both
// lists must still be in order and every text within its capacity.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "counters/counters.h"
#include "counters/strings.h"
#include "world/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A fresh world for each input, so a failure depends on that input alone.
    vtl::world w;
    vtl::world_init(w);
    w.version = 0x252;
    w.max_lives = 5;
    w.max_health = 100;
    size_t at = 0;
    int steps = 0;
    // A record is six fixed bytes and then the name. Checking for all six also keeps size - at - 6
    // below from wrapping. The step limit bounds the time one input can take.
    while (at + 6 <= size && steps++ < 2000) {
        uint8_t op = data[at];
        int32_t v;
        std::memcpy(&v, data + at + 1, 4);
        // In a 10-byte input whose length byte says 200, the first name gets the 4 bytes left.
        size_t len = std::min<size_t>(data[at + 5], size - at - 6);
        std::string name(reinterpret_cast<const char *>(data + at + 6), len);
        // Cuts the name at its first zero byte, so size() agrees with the C string.
        name.resize(std::strlen(name.c_str()));
        // Moves on by the uncut length, or the next record would start inside this name.
        at += 6 + len;
        const char *n = name.c_str();
        auto bytes = reinterpret_cast<const uint8_t *>(n);
        switch (op % 13) {
        case 0: vtl::counter_get(w, n, 0); break;
        case 1: vtl::counter_set(w, n, v, 0); break;
        case 2: vtl::counter_inc(w, n, v, 0); break;
        case 3: vtl::counter_dec(w, n, v, 0); break;
        case 4: vtl::counter_mul(w, n, v, 0); break;
        case 5: vtl::counter_div(w, n, v, 0); break;
        case 6: vtl::counter_mod(w, n, v, 0); break;
        // May come between other operations, so hooks can meet counters that already exist.
        case 7: vtl::install_counter_hooks(w); break;
        case 8: vtl::string_set(w, n, bytes, static_cast<uint32_t>(name.size()), 0); break;
        case 9: vtl::string_append(w, n, bytes, static_cast<uint32_t>(name.size())); break;
        case 10: vtl::string_shorten(w, n, v); break;
        case 11: vtl::string_compare(vtl::string_get(w, n), vtl::string_get(w, "$a")); break;
        default: {
            uint8_t grid[16 * 16];
            // For v = 0x00100541 the grid is filled with 0x41, grid[5] is zero, and the call gets
            // 1, 4 and 0x10.
            std::memset(grid, v & 0xff, sizeof grid);
            grid[(v >> 8) & 0xff] = 0;
            vtl::string_fill_grid(w, n, v & 15, (v >> 4) & 15, static_cast<uint8_t>(v >> 16), grid, 16);
            break;
        }
        }
    }
    // Equal neighbours abort too, so names differing only in case count as duplicates.
    for (int i = 1; i < w.counter_count; i++)
        if (strcasecmp(w.counter_list[i - 1]->name, w.counter_list[i]->name) >= 0) std::abort();
    for (int i = 1; i < w.string_count; i++)
        if (strcasecmp(w.string_list[i - 1]->name, w.string_list[i]->name) >= 0) std::abort();
    for (const vtl::string_var *s : w.string_list)
        if (s->length > s->capacity || s->capacity > vtl::string_size_limit) std::abort();
    vtl::world_shutdown(w);
    return 0;
}
