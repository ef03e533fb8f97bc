// List boxes: a scrolling column of items with a scroll bar, moved by keys,
// clicks and typed prefixes.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "display/text_screen.h"
#include "platform/platform.h"
#include "input/input_state.h"
#include "ui/element_kinds.h"
#include "ui/ui_draw.h"

namespace vtl {

namespace {

constexpr int list_color = 159;
constexpr int selected_color = 249;
constexpr uint32_t search_pause_ms = 300;

int max_scroll(const list_element &l) { return std::max(0, l.count - l.rows); }

// Moves the selection, scrolling as little as keeps it visible, or so that
// it stands in the middle when centre is set and it was out of view.
void select(list_element &l, int index, bool centre) {
    int &s = *l.selected;
    s = std::clamp(index, 0, std::max(0, l.count - 1));
    bool visible = s >= l.scroll && s < l.scroll + l.rows;
    if (centre && !visible)
        l.scroll = s - l.rows / 2;
    else if (s < l.scroll)
        l.scroll = s;
    else if (s >= l.scroll + l.rows)
        l.scroll = s - l.rows + 1;
    l.scroll = std::clamp(l.scroll, 0, max_scroll(l));
}

struct thumb {
    int start, length; // in rows of the track (the rows between the arrows)
};

thumb thumb_of(const list_element &l) {
    int track = std::max(0, l.rows - 2);
    int length = std::clamp(track * l.rows / std::max(1, l.count), 1, std::max(1, track));
    int range = max_scroll(l);
    int start = range ? (track - length) * l.scroll / range : 0;
    return {start, length};
}

void draw_list(world *, dialog &d, element &e, int, bool focused) {
    auto &l = static_cast<list_element &>(e);
    int x = screen_x(d, e), y = screen_y(d, e);
    for (int r = 0; r < l.rows; r++) {
        int i = l.scroll + r;
        int color = focused && i == *l.selected && i < l.count ? selected_color : list_color;
        fill_cells(l.list_width, x, y + r, ' ', color, ui_char_offset, ui_color_offset);
        if (i < l.count) ui_text_clipped(l.items[i], x, y + r, color, l.list_width - 1);
    }
    if (l.count <= l.rows) return;
    int bar = x + l.list_width;
    ui_cell(30, 30, bar, y);
    ui_cell(31, 30, bar, y + l.rows - 1);
    thumb t = thumb_of(l);
    for (int r = 1; r < l.rows - 1; r++) {
        bool in_thumb = r - 1 >= t.start && r - 1 < t.start + t.length;
        ui_cell(in_thumb ? 219 : 177, in_thumb ? 144 : 25, bar, y + r);
    }
}

// The character a key typed, for the search: the text it produced when
// printable, else the key itself when that is printable.
int typed_character(int key) {
    int text = read_key(2);
    if (text > 32 && text < 127) return text;
    if (key > 32 && key < 127) return key;
    return 0;
}

void search(list_element &l, int c) {
    uint32_t now = ticks_ms();
    size_t n = std::strlen(l.search);
    if (now - l.search_time > search_pause_ms) n = 0;
    if (n < sizeof l.search - 1) l.search[n++] = static_cast<char>(c);
    l.search[n] = 0;
    l.search_time = now;
    for (int i = 0; i < l.count; i++)
        if (strncasecmp(l.items[i], l.search, n) == 0) {
            select(l, i, true);
            return;
        }
}

int list_key(world *, dialog &d, element &e, int key) {
    auto &l = static_cast<list_element &>(e);
    int s = *l.selected;
    switch (key) {
    case key_return:
    case key_space:
        d.done = 1;
        d.result = l.value;
        return 0;
    case key_up: select(l, s - 1, false); return 0;
    case key_down: select(l, s + 1, false); return 0;
    case key_home: select(l, 0, false); return 0;
    case key_end: select(l, l.count - 1, false); return 0;
    case key_page_up: select(l, s - l.rows, false); return 0;
    case key_page_down: select(l, s + l.rows, false); return 0;
    case key_left:
    case key_right: return key;
    default: break;
    }
    if (!alt_held(1))
        if (int c = typed_character(key)) {
            search(l, c);
            return 0;
        }
    return key;
}

// A click picks a row; a click on the row already picked acts as Enter. The
// scroll bar's arrows step and its track pages.
int list_click(world *w, dialog &d, element &e, int, int column, int row, bool newly_focused) {
    auto &l = static_cast<list_element &>(e);
    if (row < 0 || row >= l.rows) return 0;
    if (column >= l.list_width) {
        if (l.count <= l.rows) return 0;
        thumb t = thumb_of(l);
        if (row == 0) return list_key(w, d, e, key_up);
        if (row == l.rows - 1) return list_key(w, d, e, key_down);
        if (row - 1 < t.start) return list_key(w, d, e, key_page_up);
        if (row - 1 >= t.start + t.length) return list_key(w, d, e, key_page_down);
        return 0;
    }
    int i = l.scroll + row;
    if (i >= l.count) return 0;
    // A button held down repeats its click; only a fresh click confirms.
    bool repeated = input_state.button_repeat_stage == 2;
    if (i == *l.selected && !newly_focused && !repeated) return list_key(w, d, e, key_return);
    select(l, i, false);
    return 0;
}

int list_drag(world *, dialog &, element &e, int, int column, int row) {
    auto &l = static_cast<list_element &>(e);
    if (column < 0 || column >= l.list_width) return 0;
    select(l, l.scroll + std::clamp(row, 0, l.rows - 1), false);
    return 0;
}

} // namespace

element *make_list(int x, int y, const char *const *items, int count, int visible_rows, int width,
                   int value, int *selected) {
    auto *l = new list_element{};
    l->x = x;
    l->y = y;
    l->width = width + 1;
    l->height = visible_rows;
    l->items = items;
    l->count = std::max(0, count);
    l->rows = std::max(1, visible_rows);
    l->list_width = width;
    l->value = value;
    l->selected = selected;
    l->draw = draw_list;
    l->on_key = list_key;
    l->on_click = list_click;
    l->on_drag = list_drag;
    l->destroy = destroy_as<list_element>;
    select(*l, *selected, true);
    return l;
}

void list_select(element &e, int index) { select(static_cast<list_element &>(e), index, false); }
int list_selected(const element &e) { return *static_cast<const list_element &>(e).selected; }
int list_scroll(const element &e) { return static_cast<const list_element &>(e).scroll; }

} // namespace vtl
