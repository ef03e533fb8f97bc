// What the back ends' reference tests share: a started back end on the dummy
// driver, random screens of runs of colours, colour, cursor and pointer
// changes, and the few-changes frame sequence both back ends must show
// exactly as a reference worked out pixel by pixel.
#pragma once

#include <algorithm>
#include <cstring>

#include "display/charset.h"
#include "display/screen_mode.h"
#include "display/text_screen.h"
#include "display/video.h"
#include "display_support.h"
#include "input/input_state.h"
#include "platform/config.h"

namespace vtl::test {

// The output palette entry a 2-bit value of a cell selects in modes 1..3.
inline int enhanced(int mode, int bg, int fg, int v) {
    int b = bg & 15, f = fg & 15;
    if (mode == 3) return (b * 16 + f + (v == 1 ? 2 : v == 2 ? 1 : v)) & 255;
    int left = v & 2 ? f : b, right = v & 1 ? f : b;
    return left * 16 + right;
}

struct pointer_rect {
    bool shown;
    int x, y, w, h;
};

class reference_fixture : public display_fixture {
protected:
    // Starts the named back end; adjust changes the settings first.
    template <typename Adjust>
    void start(const char *output, Adjust &&adjust) {
        config_record config;
        config_defaults(config);
        config.automation.headless = 1;
        static bool started = platform_init(config) != 0;
        ASSERT_TRUE(started);
        std::strcpy(config.video_output, output);
        adjust(config);
        ASSERT_TRUE(start_video(config));
        fade_in_instant();
    }
    void TearDown() override {
        stop_video();
        display_fixture::TearDown();
    }
    uint32_t next() { return seed = seed * 1664525u + 1013904223u, seed >> 8; }

    // Runs of equal colours of random length, as boards and dialogs have, now
    // and then a colour or glyph number beyond the usual range.
    void random_screen() {
        for (auto &g : gs.glyph_table)
            for (auto &row : g) row = static_cast<uint8_t>(next());
        int bg = 0, fg = 0, run = 0;
        for (auto &c : gs.cells) {
            if (run-- <= 0) {
                run = static_cast<int>(next() % 40);
                bool hostile = next() % 16 == 0;
                bg = static_cast<int>(next() % (hostile ? 256 : 32));
                fg = static_cast<int>(next() % (hostile ? 256 : 32));
            }
            auto glyph = static_cast<uint16_t>(next() % 8 == 0 ? next() : next() % glyph_count);
            c = {glyph, static_cast<uint8_t>(bg), static_cast<uint8_t>(fg)};
        }
    }
    void random_colours() {
        for (int i = 0, n = static_cast<int>(next() % 40); i < n; i++)
            set_color_rgb(static_cast<int>(next() % 256), static_cast<int>(next() % 64),
                          static_cast<int>(next() % 64), static_cast<int>(next() % 64));
        if (next() % 3 == 0) set_intensity(static_cast<int>(next() % 32), static_cast<int>(next() % 101));
        refresh_palette();
    }
    // The cursor somewhere on the screen in a random shape, and now and then
    // the pointer: a rectangle of its size at a multiple of that size.
    pointer_rect random_cursor_and_pointer() {
        set_cursor_shape(static_cast<int>(next() % 3));
        gs.cursor_blink_on = static_cast<int>(next() % 4 != 0);
        place_cursor(static_cast<int>(next() % screen_columns), static_cast<int>(next() % screen_rows));
        pointer_rect p{next() % 2 == 0, 0, 0, 0, 0};
        if (!p.shown) {
            hide_pointer();
            return p;
        }
        const int sizes[][2] = {{8, 14}, {4, 7}, {16, 28}, {12, 1}, {640, 350}, {6, 5}};
        const int *size = sizes[next() % 6];
        set_pointer_size(size[0], size[1]);
        show_pointer();
        p.x = static_cast<int>(next() % frame_width) / size[0] * size[0];
        p.y = static_cast<int>(next() % frame_height) / size[1] * size[1];
        set_pointer_x(p.x);
        set_pointer_y(p.y);
        p.w = std::min(size[0], frame_width - p.x);
        p.h = std::min(size[1], frame_height - p.y);
        return p;
    }
    // One frame's change of those the few-changes sequence makes: runs of
    // cells, a seventh of them scattered, glyph rows through the character
    // set and straight in the table, colours, the mode, the fade.
    void few_changes(uint32_t pick) {
        switch (pick % 6) {
        case 0: // a run of cells along a row
            for (int i = static_cast<int>(next() % screen_cells), n = static_cast<int>(next() % 12); n > 0 && i < screen_cells; n--, i++)
                gs.cells[i].char_index = static_cast<uint16_t>(next() % glyph_count);
            break;
        case 1: // scattered cells, a seventh of the screen, colours too
            for (int n = 0; n < screen_cells / 7; n++) {
                text_cell &c = gs.cells[next() % screen_cells];
                c.fg = static_cast<uint8_t>(next() % 32);
                if (n % 3 == 0) c.bg = static_cast<uint8_t>(next() % 32);
            }
            break;
        case 2: // a glyph row through the character set, a glyph in the table itself
            set_glyph_row(gs.cells[next() % screen_cells].char_index % 256, static_cast<int>(next() % glyph_height),
                          static_cast<uint8_t>(next()));
            gs.glyph_table[gs.cells[next() % screen_cells].char_index % glyph_count][next() % glyph_height] ^= 0x18;
            break;
        case 3: random_colours(); break;
        case 4:
            select_screen_mode(static_cast<int>(next() % 4));
            refresh_palette();
            break;
        default: // the last cell, and a fade out or in now and then
            gs.cells[screen_cells - 1].char_index ^= 1;
            if (next() % 2) fade_out_instant();
            else fade_in_instant();
            break;
        }
    }
    graphics_state_record &gs = graphics_state;
    uint32_t seed = 2026;
};

} // namespace vtl::test
