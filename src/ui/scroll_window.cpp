// The scroll window's frame: three windows sharing their border rows, the
// joints mended where they meet, and the markers of the current line.
#include "ui/scroll_window.h"

#include "display/text_screen.h"
#include "ui/window.h"

namespace vtl {

void draw_scroll_window(const scroll_window_colors &c, const char *title, int title_x,
                        const char *help, int help_x, int char_offset, int color_offset) {
    int base = c.base, dark = base & 0xF0;
    draw_window_ex(5, 3, 74, 5, dark, base, c.corner, true, true, char_offset, color_offset);
    draw_window_ex(5, 5, 74, 19, base, dark, c.corner, true, true, char_offset, color_offset);
    draw_window_ex(5, 19, 74, 21, dark, base, c.corner, true, true, char_offset, color_offset);
    draw_cell(217, base, 74, 5, char_offset, color_offset);
    draw_cell(217, dark, 74, 19, char_offset, color_offset);
    draw_cell(16, c.pointer, scroll_text_column - 2, scroll_middle_row, char_offset, color_offset);
    draw_cell(17, c.pointer, scroll_text_column + scroll_text_width + 1, scroll_middle_row,
              char_offset, color_offset);
    if (title) draw_text(title, title_x, 4, c.title, false, char_offset, color_offset);
    if (help) draw_text(help, help_x, 20, c.corner, false, char_offset, color_offset);
}

} // namespace vtl
