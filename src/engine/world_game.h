// Starting, replacing and saving the game in progress: a new game from a
// world file, restoring a saved game, swapping to another world file and
// saving the game. Each reads or writes the world record through the world
// files and puts a loaded one into effect (world_effects.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vtl {

struct world;

// Empties the world, reads the world file and gives everything a new game
// starts with (sprites, the player's counters, the virtual layer, keys,
// score, speed). 0 success, 1 when the file was refused (reported); the
// fresh game state is set up either way. `faded` is set to 0.
// The path may name a world's text source (a file, or a directory holding
// world.txt): it is built in memory as the toolkit builds it, and a source
// that does not build is reported ("file:line: what") and leaves the world
// as it was.
int world_start_game(world &w, const char *path, int *faded);
// Builds a source into world-file bytes with the player's default character
// set; 0, or 2 with "file:line: what is wrong".
int world_build_source(const char *path, std::vector<uint8_t> &bytes, std::string &message);

// 0 success, 1 failure (reported). The file is tested as a save first; a
// file that is not one, or a damaged one, leaves the game in progress as it
// was. `faded` receives the save's faded-screen flag.
int world_restore_game(world &w, const char *path, int *faded);

// Every way into a saved game (a restore or quickload in play or from the
// title screen, a robot's load) goes through this one, so that each resumes
// the same game: world_restore_game, then the active board's music, the
// player found, and "JUSTLOADED" sent to every robot. Nothing the save holds
// is set afresh. 0 success, 1 failure (reported; the game in progress is
// kept when the file was refused).
int world_resume_game(world &w, const char *path, int *faded);

// 0 success, 1 failure (reported): the boards and settings of another world
// replace the present ones; counters, strings, sprites and the player's
// supplies stay. The new world's start board becomes the active board. On
// failure the present world stays.
int world_swap(world &w, const char *path);

// Saves the game in progress: the display's present tables, then the save
// file. 0 success, -1 failure (reported); a failed save leaves the file that
// was there.
int world_save_game(world &w, const char *path, int faded);

} // namespace vtl
