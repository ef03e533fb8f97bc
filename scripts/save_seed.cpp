// Saves a world file as a saved game at its start, for the fuzz corpus:
// save_seed WORLD.VTL OUT.SAV (built by make_world_corpus.sh).
#include <cstdio>

#include "world/world.h"
#include "world/world_file.h"

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_seed WORLD OUT\n");
        return 2;
    }
    vtl::world w;
    vtl::world_init(w);
    vtl::load_options options;
    options.change_directory = false;
    options.read_settings = false;
    if (vtl::world_load(&w, argv[1], 0, nullptr, options) != 0) return 1;
    w.sprite_list.assign(vtl::sprite_total, vtl::sprite{});
    w.sprite_count = vtl::sprite_total;
    w.spr_clist.assign(vtl::sprite_total, 0);
    w.vlayer_size = 16;
    w.vlayer_width = w.vlayer_height = 4;
    w.vlayer_chars.assign(16, 32);
    w.vlayer_colors.assign(16, 7);
    int result = vtl::world_save(w, argv[2], 1, 0) == 0 ? 0 : 1;
    vtl::world_shutdown(w);
    return result;
}
