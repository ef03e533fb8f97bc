// The cell loop every back end and the screenshot share: each glyph row of a
// cell becomes two nibble-table entries stored side by side, and a cell looks
// up its 16-entry table only when its colours differ from the previous cell's.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
    long pitch;
    Lookup &table_for;
    const Table *table = nullptr;
    int last_colours = -1;

    // out: the cell's top-left in the frame.
    void paint(const text_cell &cell, uint8_t *out) {
        int colours = cell.bg << 8 | cell.fg;
        if (colours != last_colours) {
            table = table_for(cell.bg, cell.fg);
            last_colours = colours;
        }
        const uint8_t *rows = gs.glyph_table[cell.char_index & (glyph_count - 1)];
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

// Which of eight cells differ from eight others, as bits (the first cell
// lowest): four compares of two cells at a time with SSE2, cell by cell
// elsewhere.
inline unsigned changed_of_eight(const text_cell *now, const text_cell *was) {
    static_assert(sizeof(text_cell) == 4);
#ifdef __SSE2__
    __m128i n0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(now));
    __m128i n1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(now + 4));
    __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(was));
    __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(was + 4));
    unsigned equal = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(n0, w0)))) |
                     static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(n1, w1)))) << 4;
    return ~equal & 0xFF;
#else
    uint64_t n[4], w[4];
    std::memcpy(n, now, sizeof n);
    std::memcpy(w, was, sizeof w);
    if (((n[0] ^ w[0]) | (n[1] ^ w[1]) | (n[2] ^ w[2]) | (n[3] ^ w[3])) == 0) return 0;
    unsigned changed = 0;
    for (int j = 0; j < 8; j++) changed |= static_cast<unsigned>(std::memcmp(&now[j], &was[j], sizeof *now) != 0) << j;
    return changed;
#endif
}

// The same, drawing only the cells that differ from what the shown frame
// holds or that were drawn over, and marking them.
template <typename Table, typename Lookup>
void draw_changed_cells_from(const graphics_state_record &gs, uint8_t *frame, long pitch, Lookup &&table_for,
                             shown_frame &shown) {
    static_assert(sizeof(text_cell) == 4 && screen_columns % 2 == 0);
    cell_painter<Table, Lookup> painter{gs, pitch, table_for};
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
    for (int at = 0, row = 0, column = 0; at < screen_cells; at += 8, column += 8) {
        if (column == screen_columns) {
            column = 0;
            row++;
        }
        uint64_t over = 0;
        if (overdrawn) std::memcpy(&over, &shown.overdrawn[at], sizeof over);
        unsigned changed = changed_of_eight(&gs.cells[at], &shown.cells[at]);
        if ((changed | over) == 0) continue;
        if (over)
            for (int j = 0; j < 8; j++) changed |= static_cast<unsigned>(shown.overdrawn[at + j] != 0) << j;
        shown.changed[row][column >> 6] |= static_cast<uint64_t>(changed) << (column & 63);
        uint8_t *out = frame + row * glyph_height * pitch + column * Table::cell_bytes;
        for (; changed; changed &= changed - 1) {
            int j = std::countr_zero(changed);
            shown.cells[at + j] = gs.cells[at + j];
            if (over) shown.overdrawn[at + j] = 0;
            painter.paint(gs.cells[at + j], out + j * Table::cell_bytes);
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
