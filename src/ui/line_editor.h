// The single-line text editor: edits a caller's buffer in place on the text
// screen in a modal loop and returns the key that ended editing.
#pragma once

namespace vtl {

struct config_record;

// Edits text (room for max_length + 1 bytes) in the field of max_length + 1
// cells at (x, y). exit_mode 2 (dialog fields) also ends on Backspace at the
// start, Delete at the end and control characters; 1 (the robot's line) and
// 0 do not; 0 ignores Escape too. filter is a set of character rules (0
// allows everything). cursor, when given, is the start position and
// receives the final one. Returns the key that ended editing, in exit_mode
// 2 the control character that ended it, or -1 for a click outside the field.
int edit_line(char *text, int max_length, int x, int y, int color, int exit_mode, int filter,
              int *cursor);

// Draws the field as edit_line shows it.
void draw_edit_field(const char *text, int max_length, int x, int y, int color);

// The settings the editor reads at each start (how it draws characters);
// without them it reads the running world's.
void line_editor_use_config(const config_record *config);

// Insert mode (1) or overwrite (0), kept across calls for the whole run.
int line_editor_insert_mode();
// The character last picked with Alt+C; the selector opens on it.
int line_editor_last_picked();
// Back to the start-of-run state: insert mode, nothing picked.
void line_editor_reset();

} // namespace vtl
