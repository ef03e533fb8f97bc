// What a loaded world does to the running program, and the reverse before a
// save. Reading a world file or a saved game fills the world record only;
// world_take_effect then installs what the record carries into the display,
// the sound effects, the settings, the counters and the working directory.
// Starting a game, restoring one and swapping worlds call it (world_game.h);
// so must anything else that loads a world to play it.
#pragma once

namespace vtl {

struct world;
struct load_options;

// After a successful world_load of `path` (null: nothing is read or entered
// from it). In order: the world's ".cnf" settings file (named relative to
// the directory the path was given in, so before the directory changes),
// the working directory, the world's sound effects, the character set and
// palette (and a save's intensities, screen mode and full palette); for a
// save, its robot files reopened where they stood and the built-in counter
// hooks; last the player found or placed. `options` switches the steps that
// load_options names.
void world_take_effect(world &w, const char *path, int is_save, const load_options &options);

// The display's present tables into w.graphics: what a save writes.
void world_capture_graphics(world &w);

} // namespace vtl
