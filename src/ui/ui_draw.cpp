// Interface drawing helpers over the text screen.
#include "ui/ui_draw.h"

#include "display/text_screen.h"

namespace vtl {

// Cells take their glyph set from the character code, and ui_text_clipped feeds them one at a time
// along a row.
void ui_cell(int character, int color, int x, int y) {
    int c = character & 255;
    draw_cell(c, color, x, y, c >= 32 && c <= 127 ? ui_char_offset : 0, ui_color_offset);
}

void ui_text_clipped(const char *text, int x, int y, int color, int count) {
    for (int i = 0; text[i] && i < count; i++) {
        int cx = x + i;
        if (cx >= screen_columns) break;
        // Characters left of the screen are skipped but still use up count.
        if (cx >= 0) ui_cell(static_cast<unsigned char>(text[i]), color, cx, y);
    }
}

} // namespace vtl
