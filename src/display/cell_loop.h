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

// Table is a nibble table: cell_bytes wide, put(out, bits) writes one glyph
// row. table_for(bg, fg) gives the table of a pair, built or kept from
// earlier; it must stay as it is until the next call. With a shown frame
// whose look still holds, only the cells that differ from what it holds
// (or that were drawn over) are drawn, and their rows marked.
template <typename Table, typename Lookup>
void draw_cells_from(const graphics_state_record &gs, uint8_t *frame, long pitch, Lookup &&table_for,
                     shown_frame *shown = nullptr) {
    const Table *table = nullptr;
    int last_bg = -1, last_fg = -1;
    const text_cell *cell = gs.cells;
    bool overdrawn = shown && shown->any_overdrawn;
    for (int row = 0; row < screen_rows; row++) {
        uint8_t *row_base = frame + row * glyph_height * pitch;
        for (int column = 0; column < screen_columns; column++, cell++) {
            if (shown) {
                int at = row * screen_columns + column;
                text_cell &was = shown->cells[at];
                bool over = overdrawn && shown->overdrawn[at];
                if (!over && std::memcmp(&was, cell, sizeof was) == 0) continue;
                was = *cell;
                if (over) shown->overdrawn[at] = 0;
                shown->rows_changed[row] = 1;
            }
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
    if (shown) shown->any_overdrawn = false;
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
