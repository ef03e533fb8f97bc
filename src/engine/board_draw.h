// Drawing a board's visible window, with its overlay, into the text screen.
#pragma once

namespace vtl {

struct world;
struct board;

// (first_x, first_y) is the board cell at the window's top-left corner.
void draw_board_window(const world &w, const board &b, int first_x, int first_y);
void draw_board_cell(const world &w, const board &b, int screen_x, int screen_y, int board_x,
                     int board_y, int window_column, int window_row);

} // namespace vtl
