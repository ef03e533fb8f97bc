// Playing a world straight from its text source: the check at start-up, the
// watch for changes to the source, and the reload from play.
#pragma once

namespace vtl {

struct world;

// When the startup world is a text source, builds it once to check it; false
// (the "file:line: what" message written to the error stream) when it does
// not build.
bool check_startup_source(const char *path);
// Notes the source's file as it is now, once a world is loaded from path.
void note_source_loaded(const char *path);
// True when reloading is on and the source of path changed since it was noted.
bool source_changed(const world &w, const char *path);
// Reserves the reload key while a source world is played with reloading on.
void reserve_reload_key(const world &w, const char *path);
// Builds the source again and restarts the game on the board the player was
// on; a source that does not build is reported and the game goes on.
void reload_in_play(world &w, const char *path);

} // namespace vtl
