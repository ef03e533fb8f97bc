// The help viewer's loop: the page's lines around the current one, moved
// through like a scroll's, in fixed colours so that no world can make its
// help unreadable.
#include "ui/help_viewer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "display/palette.h"
#include "display/text_screen.h"
#include "input/event_pump.h"
#include "input/input_state.h"
#include "input/keycodes.h"
#include "platform/config.h"
#include "platform/paths.h"
#include "ui/help_text.h"
#include "ui/screen_stack.h"
#include "ui/scroll_window.h"

namespace vtl {

namespace {

// The default scroll colours of a world.
constexpr scroll_window_colors help_colors{143, 135, 128, 143};
constexpr int page_lines = 6;
constexpr int title_left = 6, title_width = 68;
const char *const help_line = "\x12: Scroll   \x1d/PgUp/PgDn: Page   Esc: Close help";

// The problem becomes an ordinary help_page, so a missing or damaged file is shown by the same
// view_page loop as real help.
help_page fallback_page(const std::string &problem) {
    help_page p;
    p.title = "Help";
    p.lines = {"The help texts cannot be shown:"};
    std::string why = "help.txt: " + problem;
    for (size_t at = 0; at < why.size(); at += help_line_width)
        p.lines.push_back("  " + why.substr(at, help_line_width - 2));
    p.lines.insert(p.lines.end(), {"", "The player reads them from help.txt beside it, or in",
                                   "share/vantorel for an installed player."});
    return p;
}

help_page missing_page(const char *screen) {
    help_page p;
    p.title = "Help";
    p.lines = {"help.txt has no page for this screen (\"" + std::string(screen) + "\")."};
    return p;
}

// The current line sits on scroll_middle_row, and the others are placed by their distance from it.
// With current 0, the rows above the middle get a negative i and stay blank.
void draw_page_lines(const help_page &p, int current) {
    const int base = help_colors.base;
    for (int row = scroll_first_row; row <= scroll_last_row; row++) {
        // Clearing the row first removes what a longer line left there before the page moved.
        fill_cells(scroll_text_width, scroll_text_column, row, 32, base, ui_char_offset, ui_color_offset);
        int i = current + row - scroll_middle_row;
        // The cast keeps the comparison signed, as i can be negative.
        if (i >= 0 && i < static_cast<int>(p.lines.size()))
            draw_text_line_ui(p.lines[i].c_str(), scroll_text_column, row, base, false);
    }
}

void draw_frame(const help_page &p) {
    std::string title = " " + p.title + " ";
    // " Help " is 6 wide, so it starts at 6 + 62 / 2 = 37. The max keeps a title wider than the
    // space at its left edge.
    int x = title_left + std::max(0, title_width - static_cast<int>(title.size())) / 2;
    int help_x = title_left + (title_width - static_cast<int>(std::strlen(help_line))) / 2;
    draw_scroll_window(help_colors, title.c_str(), x, help_line, help_x, ui_char_offset, ui_color_offset);
}

// One poll's input; false when it closes the viewer.
bool handle_input(const help_page &p, int &current) {
    // An empty page gives 0 rather than -1, which keeps the bounds of the clamp below in order.
    const int last = std::max(0, static_cast<int>(p.lines.size()) - 1);
    int key = read_key(1);
    // Taking the key press here, rather than just looking at it, keeps the press that closes help
    // from opening it again at the caller's next offer_help.
    if (take_reserved_key(reserved_help)) return false;
    if (get_mouse_button() != 0) {
        int px, py;
        get_pointer_cell(px, py);
        // A click outside the text or on the middle row closes the viewer. One on another text row
        // moves by its distance: two rows below the middle adds 2 to current. Keys read in the
        // same poll are then ignored.
        if (py < scroll_first_row || py > scroll_last_row || px < scroll_text_column ||
            px >= scroll_text_column + scroll_text_width || py == scroll_middle_row)
            return false;
        current += py - scroll_middle_row;
    } else {
        switch (key) {
        case key_up: current--; break;
        case key_down: current++; break;
        // The handheld's stick has no page keys: left and right page.
        case key_left:
        case key_page_up: current -= page_lines; break;
        case key_right:
        case key_page_down: current += page_lines; break;
        case key_home: current = 0; break;
        case key_end: current = last; break;
        case key_return:
        case key_escape: return false;
        default: break;
        }
    }
    // The moves above may overshoot either end; they are brought back into the page here.
    current = std::clamp(current, 0, last);
    return true;
}

// Each push_screen needs its pop_screen, so the loop is left by break and not by return.
void view_page(const help_page &p) {
    bool faded = is_faded();
    push_screen();
    // On a faded screen the old contents are cleared before the fade-in, so that they do not
    // appear behind the window. At the end the screen is restored first and then faded again,
    // leaving the caller the state it had.
    if (faded) {
        clear_text_screen(32, 7);
        fade_in_instant();
    }
    draw_frame(p);
    int current = 0;
    for (;;) {
        draw_page_lines(p, current);
        present_screen();
        update_events_paced();
        if (!handle_input(p, current)) break;
    }
    pop_screen();
    if (faded) fade_out_instant();
    present_screen();
}

} // namespace

void show_help_from(const std::string &help_file, const char *screen) {
    // Help over a full stack of windows would be a windowing fault.
    if (screen_stack_depth() >= screen_stack_slots) return;
    // The file is read anew at each opening, so an edited help file takes effect without a
    // restart. book must stay alive while p is used, as p points into it.
    help_book book = read_help_file(help_file);
    if (!book.problem.empty()) {
        view_page(fallback_page(book.problem));
        return;
    }
    const help_page *p = find_help_page(book, screen, current_context());
    view_page(p ? *p : missing_page(screen));
}

// An empty path from the lookup is reported by read_help_file as a missing file.
void show_help(const char *screen) { show_help_from(optional_resource_path("help.txt"), screen); }

void reserve_help_key(const config_record &c) {
    int n = c.automation.help_key;
    // Setting 3 gives key_f1 + 2, which relies on the function keys having consecutive codes. A
    // setting outside 1 to 12 passes 0, for no key.
    reserve_key(n >= 1 && n <= 12 ? key_f1 + n - 1 : 0, reserved_help);
}

// Meant to be called from a screen's own input loop: it blocks until the viewer closes, and true
// tells the caller that the press has been used.
bool offer_help(const char *screen) {
    if (!take_reserved_key(reserved_help)) return false;
    show_help(screen);
    return true;
}

} // namespace vtl
