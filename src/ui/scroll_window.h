// The scroll window: a title strip, the text area (rows 6..18, columns
// 8..71, the current line on row 12) and a help strip sharing their borders.
// The scroll reader, a robot's dialogue box and the help viewer all use it.
#pragma once

namespace vtl {

struct scroll_window_colors {
    int base;    // text and window
    int corner;  // window corners and the help strip
    int pointer; // the markers beside the current line
    int title;
};

constexpr int scroll_first_row = 6, scroll_middle_row = 12, scroll_last_row = 18;
constexpr int scroll_text_column = 8, scroll_text_width = 64;

// Draws the window; a null title or help line is left out. Nothing is
// presented.
void draw_scroll_window(const scroll_window_colors &colors, const char *title, int title_x,
                        const char *help, int help_x, int char_offset, int color_offset);

} // namespace vtl
