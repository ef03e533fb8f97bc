// The framed window of the scroll reader and of a robot's dialogue box.
#pragma once

namespace vtl {

struct world;

// Window forms: a Scroll, a Sign, and a robot's dialogue box.
enum scroll_form : int { form_scroll = 0, form_sign = 1, form_robot_box = 4 };

// Draws the window in the world's scroll colours (with the given glyph and
// colour offsets: 256 and 16 for the interface form) and presents it.
void draw_scroll_frame(world &w, int form, int char_offset, int color_offset);

} // namespace vtl
