// Copying rectangular blocks between the board, its overlay and the
// virtual layer, as "copy block" and "copy overlay block" ask.
#pragma once

namespace vtl {

struct world;

enum block_area : int { area_board = 0, area_overlay = 1, area_vlayer = 2 };

// The width and height of an area (the overlay has the board's); 0 x 0
// when there is no such area.
void block_area_size(world &w, int area, int &width, int &height);

// Copies a block already placed inside both areas and cut to fit them.
// Combinations no command defines do nothing; `board_command` tells which
// command asks (they differ on the overlay → overlay copy). Returns true
// when the board's cells may have changed.
bool copy_block(world &w, int source, int destination, int x, int y, int width, int height, int x2,
                int y2, bool board_command);

} // namespace vtl
