// The 80 x 25 text screen: drawing into the cells, the text cursor, the
// pointer rectangle, and presenting the screen through the renderer.
#pragma once

#include <cstdint>

#include "display/graphics_state.h"

namespace vtl {

// Offsets of the UI forms: the protected glyphs and colours.
constexpr int ui_char_offset = 256;
constexpr int ui_color_offset = 16;

void draw_text(const char *text, int x, int y, int color, bool expand_tabs, int char_offset,
               int color_offset);
void draw_text_ui(const char *text, int x, int y, int color, bool expand_tabs);
void draw_text_line(const char *text, int x, int y, int color, bool expand_tabs, int char_offset,
                    int color_offset);
void draw_text_line_ui(const char *text, int x, int y, int color, bool expand_tabs);
// "@h" sets the background, "~h" the foreground (h a hexadecimal digit);
// "@@" and "~~" write the mark itself.
void draw_coded_text(const char *text, int x, int y, int color, int char_offset, int color_offset);
void draw_cell(int character, int color, int x, int y, int char_offset, int color_offset);
// draw_cell(chars[i], colors[i], x + i, y, 0, 0) for i below count.
void draw_cell_row(const uint8_t *chars, const uint8_t *colors, int count, int x, int y);
void draw_cell_at(int color, int character, int index, int char_offset, int color_offset);
void fill_cells(int count, int x, int y, int character, int color, int char_offset,
                int color_offset);
void recolor_cells_ui(int count, int x, int y, int color);
void draw_number(int value, int color, int x, int y, int min_length, bool right_align, int base);
int cell_color_at(int index);
void clear_text_screen(int character, int color);
void save_text_screen(text_cell *buffer /*2000 cells*/);
void restore_text_screen(const text_cell *buffer /*2000 cells*/);

void set_cursor_shape(int shape);
void place_cursor(int x, int y);
void show_pointer();
void hide_pointer();
void set_pointer_size(int width, int height);
void warp_pointer_to_cell(int x, int y);

// The cursor's colour number over a cell, as a fully set pixel of that cell
// would show it in the current mode.
int cursor_color(const text_cell &cell, int mode);

void present_screen();

} // namespace vtl
