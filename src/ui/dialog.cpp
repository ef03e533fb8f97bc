// Running a dialog: the frame, the element map for the mouse, the pass loop
// of idle work, clicks, element keys, the owner's hook and focus moves.
#include "ui/dialog.h"

#include <cstdio>
#include <cstring>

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

// An element's draw gets one of these two and may ignore it: list boxes use colours of their own.
constexpr int focused_color = 31;
constexpr int unfocused_color = 25;

// The index is checked before use, so -1 from element_under_pointer, a stale focus or a null entry
// simply counts as not focusable.
bool focusable(const dialog &d, int i) {
    return i >= 0 && i < d.element_count && d.elements[i] && d.elements[i]->on_key;
}

// The next focusable element from i in the direction, wrapping; i itself
// when no other can take the focus.
int step_focus(const dialog &d, int i, int direction) {
    for (int n = 1; n <= d.element_count; n++) {
        // The added count brings a negative remainder back into range: with 5 elements, going back
        // from 0 gives -1, then 4. The last n lands on i itself, and an empty dialog never gets
        // here to divide by zero.
        int j = ((i + direction * n) % d.element_count + d.element_count) % d.element_count;
        if (focusable(d, j)) return j;
    }
    return i;
}

int first_focusable(const dialog &d) {
    for (int i = 0; i < d.element_count; i++)
        if (focusable(d, i)) return i;
    // With nothing to focus the value stays as it was, possibly out of range, so users of d.focus
    // check it again.
    return d.focus;
}

int last_focusable(const dialog &d) {
    for (int i = d.element_count - 1; i >= 0; i--)
        if (focusable(d, i)) return i;
    return d.focus;
}

// Which element covers each screen cell; later elements win.
void build_map(const dialog &d, int8_t (&map)[screen_cells]) {
    std::memset(map, -1, sizeof map);
    // A map cell is an int8_t with -1 for no element, so only indices up to 126 are entered; later
    // elements get no clicks.
    for (int i = 0; i < d.element_count && i < 127; i++) {
        const element *e = d.elements[i];
        if (!e) continue;
        for (int y = 0; y < e->height; y++)
            for (int x = 0; x < e->width; x++) {
                int sx = d.x + e->x + x, sy = d.y + e->y + y;
                if (sx >= 0 && sx < screen_columns && sy >= 0 && sy < screen_rows)
                    map[sy * screen_columns + sx] = static_cast<int8_t>(i);
            }
    }
}

// Every element is redrawn each pass, so a highlight never outlives the focus.
void draw_elements(world *w, dialog &d) {
    for (int i = 0; i < d.element_count; i++) {
        element *e = d.elements[i];
        if (e && e->draw && i != d.focus) e->draw(w, d, *e, unfocused_color, false);
    }
    // The focused element comes last and so lies on top where elements overlap.
    if (d.focus >= 0 && d.focus < d.element_count) {
        element *e = d.elements[d.focus];
        if (e && e->draw) e->draw(w, d, *e, focused_color, focusable(d, d.focus));
    }
}

int element_under_pointer(const int8_t (&map)[screen_cells]) {
    int cx = get_pointer_cell_x(), cy = get_pointer_cell_y();
    if (cx < 0 || cx >= screen_columns || cy < 0 || cy >= screen_rows) return -1;
    return map[cy * screen_columns + cx];
}

// A click focuses the element under the pointer and lets it act; an element
// that hands back -1 was left by another click (a line editor ending), which
// is then handled the same way.
int handle_mouse(world *w, dialog &d, const int8_t (&map)[screen_cells]) {
    int button = get_button_this_update();
    // Buttons 4 and 5 turn into arrow keys, which run_dialog hands to the focused element wherever
    // the pointer is.
    if (button == 4) return key_up;
    if (button == 5) return key_down;
    bool press = button >= 1 && button <= 3;
    // A drag is a button still held while the pointer moves, with no new press in this update.
    bool drag = !press && get_buttons_down() && input_state.pointer_moved;
    if (!press && !drag) return 0;
    int index = element_under_pointer(map);
    if (index < 0) return 0;
    element &e = *d.elements[index];
    int column = get_pointer_cell_x() - d.x - e.x, row = get_pointer_cell_y() - d.y - e.y;
    // Presses go to on_click even on the focused element, so that a second
    // click can confirm what the first one picked.
    if (drag) return index == d.focus && e.on_drag ? e.on_drag(w, d, e, get_buttons_down(), column, row) : 0;
    if (!focusable(d, index)) return 0;
    for (;;) {
        // Lets on_click tell a click that only brought the focus here from one on an element
        // already focused; a list confirms its selected row only on the latter.
        bool newly = index != d.focus;
        d.focus = index;
        element &c = *d.elements[index];
        // Worked out anew each round, since the pointer may have moved while the previous on_click
        // ran.
        column = get_pointer_cell_x() - d.x - c.x;
        row = get_pointer_cell_y() - d.y - c.y;
        int result = c.on_click ? c.on_click(w, d, c, button, column, row, newly) : 0;
        if (result != -1) return result;
        button = get_button_this_update();
        if (button < 1 || button > 3) return 0;
        index = element_under_pointer(map);
        if (!focusable(d, index)) return 0;
    }
}

} // namespace

