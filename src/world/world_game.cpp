// Restoring saved games and swapping worlds. The reader replaces the world
// only after the whole file has been checked, so both operations keep the
// game in progress when the file is refused.
#include "world/world_game.h"

#include <cstdio>

#include "world/world.h"
#include "world/world_file.h"

namespace vtl {

namespace {

void close_robot_files(world &w) {
    if (w.read_file) std::fclose(w.read_file);
    if (w.write_file) std::fclose(w.write_file);
    w.read_file = w.write_file = nullptr;
}

} // namespace

int world_restore_game(world &w, const char *path, int *faded) {
    if (world_load(nullptr, path, 1, nullptr) != 0) return 1;
    if (world_load(&w, path, 1, faded) != 0) return 1;
    // What the state clear of a restore resets and a save does not carry.
    w.game_over = 0;
    w.bomb_strength = 1;
    return 0;
}

int world_swap(world &w, const char *path) {
    if (world_load(nullptr, path, 0, nullptr) != 0) return 1;
    load_options options;
    options.place_player = false; // the start board is not yet the active one
    if (world_load(&w, path, 0, nullptr, options) != 0) return 1;
    close_robot_files(w);
    int start = w.start_board;
    if (start < 0 || start >= w.board_count) start = 0;
    w.active_board_id = start;
    w.active_board = w.boards[start];
    return 0;
}

} // namespace vtl
