// Drawing the visible window of a board, with its overlay, into the text
// screen. The overlay decision is a pure function of the overlay mode and
// the two appearances; the window walk reads the board through a view so it
// does not depend on how the board record is laid out.
#pragma once

#include <cstdint>

namespace vtl {

struct cell_look {
    uint8_t ch;
    uint8_t color;
};

// Bit 7 hides the overlay, as do modes whose low two bits are 0 or 3.
constexpr bool overlay_shown(int overlay_mode) {
    return !(overlay_mode & 128) && (overlay_mode & 3) != 0 && (overlay_mode & 3) != 3;
}

// Bit 1: a static overlay, fixed to the window; otherwise it scrolls with
// the board.
constexpr int overlay_position(int overlay_mode, int board_offset, int window_column,
                               int window_row, int board_width) {
    return (overlay_mode & 2) ? window_row * board_width + window_column : board_offset;
}

// What one window cell shows, given the board cell's own look and the
// overlay's character and colour at the overlay position.
constexpr cell_look overlay_choice(int overlay_mode, cell_look board, cell_look overlay) {
    if (!overlay_shown(overlay_mode)) return board;
    if (overlay_mode & 64) return overlay;
    if (overlay.ch == 32) return board;
    if ((overlay.color & 0xF0) == 0)
        return {overlay.ch, static_cast<uint8_t>((board.color & 0xF0) | (overlay.color & 0x0F))};
    return overlay;
}

// What the window walk needs of a board.
struct board_view {
    const void *board;
    int width, height;
    int view_x, view_y;          // screen position of the window
    int view_width, view_height; // window size in cells
    int overlay_mode;
    const uint8_t *overlay_char_plane;  // width x height, may be null
    const uint8_t *overlay_color_plane; // width x height, may be null
    int (*cell_char)(const void *board, int offset);
    int (*cell_color)(const void *board, int offset);
    // When given, the characters and colours of count cells of a row from
    // offset on, the same as the two above give one by one.
    void (*row_looks)(const void *board, int offset, int count, uint8_t *chars, uint8_t *colors) = nullptr;
};

void draw_board_view_cell(const board_view &view, int screen_x, int screen_y, int board_x,
                          int board_y, int window_column, int window_row);
// Draws the whole window with (first_x, first_y) the board cell at its
// top-left corner.
void draw_board_view(const board_view &view, int first_x, int first_y);

} // namespace vtl
