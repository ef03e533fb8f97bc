// Shared set-up for tests that drive the modal loops: a headless platform
// on the virtual clock, input scripted through the real event queue, a fresh
// text screen, and a record of every presented screen.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <array>
#include <string>
#include <vector>

#include "display/display_startup.h"
#include "display/graphics_state.h"
#include "display/palette.h"
#include "platform/config.h"
#include "input/event_pump.h"
#include "platform/platform.h"
#include "program/script.h"
#include "input/input_state.h"
#include "ui/line_editor.h"
#include "ui/screen_stack.h"

namespace vtl::test {

// Thrown when a loop polls after its script ran out: the loop did not end
// where the test expected.
struct script_over {};

struct presented_frame {
    std::array<text_cell, screen_cells> cells;
    int cursor_shape, cursor_x, cursor_y;
    int context;
    int faded;
};

inline std::vector<presented_frame> frames;

inline void record_frame(graphics_state_record &gs) {
    presented_frame f;
    std::copy(gs.cells, gs.cells + screen_cells, f.cells.begin());
    f.cursor_shape = gs.cursor_shape;
    f.cursor_x = gs.cursor_x;
    f.cursor_y = gs.cursor_y;
    f.context = current_context();
    f.faded = gs.faded;
    frames.push_back(f);
}

// Starts a script; the next polls play it. A loop that ended on a tap never
// saw its release, so keys still held from an earlier script are let go first.
inline void play(const std::string &text) {
    input_state.key_down.fill(0);
    input_state.repeat_key = 0;
    input_state.repeat_text = 0;
    input_state.held_count = 0;
    input_state.buttons_down = 0;
    input_state.button_repeat_stage = 0;
    std::vector<script_op> ops;
    std::string message;
    ASSERT_TRUE(script_parse("test", text, ops, message)) << message;
    script_start(std::move(ops));
}

class ui_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        config_defaults(config);
        config.automation.headless = 1;
        platform_init(config);
        install_platform_input_services({});
        input_reset();
        reset_graphics_state();
        restore_protected_colors();
        set_all_intensities(100);
        graphics_state.render.flip_frame = record_frame;
        reset_screen_stack();
        line_editor_reset();
        line_editor_use_config(nullptr);
        frames.clear();
        script_set_end_action([] { throw script_over{}; });
    }
    void TearDown() override {
        script_stop();
        script_set_end_action(nullptr);
        SDL_Quit();
        reset_graphics_state();
        frames.clear();
    }
    void script(const std::string &text) { play(text); }
    config_record config;
};

// The characters of a row as text (glyphs of either set), from x for n cells.
inline std::string row_text(const text_cell *cells, int y, int x = 0, int n = 80) {
    std::string s;
    for (int i = x; i < x + n && i < 80; i++) s += static_cast<char>(cells[y * 80 + i].char_index & 255);
    return s;
}
inline std::string row_text(int y, int x = 0, int n = 80) {
    return row_text(graphics_state.cells, y, x, n);
}
inline std::string row_text(const presented_frame &f, int y, int x = 0, int n = 80) {
    return row_text(f.cells.data(), y, x, n);
}

// The interface colour byte of a cell (the protected offset taken off).
inline int ui_color(const text_cell *cells, int x, int y) {
    const text_cell &c = cells[y * 80 + x];
    return ((c.bg - 16) << 4) | ((c.fg - 16) & 15);
}
inline int ui_color(const presented_frame &f, int x, int y) { return ui_color(f.cells.data(), x, y); }
inline int ui_color(int x, int y) { return ui_color(graphics_state.cells, x, y); }

inline const presented_frame &last_frame() { return frames.back(); }

} // namespace vtl::test
