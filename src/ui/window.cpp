// Framed windows: line-drawing edges lit on the top and left, darker on the
// bottom and right, and a black shadow one cell down and to the right.
#include "ui/window.h"

#include <utility>

#include "display/text_screen.h"

namespace vtl {

namespace {

// draw_window_ex checks both corners, puts them in order, and then paints from the inside out:
// fill, edges, corners and last the shadow. draw_window is the same call with the interface
// offsets filled in. Only the frame has to fit the screen, since the shadow is cut where there is
// no room for it.
bool on_screen(int x, int y) { return x >= 0 && x < screen_columns && y >= 0 && y < screen_rows; }

} // namespace

int draw_window_ex(int x1, int y1, int x2, int y2, int color, int dark_color, int corner_color,
                   bool shadow, bool fill, int co, int ko) {
    if (!on_screen(x1, y1) || !on_screen(x2, y2)) return 1;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // The fill covers only the inside, so a window without it keeps whatever was drawn there
    // before.
    if (fill)
        for (int y = y1 + 1; y < y2; y++)
            if (x2 - x1 > 1) fill_cells(x2 - x1 - 1, x1 + 1, y, 32, color, co, ko);
    if (x2 - x1 > 1) {
        fill_cells(x2 - x1 - 1, x1 + 1, y1, 196, color, co, ko);
        fill_cells(x2 - x1 - 1, x1 + 1, y2, 196, dark_color, co, ko);
    }
    for (int y = y1 + 1; y < y2; y++) {
        draw_cell(179, color, x1, y, co, ko);
        draw_cell(179, dark_color, x2, y, co, ko);
    }
    draw_cell(218, color, x1, y1, co, ko);
    draw_cell(217, dark_color, x2, y2, co, ko);
    // These two corners join a lit edge to a dark one, so they alone can take a separate colour.
    draw_cell(192, corner_color ? corner_color : color, x1, y2, co, ko);
    draw_cell(191, corner_color ? corner_color : dark_color, x2, y1, co, ko);
    if (shadow) {
        // The shadow needs a free column and row beyond the frame. A frame ending at column 78
        // casts its shadow on column 79, and one ending at 79 has none on that side.
        if (x2 <= 78)
            for (int y = y1 + 1; y <= y2; y++) draw_cell(32, 0, x2 + 1, y, co, ko);
        if (y2 <= 23) fill_cells(x2 - x1, x1 + 1, y2 + 1, 32, 0, co, ko);
        if (x2 <= 78 && y2 <= 23) draw_cell(32, 0, x2 + 1, y2 + 1, co, ko);
    }
    return 0;
}

int draw_window(int x1, int y1, int x2, int y2, int color, int dark_color, int corner_color,
                bool shadow, bool fill) {
    return draw_window_ex(x1, y1, x2, y2, color, dark_color, corner_color, shadow, fill,
                          ui_char_offset, ui_color_offset);
}

} // namespace vtl
