// The scroll window in the world's scroll colours, with the title and help
// line of a Scroll, a Sign or a robot's dialogue box.
#include "engine/scroll_frame.h"

#include "display/text_screen.h"
#include "ui/scroll_window.h"
#include "world/world.h"

namespace vtl {

void draw_scroll_frame(world &w, int form, int char_offset, int color_offset) {
    const scroll_window_colors colors{w.scroll_color_base, w.scroll_color_corner,
                                      w.scroll_color_pointer, w.scroll_color_title};
    const char *title = form == form_scroll ? "  Scroll   " : form == form_sign ? "   Sign    " : nullptr;
    const char *help = form == form_robot_box ? "\x12:Scroll text  Esc:Exit   Enter:Select"
                                              : "\x12: Scroll text   Esc/Enter: End reading";
    draw_scroll_window(colors, title, 34, help, 21, char_offset, color_offset);
    present_screen();
}

} // namespace vtl
