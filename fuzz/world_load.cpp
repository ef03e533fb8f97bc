// Feeds arbitrary bytes to the world reader: it must refuse or accept them
// without reading outside the input, leaking or crashing. Accepted worlds
// replace the previous one, so the install path is exercised too. The
// reader touches nothing but the world record, so this links only the world
// layer and the platform's files below it: no display, audio or SDL.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "world/world.h"
#include "world/world_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Kept on the heap and reachable from here, so the world that stays
    // loaded at exit is not taken for a leak.
    static vtl::world *w = [] {
        auto *fresh = new vtl::world;
        vtl::world_init(*fresh);
        return fresh;
    }();
    vtl::load_options options;
    options.report = false; // refusals would fill the log with error-box text
    // The same reader takes saved games, which begin with their own magic.
    int is_save = size >= 3 && std::memcmp(data, "VTS", 3) == 0;
    int faded = 0;
    vtl::world_load_memory(w, data, size, nullptr, is_save, &faded, options);
    return 0;
}
