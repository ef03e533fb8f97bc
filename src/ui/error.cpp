// The error box: a fixed window across the middle of the screen with the
// level, the message, the allowed choices and a debug code, waiting for one
// of the allowed keys. Without a window on screen and without a script (the
// toolkit, or before video starts) the report goes to the error stream and
// Enter's choice is taken, so that nothing waits for keys that cannot come.
#include "ui/error.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>

#include "display/palette.h"
#include "display/text_screen.h"
#include "platform/platform.h"
#include "program/script.h"
#include "input/input_state.h"
#include "ui/screen_stack.h"
#include "ui/ui_draw.h"
#include "ui/window.h"

namespace vtl {

namespace {

struct level_title {
    const char *text;
    int column;
};

constexpr level_title level_titles[] = {
    {" WARNING: ", 35}, {" ERROR: ", 36}, {" FATAL ERROR: ", 33}, {" CRITICAL ERROR: ", 32}};
static_assert(sizeof level_titles / sizeof level_titles[0] == 4);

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
constexpr int enter_order[] = {choice_ok, choice_retry, choice_fail, choice_exit};

int first_allowed(const int (&order)[4], int choices) {
    for (int c : order)
        if (choices & c) return c;
    return 0;
}

void draw_box(const char *message, int level, int choices, int code) {
    draw_window(1, 10, 78, 14, 76, 64, 72, true, true);
    if (level >= 0 && level <= 3)
        draw_text_ui(level_titles[level].text, level_titles[level].column, 10, 78, false);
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
        int key = read_key(1);
        if (key == key_escape) return first_allowed(escape_order, choices);
        if (key == key_return) return first_allowed(enter_order, choices);
        for (const auto &c : choice_texts)
            if (key == c.key && (choices & c.choice)) return c.choice;
    }
}

const char *stream_name = nullptr; // the toolkit's, when it runs

int report_without_display(const char *message, int level, int choices, int code) {
    if (stream_name) {
        std::fprintf(stderr, "%s: %s\n", stream_name, message);
        return first_allowed(enter_order, choices);
    }
    const char *title = level >= 0 && level <= 3 ? level_titles[level].text : " ";
    if (code != 0)
        std::fprintf(stderr, "vantorel:%s%s (debug code %xh)\n", title, message, code);
    else
        std::fprintf(stderr, "vantorel:%s%s\n", title, message);
    return first_allowed(enter_order, choices);
}

} // namespace

void set_error_stream_name(const char *name) { stream_name = name; }

int error(const char *message, int level, int choices, int code) {
    if (!message) message = "";
    // A box that offers nothing could never be left; it offers OK instead.
    choices &= choice_fail | choice_retry | choice_exit | choice_ok;
    if (choices == 0) choices = choice_ok;

    int choice;
    // Keys can only come to a window on screen, or from a script.
    if (!SDL_GetVideoSurface() && !script_active()) {
        choice = report_without_display(message, level, choices, code);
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
