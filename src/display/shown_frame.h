// What a back end last drew into its frame and put on the device, so that a
// present draws only the cells that changed and shows only the device lines
// they touch. Everything is drawn again when the glyphs, the mode or a device
// colour (palette, fade) differ from what the frame was drawn with, and shown
// again when the device may have lost the frame (a new surface, a window
// shown again, anything drawn over it).
#pragma once

#include <cstdint>

#include "display/graphics_state.h"

namespace vtl {

struct shown_frame {
    bool drawn = false; // the frame holds cells, drawn with glyphs, mode and pixels
    bool on_device = false; // the device shows the frame as it was last shown
    text_cell cells[screen_cells];
    uint8_t glyphs[glyph_count][glyph_height];
    int mode = -1;
    uint32_t device_pixels[palette_size];
    // Cells drawn again (or drawn over) since the frame was last shown: per
    // text row, columns 0..63 in the first word, 64..79 in the second.
    uint64_t changed[screen_rows][2];
    // Cells the cursor or the pointer drew over: drawn again next frame.
    uint8_t overdrawn[screen_cells];
    bool any_overdrawn = false;
    const void *device_at = nullptr; // the device memory the frame went to
};

// Starts drawing a frame; true when every cell must be drawn (then the
// frame's look is taken from gs and every row counts as changed).
bool shown_frame_begin(shown_frame &f, const graphics_state_record &gs);
// Frame pixels (x, y, width, height of the 640 x 350 frame) drawn over after
// the cells: their rows are shown, their cells drawn again next time.
void shown_frame_overdraw(shown_frame &f, int x, int y, int width, int height);
// Whether text row r must go to the device (all rows when the device may
// have lost the frame).
inline bool shown_row_wanted(const shown_frame &f, int r) {
    return !f.on_device || (f.changed[r][0] | f.changed[r][1]) != 0;
}
inline void shown_mark(shown_frame &f, int row, int column) {
    f.changed[row][column >> 6] |= uint64_t{1} << (column & 63);
}
// Before showing: whether the device still holds the last frame at the same
// memory (a new surface or one that moved holds nothing of it).
void shown_frame_device(shown_frame &f, const void *device_memory);
// After the frame went to the device: device_keeps is false for a device
// that swaps between buffers, which must be shown whole every time.
void shown_frame_shown(shown_frame &f, bool device_keeps);
// Everything drawn and shown again at the next present.
inline void shown_frame_forget(shown_frame &f) { f.drawn = f.on_device = false; }

} // namespace vtl