// Takes over the elements, which free_dialog deletes, but keeps only the pointer to the title, so
// that text must outlive the dialog. The hook, user data and help page are reset here, so an owner
// sets them after this call.
void make_dialog(dialog &d, int x, int y, int width, int height, const char *title,
                 element *const *elements, int count, int focus) {
    d.x = x;
    d.y = y;
    d.width = width;
    d.height = height;
    d.title = title ? title : "";
    d.elements.assign(elements, elements + count);
    d.element_count = count;
    d.focus = focus;
    d.done = 0;
    d.result = 0;
    d.key_hook = nullptr;
    d.user = nullptr;
    d.screen_saved = false;
    d.help_screen = nullptr;
}

void free_dialog(dialog &d) {
    for (element *e : d.elements) {
        if (!e) continue;
        // element has no virtual destructor, so a kind that extends it must supply destroy to be
        // freed as its real type.
        if (e->destroy)
            e->destroy(e);
        else
            delete e;
    }
    // Emptying the list and clearing screen_saved makes a second call do nothing.
    d.elements.clear();
    d.element_count = 0;
    if (d.screen_saved) pop_screen();
    d.screen_saved = false;
}

// Leaves the dialog on screen and its elements alive, so the owner can still read them before
// calling free_dialog.
int run_dialog(world *w, dialog &d) {
    push_context(dialog_context());
    // Running the same dialog again keeps the screen saved the first time, which matches the
    // single pop in free_dialog.
    if (!d.screen_saved) {
        push_screen();
        d.screen_saved = true;
    }
    d.done = 0;
    draw_window(d.x, d.y, d.x + d.width - 1, d.y + d.height - 1, 31, 16, 25, true, true);
    if (int length = static_cast<int>(std::strlen(d.title))) {
        // Centres the title on the top border: x 10, width 60 and 5 characters start at column 38,
        // with a blank on either side.
        int start = d.x + d.width / 2 - length / 2;
        ui_cell(' ', 31, start - 1, d.y);
        ui_text_clipped(d.title, start, d.y, 31, length);
        if (start + length < screen_columns) ui_cell(' ', 31, start + length, d.y);
    }
    int8_t map[screen_cells];
    build_map(d, map);
    if (!focusable(d, d.focus)) d.focus = first_focusable(d);

    while (!d.done) {
        draw_elements(w, d);
        present_screen();
        element *f = d.focus >= 0 && d.focus < d.element_count ? d.elements[d.focus] : nullptr;
        int key = 0;
        if (f && f->on_idle) {
            // Idle work (a line editor) polls for itself; a poll here would
            // swallow the first key meant for it.
            int r = f->on_idle(w, d, *f);
            // Smaller results are no key, but the pass still goes on to the mouse and the hook.
            if (r >= 1) key = r;
        } else {
            update_events_paced();
            key = read_key(1);
        }
        // After help the pass starts over: the key just read is dropped and the elements are
        // redrawn.
        if (offer_help(d.help_screen ? d.help_screen : help_dialog_screen)) continue;
        int r = handle_mouse(w, d, map);
        if (r >= 1) key = r;
        // Looked up again because a click may have moved the focus; a key made by the mouse goes
        // to the newly focused element.
        f = focusable(d, d.focus) ? d.elements[d.focus] : nullptr;
        if (f && key) key = f->on_key(w, d, *f, key);
        // Runs on every pass that gets this far, even with key 0 or once done is set. The file
        // chooser relies on this to keep its name field in step with the selected file.
        if (d.key_hook) key = d.key_hook(w, d, key);
        switch (key) {
        case key_tab:
            d.focus = step_focus(d, d.focus, shift_held(1) ? -1 : 1);
            break;
        // Reached only when neither the element nor the hook consumed the key; Enter and Space
        // then just move on like Tab.
        case key_return:
        case key_space:
        case key_down:
        case key_right:
        case key_page_down: d.focus = step_focus(d, d.focus, 1); break;
        case key_up:
        case key_left:
        case key_page_up: d.focus = step_focus(d, d.focus, -1); break;
        case key_home: d.focus = first_focusable(d); break;
        case key_end: d.focus = last_focusable(d); break;
        // Returns directly, leaving d.result untouched, so an owner's own values should keep clear
        // of -1 unless they mean cancel.
        case key_escape: pop_context(); return -1;
        default: break;
        }
    }
    pop_context();
    return d.result;
}

// The message is shown as the title in the frame. Callers test for 0, so Cancel and Esc both count
// as a refusal.
int confirm_box(world *w, const char *message) {
    element *elements[] = {make_button(15, 2, "OK", 0), make_button(37, 2, "Cancel", 1)};
    dialog d;
    make_dialog(d, 10, 9, 60, 5, message, elements, 2, 0);
    int result = run_dialog(w, d);
    free_dialog(d);
    return result;
}

int yes_no_box(world *w, const char *message) {
    // Holds at most 76 characters, cutting longer messages, and lives until free_dialog is done
    // with the title.
    char title[77];
    std::snprintf(title, sizeof title, "%s", message);
    int length = static_cast<int>(std::strlen(message)), width = 60;
    if (length >= 57) {
        if (length > 76)
            width = 80;
        else
            width = (length + 4) + ((length + 4) % 2);
    }
    // The buttons stand near the thirds of the box: columns 16 and 36 at width 60, 23 and 49 at
    // width 80.
    element *elements[] = {make_button((width - 4) / 3 - 2, 2, "Yes", 0),
                           make_button((2 * width - 8) / 3 - 1, 2, "No", 1)};
    dialog d;
    make_dialog(d, 40 - width / 2, 9, width, 5, title, elements, 2, 0);
    int result = run_dialog(w, d);
    free_dialog(d);
    return result;
}

} // namespace vtl
