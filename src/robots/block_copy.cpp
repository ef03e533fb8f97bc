// Block copies between the board, its overlay and the virtual layer. The
// board to board copy carries robots, scrolls and sensors along as new
// records; the others move characters and colours only.
#include "robots/block_copy.h"

#include <cstdint>
#include <vector>

#include "engine/placing.h"
#include "robots/board_ops.h"
#include "robots/robot_copy.h"
#include "things/things.h"
#include "world/board_slots.h"
#include "world/cells.h"
#include "world/image_section.h"
#include "world/robot_names.h"
#include "world/world.h"

namespace vtl {

namespace {

bool is_robot_id(int id) { return id == thing_robot || id == thing_pushable_robot; }
bool is_scroll_id(int id) { return id == thing_scroll || id == thing_sign; }
bool has_record(int id) { return is_robot_id(id) || is_scroll_id(id) || id == thing_sensor; }

struct block_cell {
    uint8_t id, color, param, under_id, under_color, under_param;
    bool player;
    bool skip; // the destination holds the player
};

void delete_records_at(board &b, int at, bool under_too) {
    int id = b.id_plane[at], p = b.param_plane[at];
    if (is_robot_id(id)) {
        if (p >= 1) robot_clear(b, p);
    } else if (is_scroll_id(id)) {
        scroll_delete(b, p);
    } else if (id == thing_sensor) {
        sensor_delete(b, p);
    }
    if (under_too && b.under_id_plane[at] == thing_sensor) sensor_delete(b, b.under_param_plane[at]);
}

// Reads the source cell, duplicating what it names. The top a cell will
// show is kept in id/param/colour: a player's under layer comes up, and a
// record that could not be copied leaves the under layer as the top. An
// under layer naming a record (only a sensor under the player has one) is
// emptied, so that no two cells name the same record.
block_cell read_cell(board &b, int from, int x2, int y2, bool skip) {
    block_cell c{b.id_plane[from], b.color_plane[from], b.param_plane[from], b.under_id_plane[from],
                 b.under_color_plane[from], b.under_param_plane[from], false, skip};
    if (skip) return c;
    if (c.id == thing_player) {
        c.player = true;
        c.id = c.under_id, c.color = c.under_color, c.param = c.under_param;
    }
    if (has_record(c.id)) {
        int n = copy_record(b, c.id, c.param, x2, y2);
        if (n > 0) {
            c.param = static_cast<uint8_t>(n);
        } else if (c.player || has_record(c.under_id)) {
            c.id = thing_space, c.color = 7, c.param = 0;
        } else {
            c.id = c.under_id, c.color = c.under_color, c.param = c.under_param;
        }
    }
    if (has_record(c.under_id) || c.under_id == thing_player)
        c.under_id = thing_space, c.under_color = 7, c.under_param = 0;
    return c;
}

void board_to_board(board &b, int x, int y, int width, int height, int x2, int y2) {
    std::vector<block_cell> cells;
    cells.reserve(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; row++)
        for (int column = 0; column < width; column++) {
            int to = (y2 + row) * b.width + x2 + column;
            cells.push_back(read_cell(b, (y + row) * b.width + x + column, x2 + column, y2 + row,
                                      b.id_plane[to] == thing_player));
        }
    size_t i = 0;
    for (int row = 0; row < height; row++)
        for (int column = 0; column < width; column++) {
            const block_cell &c = cells[i++];
            int to = (y2 + row) * b.width + x2 + column;
            if (c.skip) continue;
            delete_records_at(b, to, !c.player);
            b.id_plane[to] = c.id;
            b.color_plane[to] = c.color;
            b.param_plane[to] = c.param;
            if (c.player) continue; // only the top: the destination keeps its under layer
            b.under_id_plane[to] = c.under_id;
            b.under_color_plane[to] = c.under_color;
            b.under_param_plane[to] = c.under_param;
        }
}

// Characters onto the board as CustomBlocks; spaces are holes. A cell
// holding the player is left, and a robot, scroll or sensor written over
// goes with its record.
void grid_to_board(world &w, const char_grid &g, int x, int y, int width, int height, int x2, int y2) {
    for (int row = 0; row < height; row++)
        for (int column = 0; column < width; column++) {
            size_t from = static_cast<size_t>(y + row) * g.width + x + column;
            if (g.chars[from] == 32) continue;
            put_at(w, thing_custom_block, g.colors[from], g.chars[from], x2 + column, y2 + row);
        }
}

void board_to_grid(world &w, board &b, const char_grid &g, int x, int y, int width, int height, int x2,
                   int y2) {
    for (int row = 0; row < height; row++)
        for (int column = 0; column < width; column++) {
            int from = (y + row) * b.width + x + column;
            uint8_t ch = cell_char(w, b, from);
            if (ch == 32) continue;
            size_t to = static_cast<size_t>(y2 + row) * g.width + x2 + column;
            g.chars[to] = ch;
            g.colors[to] = cell_color(w, b, from);
        }
}

// With spaces included the block goes through a copy, so that overlapping
// blocks of one grid copy as they stood.
void grid_to_grid(const char_grid &s, const char_grid &d, int x, int y, int width, int height, int x2,
                  int y2, bool spaces) {
    std::vector<uint8_t> block(static_cast<size_t>(width) * height * 2);
    for (int row = 0; row < height; row++)
        for (int column = 0; column < width; column++) {
            size_t from = static_cast<size_t>(y + row) * s.width + x + column;
            size_t k = (static_cast<size_t>(row) * width + column) * 2;
            block[k] = s.chars[from];
            block[k + 1] = s.colors[from];
        }
    for (int row = 0; row < height; row++)
        for (int column = 0; column < width; column++) {
            size_t k = (static_cast<size_t>(row) * width + column) * 2;
            if (!spaces && block[k] == 32) continue;
            size_t to = static_cast<size_t>(y2 + row) * d.width + x2 + column;
            d.chars[to] = block[k];
            d.colors[to] = block[k + 1];
        }
}

// Which (source, destination) pairs each command copies.
struct combination {
    bool board_command;
    int source, destination;
};
constexpr combination combinations[] = {
    {true, area_board, area_board},     {true, area_vlayer, area_board},
    {true, area_board, area_overlay},   {true, area_board, area_vlayer},
    {false, area_overlay, area_board},  {false, area_vlayer, area_overlay},
    {false, area_overlay, area_vlayer}, {false, area_vlayer, area_vlayer},
    {false, area_overlay, area_overlay},
};
static_assert(sizeof combinations / sizeof combinations[0] == 9);

bool defined(bool board_command, int source, int destination) {
    for (const combination &c : combinations)
        if (c.board_command == board_command && c.source == source && c.destination == destination) return true;
    return false;
}

} // namespace

void block_area_size(world &w, int area, int &width, int &height) {
    width = height = 0;
    if (area == area_vlayer) {
        char_grid g = vlayer_grid(w);
        width = g.width, height = g.height;
    } else if (w.active_board) {
        width = w.active_board->width, height = w.active_board->height;
    }
}

bool copy_block(world &w, int source, int destination, int x, int y, int width, int height, int x2,
                int y2, bool board_command) {
    board *b = w.active_board;
    if (!b || !defined(board_command, source, destination) || width <= 0 || height <= 0) return false;
    if (source == area_overlay && destination == area_overlay && !overlay_grid(*b).chars) return false;
    if (source == area_overlay && destination == area_board && !overlay_grid(*b).chars) return false;
    if (source == area_board && destination == area_board) {
        board_to_board(*b, x, y, width, height, x2, y2);
        return true;
    }
    if (source == area_overlay || destination == area_overlay) ensure_overlay(*b);
    char_grid overlay = overlay_grid(*b), vlayer = vlayer_grid(w);
    const char_grid &from = source == area_overlay ? overlay : vlayer;
    const char_grid &to = destination == area_overlay ? overlay : vlayer;
    if (destination == area_board) {
        if (!from.chars) return false;
        grid_to_board(w, from, x, y, width, height, x2, y2);
        return true;
    }
    if (!to.chars) return false;
    if (source == area_board) {
        board_to_grid(w, *b, to, x, y, width, height, x2, y2);
        return false;
    }
    if (!from.chars) return false;
    grid_to_grid(from, to, x, y, width, height, x2, y2, source == destination);
    return false;
}

} // namespace vtl
