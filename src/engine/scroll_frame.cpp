// The scroll window: a title strip, the text area and a help strip sharing
// their borders, with markers beside the current line.
#include "engine/scroll_frame.h"

#include "display/text_screen.h"
#include "ui/window.h"
#include "world/world.h"

namespace vtl {

// Builds the frame from three windows that overlap on rows 5 and 19. Drawing order matters: a
// later window overwrites the shared edge, and single cells then patch its right end. Rows 6 to 18
// stay free for the reader, whose redraws leave the frame intact.
void draw_scroll_frame(world &w, int form, int char_offset, int color_offset) {
    int base = w.scroll_color_base, dark = base & 0xF0, corner = w.scroll_color_corner;
    draw_window_ex(5, 3, 74, 5, dark, base, corner, true, true, char_offset, color_offset);
    draw_window_ex(5, 5, 74, 19, base, dark, corner, true, true, char_offset, color_offset);
    draw_window_ex(5, 19, 74, 21, dark, base, corner, true, true, char_offset, color_offset);
    draw_cell(217, base, 74, 5, char_offset, color_offset);
    draw_cell(217, dark, 74, 19, char_offset, color_offset);
    // The markers sit on row 12, the reader's middle row, outside its text columns 8 to 71.
    draw_cell(16, w.scroll_color_pointer, 6, 12, char_offset, color_offset);
    draw_cell(17, w.scroll_color_pointer, 73, 12, char_offset, color_offset);
    // Any other form, such as the robot box, leaves the title strip blank.
    const char *title = form == form_scroll ? "  Scroll   " : form == form_sign ? "   Sign    " : nullptr;
    if (title) draw_text(title, 34, 4, w.scroll_color_title, false, char_offset, color_offset);
    const char *help = form == form_robot_box ? "\x12:Scroll text  Esc:Exit   Enter:Select"
                                              : "\x12: Scroll text   Esc/Enter: End reading";
    draw_text(help, 21, 20, corner, false, char_offset, color_offset);
    present_screen();
}

} // namespace vtl
