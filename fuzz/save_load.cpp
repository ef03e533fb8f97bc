// Feeds arbitrary bytes to the saved-game reader. A refused file must leave
// the game as it was; an accepted one must write back as a save that reads
// again and writes the same bytes a second time, so that nothing a damaged
// save can put into the game is lost or changed by the next save of it.
// Like the world reader's target this links only the world layer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "world/world.h"
#include "world/world_file.h"

namespace {

vtl::world *fresh_world() {
    auto *w = new vtl::world;
    vtl::world_init(*w);
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Kept on the heap and reachable from here, so the games that stay
    // loaded at exit are not taken for leaks.
    static vtl::world *game = fresh_world();
    static vtl::world *again = fresh_world();
    vtl::load_options options;
    options.report = false;
    std::string why;
    // Writing the game out before every input would halve the speed of the
    // run; every sixteenth refusal is checked.
    static unsigned calls = 0;
    bool check_refusal = (calls++ & 15) == 0;
    std::vector<uint8_t> before;
    bool had_game = check_refusal && game->loaded && vtl::world_save_memory(*game, 1, 0, before, why);

    int faded = 0;
    if (vtl::world_load_memory(game, data, size, nullptr, 1, &faded, options) != 0) {
        // Refused: the game in progress must be untouched.
        std::vector<uint8_t> after;
        if (had_game && (!vtl::world_save_memory(*game, 1, 0, after, why) || after != before)) std::abort();
        return 0;
    }
    std::vector<uint8_t> first, second;
    if (!vtl::world_save_memory(*game, 1, faded, first, why)) return 0; // a game the format cannot hold
    int faded_again = 0;
    if (vtl::world_load_memory(again, first.data(), first.size(), nullptr, 1, &faded_again, options) != 0)
        std::abort();
    if (!vtl::world_save_memory(*again, 1, faded_again, second, why) || second != first) std::abort();
    return 0;
}
