// Input boxes: a question and a field that the line editor edits while the
// box has the focus.
#include <cstring>

#include "audio/sound_effects.h"
#include "display/text_screen.h"
#include "input/input_state.h"
#include "ui/line_editor.h"
#include "ui/element_kinds.h"

namespace vtl {

namespace {

constexpr int field_color = 159;

// The field starts right after the question, at x + question_length. input_idle and input_click
// hand edit_line the same column, so the drawn and the edited field coincide.
void draw_input(world *, dialog &d, element &e, int color, bool) {
    auto &in = static_cast<input_element &>(e);
    int x = screen_x(d, e), y = screen_y(d, e);
    draw_text_ui(in.question, x, y, color, false);
    draw_edit_field(in.buffer, in.max_length, x + in.question_length, y, field_color);
}

// Passes no click position, and hands back whatever edit_line returns as its own result.
int input_idle(world *, dialog &d, element &e) {
    auto &in = static_cast<input_element &>(e);
    return edit_line(in.buffer, in.max_length, screen_x(d, e) + in.question_length,
                     screen_y(d, e), field_color, 2, in.kind, nullptr);
}

int input_key(world *, dialog &, element &e, int key) {
    auto &in = static_cast<input_element &>(e);
    // Alt+T in a box of nonzero kind plays the buffer's text and uses up the key by returning 0;
    // with kind 0 the key is passed on.
    if (key == 't' && alt_held(1) && in.kind != 0) {
        play_tune(in.buffer, 0);
        return 0;
    }
    return key;
}

int input_click(world *, dialog &d, element &e, int, int column, int, bool) {
    auto &in = static_cast<input_element &>(e);
    if (column < in.question_length) return 0;
    // Columns count from the element's left edge: with a 10-character question, a click in column
    // 14 gives position 4.
    int position = column - in.question_length;
    return edit_line(in.buffer, in.max_length, screen_x(d, e) + in.question_length,
                     screen_y(d, e), field_color, 2, in.kind, &position);
}

} // namespace

// Question and buffer are kept as pointers, so both must outlive the element.
element *make_input(int x, int y, const char *question, int max_length, int kind, char *buffer) {
    auto *in = new input_element{};
    in->x = x;
    in->y = y;
    in->question = question;
    in->question_length = static_cast<int>(std::strlen(question));
    in->max_length = max_length;
    in->kind = kind;
    in->buffer = buffer;
    in->width = max_length + in->question_length + 1;
    in->height = 1;
    in->draw = draw_input;
    in->on_key = input_key;
    in->on_click = input_click;
    in->on_idle = input_idle;
    in->destroy = destroy_as<input_element>;
    return in;
}

} // namespace vtl
