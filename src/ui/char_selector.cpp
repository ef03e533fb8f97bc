// The character selector's window and loop. The grid draws the game glyphs
// themselves, in the interface colours, so the user sees what a world made
// of them.
#include "ui/char_selector.h"

#include "display/text_screen.h"
#include "input/event_pump.h"
#include "platform/platform.h"
#include "input/input_state.h"
#include "ui/screen_stack.h"
#include "ui/ui_draw.h"
#include "ui/window.h"

namespace vtl {

namespace {

// Lays out characters 0 to 255 as 8 rows of 32 and loops until one is chosen or the user leaves.
// Each pass draws the grid, presents it and then polls, so a changed selection shows on the next
// pass. Every way out of the loop ends in the same pops, which undo the pushed context and screen
// in reverse order.
constexpr int grid_x = 23, grid_y = 7;

void draw_grid(int current) {
    for (int n = 0; n < 256; n++)
        draw_cell(n, n == current ? 31 : 25, grid_x + n % 32, grid_y + n / 32, 0, ui_color_offset);
    draw_window(22, 6, 55, 15, 16, 31, 25, false, false);
    // The four markers sit on the frame, so they must follow draw_window. For character 65 they
    // point at column 24 and row 9.
    ui_cell(30, 27, grid_x + current % 32, 15);
    ui_cell(31, 27, grid_x + current % 32, 6);
    ui_cell(16, 27, 22, grid_y + current / 32);
    ui_cell(17, 27, 55, grid_y + current / 32);
    draw_number(current, 31, 53, 16, 3, false, 10);
}

} // namespace

int select_character(int start) {
    push_screen();
    push_context(dialog_context());
    draw_window(20, 5, 57, 16, 31, 16, 25, true, true);
    draw_text_ui(" Select a character ", 22, 5, 31, false);
    int c = start & 255;
    int result;
    for (;;) {
        draw_grid(c);
        present_screen();
        update_events_paced();
        int key = read_key(1);
        int button = get_mouse_button();
        int cx = get_pointer_cell_x(), cy = get_pointer_cell_y();
        if (button && cx >= grid_x && cx < grid_x + 32 && cy >= grid_y && cy < grid_y + 8) {
            int n = (cy - grid_y) * 32 + (cx - grid_x);
            // Held down, the button repeats: only a fresh click chooses.
            if (n == c && input_state.button_repeat_stage != 2) {
                result = c;
                break;
            }
            c = n;
            continue;
        }
        if (key == key_return || key == key_space) {
            result = shift_held(1) ? -247 : c;
            break;
        }
        if (key == key_escape) {
            // Zero has no negative, so leaving on character 0 needs a value of its own.
            result = c ? -c : -256;
            break;
        }
        switch (key) {
        // Adding 256 first keeps the remainder from going negative: 5 moves to 229, the same
        // column in the bottom row.
        case key_up: c = (c + 256 - 32) % 256; break;
        case key_down: c = (c + 32) % 256; break;
        case key_right: c = (c + 1) % 256; break;
        case key_left: c = (c + 255) % 256; break;
        case key_home: c = 0; break;
        case key_end: c = 255; break;
        default:
            if (key && read_key(2) >= 32 && read_key(2) <= 255) c = read_key(2);
            break;
        }
    }
    pop_context();
    pop_screen();
    return result;
}

} // namespace vtl
