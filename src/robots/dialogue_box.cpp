// The dialogue box's modal loop on the real event path: lines drawn around
// the current one, moved through by keys, wheel and clicks; Enter takes the
// choice under the markers, Escape closes without one.
#include "robots/dialogue_box.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "bytecode/bytecode.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "engine/scroll_frame.h"
#include "input/event_pump.h"
#include "input/input_state.h"
#include "platform/platform.h"
#include "robots/commands.h"
#include "robots/interpreter.h"
#include "ui/screen_stack.h"
#include "world/world.h"

namespace vtl {

namespace {

constexpr int step_limit = 100000;
// The current line stays on the middle row, with six rows on either side of it.
constexpr int first_row = 6, middle_row = 12, last_row = 18;
// Choices start two columns further right to leave room for their arrow, so they are two narrower
// and end at the same column.
constexpr int text_column = 8, text_width = 64, choice_width = 62;

// The smaller of the two sizes, so that a walk cannot run past the bytes really held.
int program_bytes(const robot &r) { return std::min(r.program_size, static_cast<int>(r.program.size())); }

int number_at(const robot &r, int position) { return command_number(r.program.data(), position); }

// These lines are stepped over without ending the section.
bool skipped(int number) { return number == box_hidden_choice || number == box_label; }

// One step from p: to the next shown line, or -1 when the section ends.
int step(const robot &r, int p, bool forward) {
    int size = program_bytes(r);
    int q = p;
    do {
        q = forward ? next_command(r.program.data(), size, q) : previous_command(r.program.data(), size, q);
        if (q == no_command || q >= size) return -1;
        int n = number_at(r, q);
        // is_box_line does not know the hidden number, so it is tested apart; otherwise a hidden
        // choice would cut off the lines behind it.
        if (!is_box_line(n) && n != box_hidden_choice) return -1;
    } while (skipped(number_at(r, q)));
    return q;
}

// Stops early at the end of the section and returns the last line reached, so the result is never
// -1; with n of 0 or less it is p itself.
int move_lines(const robot &r, int p, int n, bool forward) {
    n = std::min(n, step_limit);
    for (int i = 0; i < n; i++) {
        int q = step(r, p, forward);
        if (q < 0) break;
        p = q;
    }
    return p;
}

// Conditional choices whose counter is 0 are hidden while the box is open.
void mark_hidden_choices(world &w, robot &r, int position, int id, bool open) {
    int size = program_bytes(r);
    auto visit = [&](int p) {
        uint8_t &number = r.program[static_cast<size_t>(p) + 1];
        // The number is restored before anything else, so opening judges each choice afresh and
        // closing leaves none hidden.
        if (number == box_hidden_choice) number = box_if_choice;
        if (!open || number != box_if_choice) return;
        int a = command_argument(r.program.data(), size, p, 0);
        // The mark is written into the robot's program itself, which is how step and draw_line
        // come to see it.
        if (a && eval_param(w, r.program.data() + a, id) == 0) number = box_hidden_choice;
    };
    // Goes forward from position and then back from the command before it, so the whole program is
    // covered and position is visited once.
    for (int p = position; p != no_command && p < size; p = next_command(r.program.data(), size, p)) visit(p);
    for (int p = previous_command(r.program.data(), size, position); p != no_command;
         p = previous_command(r.program.data(), size, p))
        visit(p);
}

// The interpolated text of an argument of the line at p.
void line_text(world &w, const robot &r, int p, int index, int id, char *out) {
    out[0] = 0;
    const uint8_t *program = r.program.data();
    int a = command_argument(program, program_bytes(r), p, index);
    if (!a) return;
    if (!argument_is_string(program, a)) {
        // The cast makes the number signed: 0xFFFF prints as -1.
        std::snprintf(out, interp_size, "%d", static_cast<int16_t>(argument_raw(program, a)));
        return;
    }
    interpolate(w, argument_text(program, a), id, out);
}

// The cast is needed because isxdigit is undefined for negative values, which a plain char above
// 127 can have.
bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Characters of colour codes in a text, and its length without them.
void code_counts(const char *text, int &code_chars, int &shown) {
    // A marker with a hex digit after it counts 2, a lone one 1: "~fHi" gives 2 code characters
    // and 2 shown.
    code_chars = shown = 0;
    for (const char *p = text; *p; ++p) {
        if (*p == '@' || *p == '~') {
            if (is_hex(p[1])) {
                code_chars += 2;
                ++p;
            } else {
                code_chars += 1;
            }
            continue;
        }
        shown++;
    }
}

void draw_line(world &w, const robot &r, int p, int id, int row) {
    char text[interp_size];
    int base = w.scroll_color_base;
    switch (number_at(r, p)) {
    case box_text:
        line_text(w, r, p, 0, id, text);
        text[text_width] = 0;
        draw_text(text, text_column, row, base, true, 0, 0);
        break;
    case box_choice:
    case box_if_choice:
        // A conditional choice has its counter as argument 0, which moves label and text one place
        // up.
        line_text(w, r, p, number_at(r, p) == box_choice ? 1 : 2, id, text);
        text[choice_width] = 0;
        draw_coded_text(text, text_column + 2, row, base, 0, 0);
        draw_cell(16, w.scroll_color_arrow, text_column, row, 0, 0);
        break;
    case box_coded:
    case box_centred: {
        line_text(w, r, p, 0, id, text);
        int codes, shown;
        code_counts(text, codes, shown);
        // Codes take no cell on the screen, so the cut allows for them: with 4 code characters it
        // falls at 68 instead of 64. The minimum keeps the zero inside the buffer.
        text[std::min(text_width + codes, interp_size - 1)] = 0;
        // Counted again because the cut may have shortened the text, and centring needs what is
        // left: 10 shown characters start at column 35.
        code_counts(text, codes, shown);
        int column = number_at(r, p) == box_centred ? 40 - shown / 2 : text_column;
        draw_coded_text(text, column, row, base, 0, 0);
        break;
    }
    default: break;
    }
}

void draw_lines(world &w, const robot &r, int current, int id) {
    // All rows are blanked first, since those beyond either end of the section are not drawn
    // again.
    for (int row = first_row; row <= last_row; row++) fill_cells(text_width, text_column, row, 32, w.scroll_color_base, 0, 0);
    draw_line(w, r, current, id, middle_row);
    // Two walks outward from the current line, up and then down; each stops where the section
    // ends.
    for (int dir = 0; dir < 2; dir++) {
        int p = current;
        for (int k = 1; k <= middle_row - first_row; k++) {
            int q = step(r, p, dir == 1);
            if (q < 0) break;
            p = q;
            draw_line(w, r, p, id, dir == 1 ? middle_row + k : middle_row - k);
        }
    }
}

void draw_title(world &w, const robot &r) {
    if (r.name[0]) {
        // Centred on 80 columns: a name of 11 characters starts at 35, just as the default title
        // does.
        int length = static_cast<int>(std::strlen(r.name));
        draw_text(r.name, 40 - length / 2, 4, w.scroll_color_title, true, 0, 0);
    } else {
        draw_text("Interaction", 35, 4, w.scroll_color_title, true, 0, 0);
    }
}

enum class box_answer { none, select, close };

// One event's worth of input: moves the current line or answers the box.
box_answer handle_input(const robot &r, int &current) {
    int button = get_button_this_update();
    if (button >= 1 && button <= 3) {
        int px, py;
        get_pointer_cell(px, py);
        if (py < first_row || py > last_row || px < text_column || px >= text_column + text_width)
            return box_answer::none;
        // A click on the current line takes it; one on row 15 moves three lines forward, one on
        // row 9 three back.
        if (py == middle_row) return box_answer::select;
        current = move_lines(r, current, std::abs(py - middle_row), py > middle_row);
        // The pointer follows the clicked line to the middle, so a second click in place selects
        // it.
        warp_pointer_to_cell(px, middle_row);
        return box_answer::none;
    }
    if (button == 4 || button == 5) {
        current = move_lines(r, current, 3, button == 5);
        return box_answer::none;
    }
    switch (read_key(1)) {
    case key_up: current = move_lines(r, current, 1, false); break;
    case key_down: current = move_lines(r, current, 1, true); break;
    // Six lines bring the line at the edge of the box to the middle.
    case key_page_up: current = move_lines(r, current, 6, false); break;
    case key_page_down: current = move_lines(r, current, 6, true); break;
    case key_home: current = move_lines(r, current, step_limit, false); break;
    case key_end: current = move_lines(r, current, step_limit, true); break;
    case key_return: return box_answer::select;
    case key_escape: return box_answer::close;
    default: break;
    }
    return box_answer::none;
}

} // namespace

bool is_box_line(int number) {
    switch (number) {
    case box_blank:
    case box_text:
    case box_choice:
    case box_if_choice:
    case box_label:
    case box_coded:
    case box_centred: return true;
    default: return false;
    }
}

int box_line_forward(const robot &r, int position, int n) { return move_lines(r, position, n, true); }
int box_line_back(const robot &r, int position, int n) { return move_lines(r, position, n, false); }

// out_label needs interp_size bytes. It stays empty when the box is closed or a line that is no
// choice is selected.
void dialogue_box(world &w, robot &r, int position, int id, char *out_label) {
    out_label[0] = 0;
    push_screen();
    show_pointer();
    bool faded = is_faded();
    // On a faded screen the old picture is cleared before fading in, so it does not show around
    // the box.
    if (faded) {
        clear_text_screen(32, 0);
        fade_in_instant();
    }
    draw_scroll_frame(w, form_robot_box, 0, 0);
    draw_title(w, r);
    mark_hidden_choices(w, r, position, id, true);
    // The starting line may itself be a label or a choice just hidden; its row is then blank and
    // Enter gives no label.
    int current = position;
    for (;;) {
        draw_lines(w, r, current, id);
        present_screen();
        update_events_paced();
        box_answer answer = handle_input(r, current);
        if (answer == box_answer::close) break;
        if (answer == box_answer::select) {
            int n = number_at(r, current);
            if (n == box_choice || n == box_if_choice) line_text(w, r, current, n == box_choice ? 0 : 1, id, out_label);
            break;
        }
    }
    // Both ways out of the loop lead here, so the program gets its numbers back and the pushed
    // screen is popped.
    mark_hidden_choices(w, r, position, id, false);
    if (faded) fade_out_instant();
    hide_pointer();
    pop_screen();
    present_screen();
}

} // namespace vtl
