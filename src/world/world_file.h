// Reading and writing whole world files (and, through the same code, the
// parts of saved games they share).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vtl {

struct world;

// What a load does besides filling the world record. The reader itself only
// reports; the other four are what the loaded world does to the running
// program, carried out by world_take_effect (engine/world_effects.h). The
// player wants them all; the toolkit and the tests switch some off.
struct load_options {
    bool change_directory = true; // make the file's directory the working one
    bool read_settings = true;    // apply the world's ".cnf" settings file
    bool install_graphics = true; // character set and palette into the display
    bool place_player = true;     // find the player on the active board, or put one there
    bool report = true;           // show failures through the error box
    bool name_file = false;       // begin messages with the path (the toolkit's)
};

// The largest world or saved-game file read or written. With records that
// may not share bytes, it also bounds what a file can make the reader build.
constexpr size_t max_world_file_bytes = size_t(256) << 20;

// The format versions a world file may have (high byte major, low byte the
// minor as a decimal number: 0x252 is 2.82); the newest is the one written.
constexpr int oldest_world_version = 0x0205;
constexpr int newest_world_version = 0x0252;

// The world format version of a three-byte magic; 0 when it is not one.
int world_magic_version(const uint8_t magic[3]);

// 0 success, 1 failure (reported). With a null world only the header and
// version are tested. A refused or damaged file leaves the world exactly as
// it was. `faded` receives a save's faded-screen flag (0 for world files).
// Only the world record changes: the display's tables go into w.graphics,
// the sound effects into w.world_sfx, a save's counters come without hooks.
int world_load(world *w, const char *path, int is_save, int *faded,
               const load_options &options = load_options{});
int world_load_memory(world *w, const uint8_t *data, size_t size, const char *path, int is_save,
                      int *faded, const load_options &options = load_options{});

// Keeps the player's position when the player stands there, else takes the
// first player on the active board, else puts one on its first floor cell
// (or the corner when there is none).
void world_place_player(world &w);

// 0 success, -1 failure (reported). The file is written under a temporary
// name beside the target and renamed over it only when complete, so a failed
// save never destroys the file that was there. The display's tables are
// those of w.graphics: a game in progress takes them from the display first
// (world_save_game, engine/world_game.h). A world file is written as the
// current format version, unless keep_version asks for the world's own
// w.version (2.05 to 2.82; the layout is the same): the toolkit's build, so
// that a world keeps its version-dependent rules through dump and build.
int world_save(world &w, const char *path, int is_save, int faded, bool keep_version = false);
// The bytes world_save would write (as the current format version), without
// writing them; false with the reason when the world cannot be stored in
// this format.
bool world_save_memory(world &w, int is_save, int faded, std::vector<uint8_t> &bytes, std::string &why,
                       bool keep_version = false);
// The bytes of a save of the game as it stands, without tidying its boards
// first as a save does (a board whose tables have gaps is written from a
// gapless copy): for keeping a game in memory without changing it.
bool world_save_memory_as_is(world &w, int faded, std::vector<uint8_t> &bytes, std::string &why);

} // namespace vtl
