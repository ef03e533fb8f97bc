// The scroll reader: a Sign's or a Scroll's lines in the scroll window, the
// current line between the markers, moved through by keys and clicks until
// the player closes the window.
#include "engine/scroll_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "display/palette.h"
#include "display/text_screen.h"
#include "engine/scroll_frame.h"
#include "input/event_pump.h"
#include "input/input_state.h"
#include "input/keycodes.h"
#include "ui/screen_stack.h"
#include "world/world.h"

namespace vtl {

namespace {

constexpr int first_row = 6, middle_row = 12, last_row = 18;
constexpr int text_column = 8, text_width = 64;
constexpr int page_lines = 6;
constexpr uint8_t line_end = 10;
constexpr int tab_cells = 10; // what draw_text_line skips for a tab

// A scroll's text as the reader sees it: only the bytes the record says it
// holds, so that a damaged record (no end mark, a size beyond its bytes)
// cannot lead the reader past them.
struct scroll_text {
    const uint8_t *bytes = nullptr;
    int size = 0;

    uint8_t at(int i) const { return i >= 0 && i < size ? bytes[i] : 0; }
    // The first line starts after the byte 1 that marks the beginning.
    bool first_line(int c) const { return c <= 1; }
    bool last_line(int c) const {
        int end = line_end_at(c);
        return end >= size || bytes[end] != line_end || at(end + 1) == 0;
    }
    int line_end_at(int c) const {
        int i = c;
        while (i < size && bytes[i] != line_end && bytes[i] != 0) i++;
        return i;
    }
    int next(int c) const { return last_line(c) ? c : line_end_at(c) + 1; }
    int previous(int c) const {
        if (first_line(c)) return c;
        int i = c - 2; // the byte before the previous line's end
        while (i >= 1 && bytes[i] != line_end) i--;
        return std::max(i + 1, 1);
    }
    int move(int c, int lines, bool forward) const {
        for (int i = 0; i < lines; i++) {
            int d = forward ? next(c) : previous(c);
            if (d == c) break;
            c = d;
        }
        return c;
    }
};

scroll_text text_of(const world &w, int n) {
    scroll_text t;
    const board *b = w.active_board;
    if (!b || n < 1 || n > b->scroll_count || n >= static_cast<int>(b->scrolls.size())) return t;
    const scroll *s = b->scrolls[n];
    if (!s) return t;
    t.bytes = s->text.data();
    t.size = std::clamp(s->text_size, 0, static_cast<int>(s->text.size()));
    return t;
}

// The line at c as the window shows it: up to its end, and no more than
// fits between the frame's sides (a tab counts the cells it skips).
void draw_line(const world &w, const scroll_text &t, int c, int row) {
    char line[text_width + 1];
    int n = 0, cells = 0;
    for (int i = c; i < t.size && n < text_width; i++) {
        uint8_t ch = t.bytes[i];
        if (ch == line_end || ch == 0) break;
        cells += ch == '\t' ? tab_cells : 1;
        if (cells > text_width) break;
        line[n++] = static_cast<char>(ch);
    }
    line[n] = 0;
    draw_text_line_ui(line, text_column, row, w.scroll_color_base, true);
}

void draw_lines(const world &w, const scroll_text &t, int current) {
    for (int row = first_row; row <= last_row; row++)
        fill_cells(text_width, text_column, row, 32, w.scroll_color_base, ui_char_offset, ui_color_offset);
    if (t.size <= 1) return;
    draw_line(w, t, current, middle_row);
    int c = current;
    for (int row = middle_row - 1; row >= first_row && !t.first_line(c); row--) {
        c = t.previous(c);
        draw_line(w, t, c, row);
    }
    c = current;
    for (int row = middle_row + 1; row <= last_row && !t.last_line(c); row++) {
        c = t.next(c);
        draw_line(w, t, c, row);
    }
}

// One poll's input; false when it closes the window.
bool handle_input(const scroll_text &t, int &current) {
    int key = read_key(1);
    if (get_mouse_button() != 0) {
        int px, py;
        get_pointer_cell(px, py);
        if (py < first_row || py > last_row || px < text_column || px >= text_column + text_width ||
            py == middle_row)
            return false;
        current = t.move(current, std::abs(py - middle_row), py > middle_row);
        return true;
    }
    switch (key) {
    case key_up: current = t.move(current, 1, false); break;
    case key_down: current = t.move(current, 1, true); break;
    case key_page_up: current = t.move(current, page_lines, false); break;
    case key_page_down: current = t.move(current, page_lines, true); break;
    case key_home: current = 1; break;
    case key_end: current = t.move(current, t.size, true); break;
    case key_return:
    case key_escape: return false;
    default: break;
    }
    return true;
}

} // namespace

void read_scroll(world &w, int n, int sign_form) {
    const scroll_text t = text_of(w, n);
    bool faded = is_faded();
    push_screen();
    if (faded) {
        clear_text_screen(32, 7);
        fade_in_instant();
    }
    draw_scroll_frame(w, sign_form ? form_sign : form_scroll, ui_char_offset, ui_color_offset);
    int current = 1;
    for (;;) {
        draw_lines(w, t, current);
        present_screen();
        update_events_paced();
        if (!handle_input(t, current)) break;
    }
    pop_screen();
    if (faded) fade_out_instant();
}

} // namespace vtl
