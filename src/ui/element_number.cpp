// Number boxes: a row of digits for small ranges starting at 1, otherwise a
// field with arrows; arrows, paging and typed digits change the value.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "display/text_screen.h"
#include "input/input_state.h"
#include "ui/element_kinds.h"
#include "ui/ui_draw.h"

namespace vtl {

namespace {

// The up arrow sits at offset 7 from the end of the question and the down arrow at 8; drawing,
// clicks and width all rely on this.
constexpr int field_cells = 7;

// A range of 1 to 5 becomes five clickable digits; 1 to 12 needs the field, since each number here
// gets a single cell.
bool digit_row(const number_element &n) { return n.min == 1 && n.max <= 9 && !n.step_five; }

// Key and click changes all pass through here. The 64-bit argument lets callers add or multiply
// before the clamp without overflowing int, and the inner max keeps the bounds in order when max
// is below min, which then yields min.
void set_value(number_element &n, int64_t v) {
    *n.value = static_cast<int>(std::clamp<int64_t>(v, n.min, std::max(n.min, n.max)));
}

void draw_number_box(world *, dialog &d, element &e, int color, bool) {
    auto &n = static_cast<number_element &>(e);
    int x = screen_x(d, e), y = screen_y(d, e);
    draw_text_ui(n.question, x, y, color, false);
    int fx = x + n.question_length;
    if (digit_row(n)) {
        for (int i = 1; i <= n.max; i++) ui_cell('0' + i, i == *n.value ? 31 : 25, fx + i - 1, y);
        return;
    }
    fill_cells(field_cells, fx, y, ' ', 159, ui_char_offset, ui_color_offset);
    // The column given is the field's last cell, so the number ends there, next to the arrows.
    draw_number(*n.value, 159, fx + field_cells - 1, y, 0, true, 10);
    ui_cell(24, 249, fx + field_cells, y);
    ui_cell(25, 249, fx + field_cells + 1, y);
}

int number_key(world *, dialog &, element &e, int key) {
    auto &n = static_cast<number_element &>(e);
    int64_t v = *n.value;
    // Alt or Ctrl affects only the arrow keys; paging moves by 100 either way.
    int step = alt_held(1) || ctrl_held(1) ? 10 : 1;
    switch (key) {
    case key_up:
    case key_right: set_value(n, v + step); return 0;
    case key_down:
    case key_left: set_value(n, v - step); return 0;
    case key_page_up: set_value(n, v + 100); return 0;
    case key_page_down: set_value(n, v - 100); return 0;
    case key_home: set_value(n, n.min); return 0;
    case key_end: set_value(n, n.max); return 0;
    // Drops the last digit, 123 becoming 12; a result below min is raised to min.
    case key_backspace: set_value(n, v / 10); return 0;
    default: break;
    }
    if (key >= '0' && key <= '9') {
        int digit = key - '0';
        // A digit is appended, so 4 then 2 gives 42. At the maximum a digit starts a new number
        // instead: with max 50, typing 3 at 50 gives 3, where appending would clamp 503 back to
        // 50.
        set_value(n, v == n.max ? digit : v * 10 + digit);
        return 0;
    }
    return key;
}

int number_click(world *, dialog &, element &e, int, int column, int, bool) {
    auto &n = static_cast<number_element &>(e);
    int at = column - n.question_length;
    if (digit_row(n)) {
        if (at >= 0 && at < n.max) set_value(n, at + 1);
    } else if (at == field_cells) {
        set_value(n, int64_t{*n.value} + 1);
    } else if (at == field_cells + 1) {
        set_value(n, int64_t{*n.value} - 1);
    }
    return 0;
}

} // namespace

element *make_number(int x, int y, const char *question, int min, int max, bool step_five,
                     int *value) {
    auto *n = new number_element{};
    n->x = x;
    n->y = y;
    n->question = question;
    n->question_length = static_cast<int>(std::strlen(question));
    n->min = min;
    n->max = max;
    n->step_five = step_five;
    n->value = value;
    // digit_row reads min, max and step_five, so they must be set before this line.
    n->width = n->question_length + (digit_row(*n) ? max : field_cells + 2);
    n->height = 1;
    n->draw = draw_number_box;
    n->on_key = number_key;
    n->on_click = number_click;
    n->destroy = destroy_as<number_element>;
    return n;
}

} // namespace vtl
