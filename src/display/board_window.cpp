// The board window walk. Cells outside the board (a window larger than the
// board, or a scroll position too far) are left as they are.
#include "display/board_window.h"

#include "display/text_screen.h"

namespace vtl {

// Puts the visible part of a board on the text screen, either cell by cell or in pieces of rows.
// Without row_looks, draw_board_view calls draw_board_view_cell for each window cell; with it, the
// looks of a run are fetched together, overlaid in two local arrays and drawn in one call. Both
// paths make the same overlay decisions, so a change to one must be made in the other.
void draw_board_view_cell(const board_view &v, int screen_x, int screen_y, int board_x,
                          int board_y, int window_column, int window_row) {
    if (board_x < 0 || board_y < 0 || board_x >= v.width || board_y >= v.height) return;
    int o = board_y * v.width + board_x;
    cell_look look{static_cast<uint8_t>(v.cell_char(v.board, o)),
                   static_cast<uint8_t>(v.cell_color(v.board, o))};
    if (overlay_shown(v.overlay_mode) && v.overlay_char_plane && v.overlay_color_plane) {
        // A static overlay counts from the window's corner, so p can leave the planes while the
        // cell is on the board: with a 10 by 5 board and first_y -1, window row 5 gives 50 or
        // more, and the board's own look stays.
        int p = overlay_position(v.overlay_mode, o, window_column, window_row, v.width);
        if (p >= 0 && p < v.width * v.height)
            look = overlay_choice(v.overlay_mode, look,
                                  {v.overlay_char_plane[p], v.overlay_color_plane[p]});
    }
    draw_cell(look.ch, look.color, screen_x, screen_y, 0, 0);
}

void draw_board_view(const board_view &v, int first_x, int first_y) {
    if (!v.row_looks) {
        for (int r = 0; r < v.view_height; r++)
            for (int c = 0; c < v.view_width; c++)
                draw_board_view_cell(v, v.view_x + c, v.view_y + r, first_x + c, first_y + r, c, r);
        return;
    }
    // Row by row, only the columns that lie on the board, in pieces of a
    // screen's width.
    int from = first_x < 0 ? -first_x : 0;
    // A board 100 wide at first_x 60 in a view 80 wide gives 40. A window wholly beside the board
    // gives to <= from, so nothing is drawn.
    int to = v.width - first_x < v.view_width ? v.width - first_x : v.view_width;
    bool overlay = overlay_shown(v.overlay_mode) && v.overlay_char_plane && v.overlay_color_plane;
    uint8_t chars[screen_columns], colors[screen_columns];
    for (int r = 0; r < v.view_height; r++) {
        int board_y = first_y + r;
        if (board_y < 0 || board_y >= v.height) continue;
        for (int c = from; c < to; c += screen_columns) {
            int count = to - c < screen_columns ? to - c : screen_columns;
            int o = board_y * v.width + first_x + c;
            v.row_looks(v.board, o, count, chars, colors);
            for (int i = 0; overlay && i < count; i++) {
                int p = overlay_position(v.overlay_mode, o + i, c + i, r, v.width);
                if (p < 0 || p >= v.width * v.height) continue;
                cell_look look = overlay_choice(v.overlay_mode, {chars[i], colors[i]},
                                                {v.overlay_char_plane[p], v.overlay_color_plane[p]});
                chars[i] = look.ch;
                colors[i] = look.color;
            }
            draw_cell_row(chars, colors, count, v.view_x + c, v.view_y + r);
        }
    }
}

} // namespace vtl
