// The screens the present benchmarks draw, shared with the counted program
// that runs under the emulator: a busy screen, and the cells a frame changes.
#pragma once

#include <cstdint>

#include "display/graphics_state.h"

namespace vtl_bench {

// A busy screen: every cell a different glyph, colours changing every few
// cells as on a board full of things.
inline void fill_busy_screen(vtl::graphics_state_record &gs) {
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int g = 0; g < 512; g++)
        for (int r = 0; r < 14; r++) gs.glyph_table[g][r] = static_cast<uint8_t>(next());
    int bg = 0, fg = 7;
    for (int i = 0; i < vtl::screen_cells; i++) {
        if (next() % 4 == 0) {
            bg = static_cast<int>(next() % 16);
            fg = static_cast<int>(next() % 16);
        }
        gs.cells[i] = {static_cast<uint16_t>(next() % 256), static_cast<uint8_t>(bg), static_cast<uint8_t>(fg)};
    }
}

// One frame's changes: every cell when one_in is 1, otherwise a cell in
// one_in on average at places the seed picks, different each frame.
inline void change_cells(vtl::graphics_state_record &gs, int one_in, uint32_t &seed) {
    if (one_in == 1) {
        for (int i = 0; i < vtl::screen_cells; i++) gs.cells[i].char_index ^= 1;
        return;
    }
    for (int n = 0; n < vtl::screen_cells / one_in; n++) {
        seed = seed * 1103515245u + 12345u;
        gs.cells[(seed >> 8) % vtl::screen_cells].char_index ^= 1;
    }
}

} // namespace vtl_bench
