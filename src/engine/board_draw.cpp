// The board record's side of the window walk: its planes, its window and
// the engine's cell appearance.
#include "engine/board_draw.h"

#include "display/board_window.h"
#include "world/cells.h"
#include "world/world.h"

namespace vtl {

namespace {

// Adapts a world and one of its boards to the generic window drawer. Each entry point pairs the
// two pointers in a local record, and view_of wraps that record into a board_view carrying the
// window geometry, the overlay planes and three callbacks. The callbacks get the record back as an
// untyped pointer and cast it to reach the engine's cell appearance. The view holds the address of
// that local record, so it must not be kept after the draw call returns.
struct world_and_board {
    const world *w;
    const board *b;
};

int look_char(const void *source, int offset) {
    const auto *s = static_cast<const world_and_board *>(source);
    return cell_char(*s->w, *s->b, offset);
}

int look_color(const void *source, int offset) {
    const auto *s = static_cast<const world_and_board *>(source);
    return cell_color(*s->w, *s->b, offset);
}

void look_row(const void *source, int offset, int count, uint8_t *chars, uint8_t *colors) {
    const auto *s = static_cast<const world_and_board *>(source);
    cell_looks(*s->w, *s->b, offset, count, chars, colors);
}

board_view view_of(const world_and_board &source) {
    const board &b = *source.b;
    size_t cells = static_cast<size_t>(b.width) * static_cast<size_t>(b.height);
    // Both overlay planes must cover the whole board or neither is handed over: a 100 by 25 board
    // needs 2500 entries in each, and if one is shorter both pointers are null.
    bool overlay = b.overlay_char_plane.size() >= cells && b.overlay_color_plane.size() >= cells;
    return {&source,      b.width,         b.height,
            b.view_x,     b.view_y,        b.view_width,
            b.view_height, b.overlay_mode, overlay ? b.overlay_char_plane.data() : nullptr,
            overlay ? b.overlay_color_plane.data() : nullptr, look_char, look_color, look_row};
}

} // namespace

void draw_board_window(const world &w, const board &b, int first_x, int first_y) {
    world_and_board source{&w, &b};
    draw_board_view(view_of(source), first_x, first_y);
}

void draw_board_cell(const world &w, const board &b, int screen_x, int screen_y, int board_x,
                     int board_y, int window_column, int window_row) {
    world_and_board source{&w, &b};
    draw_board_view_cell(view_of(source), screen_x, screen_y, board_x, board_y, window_column,
                         window_row);
}

} // namespace vtl
