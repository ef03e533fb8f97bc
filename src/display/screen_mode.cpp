// Switching screen modes. Modes 0 and 1 draw from the 16 game colours and
// modes 2 and 3 from 256; the family not in use waits in the other palette.
#include "display/screen_mode.h"

#include <algorithm>

#include "display/graphics_state.h"
#include "display/palette.h"
#include "platform/paths.h"

namespace vtl {

namespace {

auto &gs = graphics_state;

bool wide_family(int mode) { return mode >= 2; }

void swap_palette_family() {
    std::swap_ranges(gs.base_palette, gs.base_palette + palette_size, gs.other_palette);
    if (gs.faded) {
        std::swap_ranges(gs.kept_intensity, gs.kept_intensity + palette_size, gs.other_intensity);
        return;
    }
    std::swap_ranges(gs.intensity, gs.intensity + palette_size, gs.other_intensity);
    for (int c = 0; c < palette_size; c++) set_intensity(c, gs.intensity[c]);
}

} // namespace

void select_screen_mode(int mode) {
    mode &= 3;
    int old = gs.display_mode;
    if (!wide_family(old) && wide_family(mode)) {
        swap_palette_family();
        gs.display_mode = mode;
        // A faded screen stays dark in the wider family too, including the
        // entries that were the protected colours a moment ago.
        if (gs.faded) {
            std::fill(gs.intensity, gs.intensity + palette_size, 0);
            std::fill(gs.shown_palette, gs.shown_palette + palette_size, palette_entry{});
        }
        if (gs.svtl_palette_loaded) {
            refresh_palette();
        } else {
            set_all_intensities(100);
            load_palette_file(resource_path(resource_svtl_pal));
            gs.svtl_palette_loaded = 1;
            refresh_palette();
        }
    } else if (wide_family(old) && !wide_family(mode)) {
        swap_palette_family();
        gs.display_mode = mode;
        restore_protected_colors();
        refresh_palette();
    } else {
        gs.display_mode = mode;
    }
    // Colours 16..31 are the dialogs' own in mode 0. Mode 1 draws only from
    // the 16 game colours, so a 256-colour palette file loaded there writes
    // over them unseen; whichever mode the switch comes from, mode 0 starts
    // with them as they must be, or every dialog after it is unreadable.
    if (mode == 0) restore_protected_colors();
    // Mode 1 mixes its 256 entries from the 16 colours; leaving it for mode 0
    // must hand the renderer the 32 plain colours again, or the screen and
    // the dialogs keep the mixed ones until something else refreshes.
    if (mode == 1 || mode == 0) refresh_palette();
}

int current_screen_mode() { return gs.display_mode; }

void reset_svtl_palette() { gs.svtl_palette_loaded = 0; }

void set_svtl_palette_loaded(bool loaded) { gs.svtl_palette_loaded = loaded ? 1 : 0; }

} // namespace vtl
