// Framed windows drawn into the text screen.
#pragma once

namespace vtl {

// Draws a frame with the given corners (any order), optionally filled and
// with a shadow to the right and below. 0, or 1 when a corner lies off the
// screen (nothing is drawn then). A corner colour of 0 gives the top-right
// corner the dark colour and the bottom-left one the colour.
int draw_window_ex(int x1, int y1, int x2, int y2, int color, int dark_color, int corner_color,
                   bool shadow, bool fill, int char_offset, int color_offset);
// The interface form: protected glyphs and colours.
int draw_window(int x1, int y1, int x2, int y2, int color, int dark_color, int corner_color,
                bool shadow, bool fill);

} // namespace vtl
