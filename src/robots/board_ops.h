// The cell operations robot commands act through: placing a thing beside
// the robot, testing cells against a thing, colour and parameter, copying a
// cell with the robot, scroll or sensor it holds, and the board-wide
// changes. Placing at a cell and moving the player are the engine's too.
#pragma once

#include "engine/placing.h" // put_at, player_to, color_combine, placed_param

namespace vtl {

struct world;
struct board;
struct robot;

// A colour argument used for matching: each half 0..15, or 16 for any.
struct color_selector {
    int fg, bg;
};
color_selector color_select(int code);

// d is a robot direction code, resolved from (x, y) with the robot's
// walking direction and the blocked flags; BENEATH writes the under layer.
int put_dir(world &w, int id, int color, int param, int x, int y, int d, const robot &r,
            const int blocked[4]);
// The top of the cell at offset against a thing (a Whirlpool2 cell also
// counts as Whirlpool), foreground, background (16: any) and parameter
// (param_any: any).
int cell_matches(const board &b, int id, int fg, int bg, int param, int offset);
// A copy of the record (robot, scroll or sign, sensor) a cell of thing id
// with parameter param names, in a new slot for a cell at (x2, y2); -1 when
// the table is full or there is nothing to copy.
int copy_record(board &b, int id, int param, int x2, int y2);
int dir_matches(world &w, int id, int color, int param, int x, int y, int d, const robot &r,
                const int blocked[4]);
// The thing at (x1, y1) onto (x2, y2), its robot, scroll or sensor copied
// into a new record. Nothing happens when the source or the destination
// holds the player, or when the table for the copy is full.
void copy_cell(world &w, int x1, int y1, int x2, int y2);

// Every cell holding t1 in colour c1 with parameter p1 becomes t2, c2, p2;
// refused for changes that would leave a robot, scroll or sensor cell
// without its record, or that involve the player.
void board_change(world &w, int c1, int t1, int p1, int c2, int t2, int p2);
// Boulders fall at random on open floor.
void avalanche(world &w);
// Every cell holding id, colour and parameter moves one cell in the engine
// direction d (0..3), scanning so that no thing moves twice.
void move_all(world &w, int id, int color, int param, int d);

} // namespace vtl
