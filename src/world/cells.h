// The cell operations through which the engine puts things onto cells and
// takes them off, and the character and colour a cell is drawn with.
#pragma once

#include <cstdint>

namespace vtl {

struct world;
struct board;

// Size of the index space that robots use to change appearance entries:
// thing_chars, then missile_hue, bullet_hues and thing_damage.
constexpr int appearance_index_total = 455;
int appearance_get(const world &w, int index);  // 0 outside the space
void appearance_set(world &w, int index, int value);

// On the active board; x and y are clamped into it.
void place_thing(world &w, int x, int y, int id, int color, int param);
void place_thing_at(world &w, int offset, int id, int color, int param);
void remove_top(world &w, int x, int y);
void remove_top_at(world &w, int offset);
void remove_under(world &w, int x, int y);

uint8_t cell_char(const world &w, const board &b, int offset);
uint8_t cell_color(const world &w, const board &b, int offset);
// cell_char and cell_color of count cells from offset on, as the board
// window draws a row: the common cells without a call each.
void cell_looks(const world &w, const board &b, int offset, int count, uint8_t *chars, uint8_t *colors);

} // namespace vtl
