// The error box: a fixed window across the middle of the screen with the
// level, the message, the allowed choices and a debug code, waiting for one
// of the allowed keys. Without a window on screen and without a script (the
// toolkit, or before video starts) the report goes to the error stream and
// Enter's choice is taken, so that nothing waits for keys that cannot come.
#include "ui/error.h"

#include <cstring>

#include "display/palette.h"
#include "display/text_screen.h"
#include "input/event_pump.h"
#include "platform/platform.h"
#include "input/input_state.h"
#include "ui/help_viewer.h"
#include "ui/screen_stack.h"
#include "ui/ui_draw.h"
#include "ui/window.h"

namespace vtl {

namespace {

// Where each level's title starts, centred on the frame.
constexpr int level_title_columns[] = {35, 36, 33, 32};
static_assert(sizeof level_title_columns / sizeof level_title_columns[0] == error_critical + 1);

struct choice_text {
    int choice;
    const char *text;
    int key;
};

// In the order the box lists them.
constexpr choice_text choice_texts[] = {{choice_fail, ", F for Fail", 'f'},
                                        {choice_retry, ", R to Retry", 'r'},
                                        {choice_exit, ", E to Exit to Dos", 'e'},
                                        {choice_ok, ", O for OK", 'o'}};
static_assert(sizeof choice_texts / sizeof choice_texts[0] == 4);

constexpr int escape_order[] = {choice_fail, choice_ok, choice_retry, choice_exit};

int first_allowed(const int (&order)[4], int choices) {
    for (int c : order)
        if (choices & c) return c;
    return 0;
}

void draw_box(const char *message, int level, int choices, int code) {
    draw_window(1, 10, 78, 14, 76, 64, 72, true, true);
    if (level >= 0 && level <= 3)
        draw_text_ui(error_level_title(level), level_title_columns[level], 10, 78, false);
    // A long message starts left of the screen; what lies outside is cut.
    int length = static_cast<int>(std::strlen(message));
    ui_text_clipped(message, 40 - length / 2, 11, 79, length);
    draw_text_ui("Press", 4, 13, 78, false);
    int x = 9;
    for (const auto &c : choice_texts)
        if (choices & c.choice) {
            draw_text_ui(c.text, x, 13, 78, false);
            x += static_cast<int>(std::strlen(c.text));
        }
    ui_cell('.', 78, x, 13);
    ui_cell(':', 78, 9, 13);
    if (code != 0) {
        draw_text_ui(" Debug code:0000h ", 30, 14, 64, false);
        draw_number(code, 64, 45, 14, 0, true, 16);
    }
}

int wait_for_choice(int choices) {
    for (;;) {
        wait_for_event();
        if (offer_help(help_error_screen)) continue;
        int key = read_key(1);
        if (key == key_escape) return first_allowed(escape_order, choices);
        if (key == key_return) return enter_choice(choices);
        for (const auto &c : choice_texts)
            if (key == c.key && (choices & c.choice)) return c.choice;
    }
}

} // namespace

int error(const char *message, int level, int choices, int code) {
    if (!message) message = "";
    // A box that offers nothing could never be left; it offers OK instead.
    choices = usable_choices(choices);

    int choice;
    // Keys can only come to a window on screen, or from a script.
    if (!platform_window_open() && !event_source_active()) {
        choice = report_to_stream(message, level, choices, code);
    } else {
        bool faded = is_faded();
        push_context(code / 256);
        hide_pointer();
        push_screen();
        if (faded) {
            clear_text_screen(32, 7);
            fade_in_instant();
        }
        draw_box(message, level, choices, code);
        present_screen();
        choice = wait_for_choice(choices);
        pop_context();
        if (faded) fade_out_instant();
        pop_screen();
        show_pointer();
    }
    if (choice == choice_exit) platform_quit(-1);
    return choice;
}

} // namespace vtl
