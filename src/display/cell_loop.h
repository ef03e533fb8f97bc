// The cell loop every back end and the screenshot share: each glyph row of a
// cell becomes two nibble-table entries stored side by side, and a cell looks
// up its 16-entry table only when its colours differ from the previous cell's.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "display/graphics_state.h"
#include "display/shown_frame.h"

namespace vtl {

// Entry is what four glyph bits become in the frame (a 32-bit word of two
// 16-bit pixels, of four 8-bit pixels, or four 32-bit pixels).
template <typename Entry>
struct nibble_table {
    Entry entry[16];
    static constexpr long cell_bytes = 2 * static_cast<long>(sizeof(Entry));
    void put(uint8_t *out, unsigned bits) const {
        Entry pair[2] = {entry[bits >> 4], entry[bits & 15]};
        std::memcpy(out, pair, sizeof pair);
    }
};

// Nibble tables can be kept from frame to frame, one per colour pair: a
// screen shows few pairs and they seldom change. Mode 0 tells 32 colours
// apart, the enhanced modes the low nibbles only, so a pair has one of 1024
// places.
constexpr int colour_pairs = 32 * 32;
inline int colour_pair_index(int mode, int bg, int fg) {
    return mode == 0 ? (bg & 31) * 32 + (fg & 31) : (bg & 15) * 16 + (fg & 15);
}

// One cell's glyph rows through its colours' table (looked up only when
// the colours differ from the last cell drawn).
template <typename Table, typename Lookup>
struct cell_painter {
    const graphics_state_record &gs;
    uint8_t *frame;
    long pitch;
    Lookup &table_for;
    const Table *table = nullptr;
    int last_bg = -1, last_fg = -1;

    void paint(const text_cell &cell, int row, int column) {
        if (cell.bg != last_bg || cell.fg != last_fg) {
            table = table_for(cell.bg, cell.fg);
            last_bg = cell.bg;
            last_fg = cell.fg;
        }
        const uint8_t *rows = gs.glyph_table[cell.char_index & (glyph_count - 1)];
        uint8_t *out = frame + row * glyph_height * pitch + column * Table::cell_bytes;
#pragma GCC unroll 14
        for (int r = 0; r < glyph_height; r++, out += pitch) table->put(out, rows[r]);
    }
};

// Table is a nibble table: cell_bytes wide, put(out, bits) writes one glyph
// row. table_for(bg, fg) gives the table of a pair, built or kept from
// earlier; it must stay as it is until the next call.
template <typename Table, typename Lookup>
void draw_cells_from(const graphics_state_record &gs, uint8_t *frame, long pitch, Lookup &&table_for) {
    // The painter's steps with the cell's place stepped rather than worked
    // out: this loop draws every frame whose look changed.
    const Table *table = nullptr;
    int last_bg = -1, last_fg = -1;
    const text_cell *cell = gs.cells;
    for (int row = 0; row < screen_rows; row++) {
        uint8_t *row_base = frame + row * glyph_height * pitch;
        for (int column = 0; column < screen_columns; column++, cell++) {
            if (cell->bg != last_bg || cell->fg != last_fg) {
                table = table_for(cell->bg, cell->fg);
                last_bg = cell->bg;
                last_fg = cell->fg;
            }
            const uint8_t *rows = gs.glyph_table[cell->char_index & (glyph_count - 1)];
            uint8_t *out = row_base + column * Table::cell_bytes;
#pragma GCC unroll 14
            for (int r = 0; r < glyph_height; r++, out += pitch) table->put(out, rows[r]);
        }
    }
}

// The same, drawing only the cells that differ from what the shown frame
// holds or that were drawn over, and marking them.
template <typename Table, typename Lookup>
void draw_changed_cells_from(const graphics_state_record &gs, uint8_t *frame, long pitch, Lookup &&table_for,
                             shown_frame &shown) {
    static_assert(sizeof(text_cell) == 4 && screen_columns % 2 == 0);
    cell_painter<Table, Lookup> painter{gs, frame, pitch, table_for};
    bool overdrawn = shown.any_overdrawn;
    if (!overdrawn) {
        // Where nearly everything changed, the plain loop without the
        // comparisons draws it at no more than a full frame's cost.
        int changed = 0;
        constexpr int sample = 2 * screen_columns;
        for (int i = 0; i < sample; i += 2) {
            uint64_t now, was;
            std::memcpy(&now, &gs.cells[i], sizeof now);
            std::memcpy(&was, &shown.cells[i], sizeof was);
            changed += now != was;
        }
        if (changed > sample / 2 * 3 / 4) {
            draw_cells_from<Table>(gs, frame, pitch, table_for);
            std::memcpy(shown.cells, gs.cells, sizeof shown.cells);
            for (auto &row : shown.changed) {
                row[0] = ~uint64_t{0};
                row[1] = (uint64_t{1} << (screen_columns - 64)) - 1;
            }
            return;
        }
    }
    // Eight cells at a time (never across a row): a seventh of the cells
    // changing at random leaves about a third of the groups alone.
    static_assert(screen_columns % 8 == 0);
    for (int at = 0; at < screen_cells; at += 8) {
        uint64_t now[4], was[4], over = 0;
        std::memcpy(now, &gs.cells[at], sizeof now);
        std::memcpy(was, &shown.cells[at], sizeof was);
        if (overdrawn) std::memcpy(&over, &shown.overdrawn[at], sizeof over);
        if (((now[0] ^ was[0]) | (now[1] ^ was[1]) | (now[2] ^ was[2]) | (now[3] ^ was[3]) | over) == 0) continue;
        int row = at / screen_columns, column = at % screen_columns;
        for (int i = 0; i < 8; i++) {
            if (now[i >> 1] == was[i >> 1] && !over) {
                i++; // the pair is as it was
                continue;
            }
            const text_cell &cell = gs.cells[at + i];
            bool drawn_over = over && shown.overdrawn[at + i];
            if (!drawn_over && std::memcmp(&shown.cells[at + i], &cell, sizeof cell) == 0) continue;
            shown.cells[at + i] = cell;
            shown.overdrawn[at + i] = 0;
            shown_mark(shown, row, column + i);
            painter.paint(cell, row, column + i);
        }
    }
    shown.any_overdrawn = false;
}

// The same loop with one table, rebuilt by build(entries, bg, fg) at every
// change of colours.
template <typename Entry, typename Build>
void draw_cells_into(const graphics_state_record &gs, uint8_t *frame, long pitch, Build &&build) {
    nibble_table<Entry> table;
    draw_cells_from<nibble_table<Entry>>(gs, frame, pitch,
                                         [&](int bg, int fg) -> const nibble_table<Entry> * {
                                             build(table.entry, bg, fg);
                                             return &table;
                                         });
}

} // namespace vtl
