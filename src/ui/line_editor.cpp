// The line editor's loop: draw the field, present, poll, then one key.
#include "ui/line_editor.h"

#include <algorithm>
#include <cstring>

#include "display/text_screen.h"
#include "input/event_pump.h"
#include "platform/platform.h"
#include "platform/config.h"
#include "input/input_state.h"
#include "ui/line_edit_ops.h"
#include "ui/char_selector.h"
#include "world/world.h"

namespace vtl {

namespace {

// Edits one line of text in place, in a field on the screen. edit_line redraws the field, waits
// for an update, then applies a click or a key, until something ends the edit; its result tells
// the caller what did. Changes go through the line_edit_ops functions, and typed characters pass
// filter_character first. Insert mode and the last picked character are kept here between calls,
// so they carry over from one field to the next until line_editor_reset.
int insert_mode = 1;
int last_picked_char = 0;
// Borrowed, not owned: the record must outlive its use here, or be replaced through
// line_editor_use_config.
const config_record *settings = nullptr;

int length(const char *text) { return static_cast<int>(std::strlen(text)); }

// Each byte becomes one cell: a control character in the text shows as its
// glyph rather than moving the writing elsewhere.
void draw_field(const char *text, int max_length, int x, int y, int color, bool mask) {
    int len = length(text);
    for (int i = 0; i < len && x + i < screen_columns; i++) {
        int b = static_cast<unsigned char>(text[i]);
        // With masking on, bytes 32 to 127 are drawn from the interface's own characters; the
        // others keep offset 0.
        int offset = mask && b >= 32 && b <= 127 ? ui_char_offset : 0;
        draw_cell(b, color, x + i, y, offset, ui_color_offset);
    }
    // The field ends at the right edge rather than running onto the next row.
    int blanks = std::min(max_length - len + 1, screen_columns - (x + len));
    if (blanks > 0) fill_cells(blanks, x + len, y, ' ', color, ui_char_offset, ui_color_offset);
}

// The settings given, else those of the running world.
bool masked() {
    const config_record *c = settings ? settings : game ? &game->config : nullptr;
    // With neither settings nor a running world, masking is on.
    return c ? c->mask_midchars != 0 : true;
}

void show_cursor_shape() { set_cursor_shape(insert_mode ? cursor_underline : cursor_solid); }

} // namespace

void draw_edit_field(const char *text, int max_length, int x, int y, int color) {
    draw_field(text, max_length, x, y, color, masked());
}

void line_editor_use_config(const config_record *config) { settings = config; }
int line_editor_insert_mode() { return insert_mode; }
int line_editor_last_picked() { return last_picked_char; }
// The settings pointer is left as it is.
void line_editor_reset() {
    insert_mode = 1;
    last_picked_char = 0;
}

// text needs room for max_length characters and the NUL. The result is the key that ended the
// edit, -1 for a click elsewhere, 0 for the help key, or a control character in exit mode 2. The
// text keeps its changes however the edit ends, so a caller that lets the user cancel needs its
// own copy.
int edit_line(char *text, int max_length, int x, int y, int color, int exit_mode, int filter,
              int *cursor) {
    bool mask = masked();
    int len = length(text);
    // A null, negative or too large cursor starts the edit at the end of the text.
    int pos = cursor && *cursor >= 0 && *cursor < len ? *cursor : len;
    place_cursor(x + pos, y);
    show_cursor_shape();
    for (;;) {
        draw_field(text, max_length, x, y, color, mask);
        present_screen();
        update_events_paced();
        int k = read_key(1);
        // k is the key, used to choose the action; c is the character it types, used for the text.
        int c = read_key(2) & 255;
        bool enter = false, ends = false;
        int result = k;

        if (int button = get_button_this_update()) {
            int cx = get_pointer_cell_x(), cy = get_pointer_cell_y();
            if (cy == y && cx >= x && cx <= x + max_length && button <= 3) {
                // A click beyond the text goes to its end: with x 10 and 5 characters, column 18
                // gives 5, not 8. The edit goes on, and a key from the same update is still
                // handled.
                pos = std::min(cx - x, len);
            } else {
                ends = true;
                result = -1;
            }
        }
        // The help key leaves the field so that its dialog can open help.
        if (!ends && reserved_key_pending(reserved_help)) {
            // The press is only looked at, not taken, so the caller can still find it with
            // offer_help.
            ends = true;
            result = 0;
        }
        if (!ends) switch (k) {
            case 0: break;
            case key_backspace:
                if (alt_held(1)) {
                    text[0] = 0;
                    pos = 0;
                } else if (ctrl_held(1)) {
                    pos = delete_word(text, pos);
                } else if (pos > 0) {
                    delete_at(text, --pos);
                } else if (exit_mode == 2) {
                    // In exit mode 2, Backspace with nothing before the cursor is handed to the
                    // caller, as is Delete at the end of the text.
                    ends = true;
                }
                break;
            case key_delete:
                if (pos == len) {
                    if (exit_mode == 2) ends = true;
                } else if (len > 0) {
                    delete_at(text, pos);
                }
                break;
            case key_tab:
            case key_return:
            case key_up:
            case key_down:
            case key_page_up:
            case key_page_down: ends = true; break;
            case key_escape:
                // In other exit modes Escape does nothing, so those fields must be left another
                // way.
                if (exit_mode == 1 || exit_mode == 2) ends = true;
                break;
            case key_left:
                if (ctrl_held(1))
                    pos = word_left(text, pos);
                else if (pos > 0)
                    pos--;
                break;
            case key_right:
                if (ctrl_held(1))
                    pos = word_right(text, pos);
                else if (pos < len)
                    pos++;
                break;
            case key_insert:
                insert_mode = !insert_mode;
                show_cursor_shape();
                break;
            case key_home: pos = 0; break;
            case key_end: pos = len; break;
            case key_right_shift:
            case key_left_shift: break;
            // Alt+T ends the edit with 't' as the result; without Alt it is an ordinary letter.
            case 't':
                if (alt_held(1))
                    ends = true;
                else
                    enter = true;
                break;
            case 'c':
                if (alt_held(1) && filter == 0) {
                    set_cursor_shape(cursor_hidden);
                    int picked = select_character(last_picked_char);
                    show_cursor_shape();
                    // A result below 32 enters nothing and keeps the previous pick as the
                    // selector's next starting point.
                    if (picked >= 32) {
                        last_picked_char = picked;
                        c = picked;
                        enter = true;
                    }
                } else {
                    enter = true;
                }
                break;
            default:
                if (k >= key_f1 && k <= key_f12)
                    ends = true;
                else
                    enter = true;
                break;
            }

        if (enter && !ends) {
            // A control character goes back to the caller in place of the key code, and the text
            // stays unchanged.
            if (c < 32 && exit_mode == 2) {
                ends = true;
                result = c;
            } else {
                int f = filter_character(c, filter);
                // A refused character gives -1 and is dropped; a full text is left to
                // enter_character, which enters nothing then.
                if (f >= 0) enter_character(text, max_length, pos, f, insert_mode != 0);
            }
        }
        // The text may have changed above, and the next round's cursor limits rely on len matching
        // it.
        len = length(text);
        if (ends) {
            set_cursor_shape(cursor_hidden);
            if (cursor) *cursor = pos;
            return result;
        }
        place_cursor(x + pos, y);
        show_cursor_shape();
    }
}

} // namespace vtl
