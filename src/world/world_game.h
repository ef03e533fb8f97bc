// Starting and replacing the game in progress: a new game from a world file,
// restoring a saved game and swapping to another world file.
#pragma once

namespace vtl {

struct world;

// Empties the world, reads the world file and gives everything a new game
// starts with (sprites, the player's counters, the virtual layer, keys,
// score, speed). 0 success, 1 when the file was refused (reported); the
// fresh game state is set up either way. `faded` is set to 0.
int world_start_game(world &w, const char *path, int *faded);

// 0 success, 1 failure (reported). The file is tested as a save first; a
// file that is not one, or a damaged one, leaves the game in progress as it
// was. `faded` receives the save's faded-screen flag.
int world_restore_game(world &w, const char *path, int *faded);

// 0 success, 1 failure (reported): the boards and settings of another world
// replace the present ones; counters, strings, sprites and the player's
// supplies stay. The new world's start board becomes the active board. On
// failure the present world stays.
int world_swap(world &w, const char *path);

} // namespace vtl
