// The sprites' flags, what an image cell of a sprite reads as in its source
// (the active board or the virtual layer), and the operations robots reach:
// placing a sprite, whether it covers a cell, and the collision test. They
// sit with the counters because the "spr!_clist" counter runs the test; the
// drawing is the engine's.
#pragma once

#include <cstdint>

namespace vtl {

struct world;
struct sprite;

// Flag bits of a sprite record.
constexpr uint8_t sprite_on = 1;            // drawn and taking part in tests
constexpr uint8_t sprite_char_check = 2;    // collisions only where the character is not a space
constexpr uint8_t sprite_overlaid = 4;      // drawn above the board's overlay
constexpr uint8_t sprite_source_colors = 8; // each cell in its source cell's colour
constexpr uint8_t sprite_static = 16;       // placed on the window, not the board
constexpr uint8_t sprite_glyph_check = 32;  // like the character check, blank glyphs too; not drawn
constexpr uint8_t sprite_vlayer = 64;       // the image comes from the virtual layer

// The colour of "put" that keeps the source's colours.
constexpr int sprite_keep_colors = 288;

// Sprite n (0..255) of the world, or null when the number is outside them
// or no game has made them yet.
sprite *sprite_at(world &w, int n);
const sprite *sprite_at(const world &w, int n);

// Positions are worked out in 64 bits: robots may put a sprite anywhere a
// counter reaches, and offsets from there must not wrap round.
using sprite_coord = int64_t;

// The source's size in cells (0 x 0 without an active board).
void sprite_source_size(const world &w, const sprite &s, int &width, int &height);
// The character and the colour byte of source cell (x, y); a cell outside
// the source is a space in colour 7, so it is transparent and collides with
// nothing under the character checks.
int sprite_source_char(const world &w, const sprite &s, sprite_coord x, sprite_coord y);
int sprite_source_color(const world &w, const sprite &s, sprite_coord x, sprite_coord y);

// Shows sprite n at (x, y) with the colour code; a sprite without a size
// cannot be shown.
void place_sprite(world &w, int n, int color, int x, int y);
// 1 when the sprite is on and its image covers (x, y).
int sprite_covers(const sprite &s, int x, int y);
// Would sprite n, placed at (x, y), touch a CustomBlock or another sprite?
// The number of collisions, listed in spr_clist (-1 for the board); -1 and
// the list untouched when the sprite is off.
int sprite_collide(world &w, int n, int x, int y);

} // namespace vtl
