// The cell loop every back end and the screenshot share: each glyph row of a
// cell becomes two stores of a nibble-table entry, and the 16-entry table is
// rebuilt only when a cell's colours differ from the previous cell's.
#pragma once

#include <cstdint>
#include <cstring>

#include "display/graphics_state.h"

namespace vtl {

// Entry is what four glyph bits become in the frame (a 32-bit word of two
// 16-bit pixels, of four 8-bit pixels, or four 32-bit pixels). Build fills
// table[16] for a (bg, fg) pair. A cell is two entries wide.
template <typename Entry, typename Build>
void draw_cells_into(const graphics_state_record &gs, uint8_t *frame, long pitch, Build &&build) {
    Entry table[16];
    int last_bg = -1, last_fg = -1;
    constexpr long cell_bytes = 2 * static_cast<long>(sizeof(Entry));
    const text_cell *cell = gs.cells;
    for (int row = 0; row < screen_rows; row++) {
        uint8_t *row_base = frame + row * glyph_height * pitch;
        for (int column = 0; column < screen_columns; column++, cell++) {
            if (cell->bg != last_bg || cell->fg != last_fg) {
                build(table, cell->bg, cell->fg);
                last_bg = cell->bg;
                last_fg = cell->fg;
            }
            const uint8_t *glyph = gs.glyph_table[cell->char_index & (glyph_count - 1)];
            uint8_t *out = row_base + column * cell_bytes;
            for (int r = 0; r < glyph_height; r++, out += pitch) {
                std::memcpy(out, &table[glyph[r] >> 4], sizeof(Entry));
                std::memcpy(out + sizeof(Entry), &table[glyph[r] & 15], sizeof(Entry));
            }
        }
    }
}

} // namespace vtl
