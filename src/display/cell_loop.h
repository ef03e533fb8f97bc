// The cell loop every back end and the screenshot share: each glyph row of a
// cell becomes two stores of a nibble-table entry, and the 16-entry table is
// rebuilt only when a cell's colours differ from the previous cell's.
#pragma once

#include <bit>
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
            // Local copies: stores into the frame cannot then be taken to
            // change the glyph, so nothing is reloaded row by row.
            uint8_t rows[glyph_height];
            std::memcpy(rows, gs.glyph_table[cell->char_index & (glyph_count - 1)], glyph_height);
            uint8_t *out = row_base + column * cell_bytes;
#pragma GCC unroll 14
            for (int r = 0; r < glyph_height; r++, out += pitch) {
                if constexpr (sizeof(Entry) == 4 && std::endian::native == std::endian::little) {
                    // Both words in one store.
                    uint32_t left, right;
                    std::memcpy(&left, &table[rows[r] >> 4], 4);
                    std::memcpy(&right, &table[rows[r] & 15], 4);
                    uint64_t both = left | static_cast<uint64_t>(right) << 32;
                    std::memcpy(out, &both, 8);
                } else {
                    Entry pair[2] = {table[rows[r] >> 4], table[rows[r] & 15]};
                    std::memcpy(out, pair, sizeof pair);
                }
            }
        }
    }
}

} // namespace vtl
