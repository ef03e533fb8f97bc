// Image sections: a rectangle of board cells (both layers, with the robots
// standing in them) or of character-and-colour pairs, kept in a file of its
// own so that robots can save parts of the world and paste them elsewhere.
// Reading is split in two: a section is first parsed and checked whole,
// then applied, so that a damaged file changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/byte_io.h"

namespace vtl {

struct world;
struct board;
struct robot;

// What a section is cut from (saving) or pasted into (loading; the board as
// displayed is a source only).
enum vtm_area : int {
    vtm_board = 0,
    vtm_overlay = 1,
    vtm_vlayer = 2,
    vtm_displayed = 3,
};

constexpr int vtm_header_size = 16;
constexpr int vtm_board_cell_bytes = 6; // id, parameter, colour, under id, under parameter, under colour
constexpr int vtm_pair_bytes = 2;       // character, colour
// Far above any section of a real board; keeps a hostile file from making
// us hold more than a board could.
constexpr size_t vtm_file_limit = size_t(128) << 20;

struct vtm_section {
    int width = 0, height = 0;
    bool pairs = false;      // character-and-colour storage
    bool saved_form = false; // robot records as saved games hold them
    std::vector<uint8_t> cells; // width x height cells, row by row
    std::vector<robot *> robots; // owned, in the file's order
};

enum vtm_status {
    vtm_ok = 0,
    vtm_unknown = -1, // not an image section
    vtm_damaged = -2, // cut short, an id beyond the catalogue, a broken robot record
};

// The bytes of a section cut from the active board, its overlay (switched on
// first when absent) or the virtual layer at (x, y), width x height cells
// cut to what the area holds. False when (x, y) lies outside the area or
// there is no such area.
bool vtm_encode(world &w, int x, int y, int width, int height, int source, bool saved_form,
                byte_writer &out);
// Writes vtm_encode's bytes to path through the atomic writer: a write_status,
// or write_failed when nothing could be cut.
int vtm_save(world &w, const char *path, int x, int y, int width, int height, int source,
             int saved_form);

// Parses and checks a whole section; on failure nothing is kept.
int vtm_parse(const uint8_t *data, size_t size, vtm_section &out);
void vtm_section_free(vtm_section &s);
// Pastes a parsed section with its corner at (x, y) of the destination, cut
// at the destination's right and bottom edges; the section's robots are
// taken (placed with new numbers or freed) and its list is emptied. A corner
// outside the destination pastes nothing.
void vtm_apply(world &w, vtm_section &s, int x, int y, int destination);
// 0 (also for a file that cannot be opened: nothing happens), or
// vtm_unknown / vtm_damaged, which change nothing.
int vtm_load(world &w, const char *path, int x, int y, int destination);

// A grid of characters and colours: the overlay of a board or the virtual
// layer, with the rows the planes really hold (null planes: none).
struct char_grid {
    uint8_t *chars = nullptr, *colors = nullptr;
    int width = 0, height = 0;
};
char_grid overlay_grid(board &b); // empty when the board has no overlay planes
char_grid vlayer_grid(world &w);

// The board's overlay mode with its planes made (characters 32, colour 7)
// or dropped to match.
void set_overlay_mode(board &b, int mode);
// The overlay planes exist and cover the board; makes them (mode 3) when
// the board has none.
void ensure_overlay(board &b);

} // namespace vtl
