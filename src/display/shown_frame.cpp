// The comparison of a frame with what was last drawn and shown. The look is
// compared rather than announced, so that no writer of the glyph table or
// of the device colours can leave a stale cell on the screen; a comparison
// costs about as much as drawing a handful of cells.
#include "display/shown_frame.h"

#include <algorithm>
#include <cstring>

namespace vtl {

bool shown_frame_begin(shown_frame &f, const graphics_state_record &gs) {
    bool same = f.drawn && f.mode == gs.display_mode &&
                std::memcmp(f.device_pixels, gs.device_pixels, sizeof f.device_pixels) == 0 &&
                std::memcmp(f.glyphs, gs.glyph_table, sizeof f.glyphs) == 0;
    if (same) return false;
    f.mode = gs.display_mode;
    std::memcpy(f.device_pixels, gs.device_pixels, sizeof f.device_pixels);
    std::memcpy(f.glyphs, gs.glyph_table, sizeof f.glyphs);
    std::memcpy(f.cells, gs.cells, sizeof f.cells);
    for (auto &row : f.changed) {
        row[0] = ~uint64_t{0};
        row[1] = (uint64_t{1} << (screen_columns - 64)) - 1;
    }
    std::memset(f.overdrawn, 0, sizeof f.overdrawn);
    f.any_overdrawn = false;
    f.drawn = true;
    return true;
}

void shown_frame_overdraw(shown_frame &f, int x, int y, int width, int height) {
    int x0 = std::clamp(x, 0, frame_width), y0 = std::clamp(y, 0, frame_height);
    int x1 = std::clamp(x + width, x0, frame_width), y1 = std::clamp(y + height, y0, frame_height);
    if (x1 <= x0 || y1 <= y0) return;
    for (int row = y0 / glyph_height; row <= (y1 - 1) / glyph_height; row++)
        for (int column = x0 / 8; column <= (x1 - 1) / 8; column++) {
            shown_mark(f, row, column);
            f.overdrawn[row * screen_columns + column] = 1;
        }
    f.any_overdrawn = true;
}

void shown_frame_device(shown_frame &f, const void *device_memory) {
    if (device_memory != f.device_at) f.on_device = false;
    f.device_at = device_memory;
}

void shown_frame_shown(shown_frame &f, bool device_keeps) {
    f.on_device = device_keeps;
    std::memset(f.changed, 0, sizeof f.changed);
}

} // namespace vtl
