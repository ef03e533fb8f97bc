// Text, buttons and radio buttons.
#include <algorithm>
#include <cstring>

#include "display/text_screen.h"
#include "input/keycodes.h"
#include "ui/element_kinds.h"
#include "ui/ui_draw.h"

namespace vtl {

namespace {

int length_of(const char *s) { return static_cast<int>(std::strlen(s)); }

// Ignores the color passed in and the focus; text looks the same in either state.
void draw_text_element(world *, dialog &d, element &e, int, bool) {
    auto &t = static_cast<text_element &>(e);
    draw_text_ui(t.text, screen_x(d, e), screen_y(d, e), 27, false);
}

// Draws a blank, the label and a blank, which together fill the width of label length plus 2 set
// by make_button.
void draw_button(world *, dialog &d, element &e, int, bool focused) {
    auto &b = static_cast<button_element &>(e);
    int color = focused ? 252 : 176, x = screen_x(d, e), y = screen_y(d, e);
    ui_cell(' ', color, x, y);
    ui_text_clipped(b.label, x + 1, y, color, length_of(b.label));
    ui_cell(' ', color, x + 1 + length_of(b.label), y);
}

// Enter and Space end the dialog with the button's value as its result. Other keys are returned
// unchanged, while 0 tells that the key was used.
int button_key(world *, dialog &d, element &e, int key) {
    if (key != key_return && key != key_space) return key;
    d.done = 1;
    d.result = static_cast<button_element &>(e).value;
    return 0;
}

// Position is ignored: a click delivered to the button does the same as Enter.
int button_click(world *w, dialog &d, element &e, int, int, int, bool) {
    return button_key(w, d, e, key_return);
}

// Each choice takes one row: four cells for the brackets, mark and space, then its text from x +
// 4.
void draw_radio(world *, dialog &d, element &e, int, bool focused) {
    auto &r = static_cast<radio_element &>(e);
    int x = screen_x(d, e), y = screen_y(d, e);
    for (int i = 0; i < r.count; i++) {
        ui_cell('(', 25, x, y + i);
        ui_cell(i == *r.selected ? 7 : ' ', 25, x + 1, y + i);
        ui_cell(')', 25, x + 2, y + i);
        ui_cell(' ', 25, x + 3, y + i);
        draw_text_ui(r.choices[i], x + 4, y + i, 25, false);
    }
    // A selection outside the choices gets no highlight, which would otherwise recolor a row
    // outside the box. The widest + 4 cells cover the element's full width.
    if (focused && *r.selected >= 0 && *r.selected < r.count)
        recolor_cells_ui(r.widest + 4, x, y + *r.selected, 31);
}

// Writes straight to the caller's int, so a move takes effect at once. Arrows stop at the ends
// without wrapping: with three choices, Down on index 2 stays at 2.
int radio_key(world *, dialog &, element &e, int key) {
    auto &r = static_cast<radio_element &>(e);
    int &s = *r.selected;
    switch (key) {
    case key_up:
    case key_left: s = std::max(0, s - 1); return 0;
    case key_down:
    case key_right: s = std::min(r.count - 1, s + 1); return 0;
    case key_page_up: s = 0; return 0;
    case key_page_down: s = r.count - 1; return 0;
    default: return key;
    }
}

// Only the row counts, so clicking the text picks a choice as well as clicking its brackets.
int radio_click(world *, dialog &, element &e, int, int, int row, bool) {
    auto &r = static_cast<radio_element &>(e);
    if (row >= 0 && row < r.count) *r.selected = row;
    return 0;
}

} // namespace

// Sets only draw and destroy; the other handlers keep what element starts with. The text is not
// copied and must outlive the element.
element *make_text(int x, int y, const char *text) {
    auto *t = new text_element{};
    t->x = x;
    t->y = y;
    t->width = length_of(text);
    t->height = 1;
    t->text = text;
    t->draw = draw_text_element;
    t->destroy = destroy_as<text_element>;
    return t;
}

element *make_button(int x, int y, const char *label, int value) {
    auto *b = new button_element{};
    b->x = x;
    b->y = y;
    b->width = length_of(label) + 2;
    b->height = 1;
    b->label = label;
    b->value = value;
    b->draw = draw_button;
    b->on_key = button_key;
    b->on_click = button_click;
    b->destroy = destroy_as<button_element>;
    return b;
}

// The caller supplies widest, and the choices are not measured here. It sets both the width and
// the length of the highlight, so it should be the longest choice's length.
element *make_radio(int x, int y, const char *const *choices, int count, int widest,
                    int *selected) {
    auto *r = new radio_element{};
    r->x = x;
    r->y = y;
    r->width = widest + 4;
    r->height = count;
    r->choices = choices;
    r->count = count;
    r->widest = widest;
    r->selected = selected;
    r->draw = draw_radio;
    r->on_key = radio_key;
    r->on_click = radio_click;
    r->destroy = destroy_as<radio_element>;
    return r;
}

} // namespace vtl
