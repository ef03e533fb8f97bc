// Start-up state of the character sets and palettes.
#include "display/display_startup.h"

#include <algorithm>

#include "display/charset.h"
#include "display/graphics_state.h"
#include "display/palette.h"
#include "platform/paths.h"

namespace vtl {

// Start-up state is built in two steps: the record is zeroed, then filled with glyphs and colours.
// The old renderer's release must run before the zeroing, which would lose both its function
// pointer and the backend data it frees.
void reset_graphics_state() {
    if (graphics_state.render.release) graphics_state.render.release(graphics_state);
    graphics_state = graphics_state_record{};
}

void load_display_resources() {
    auto &gs = graphics_state;
    load_charset_file(resource_path(resource_default_chr));
    load_protected_charset(resource_path(resource_edit_chr));
    read_charset_file(resource_path(resource_ascii_chr), gs.ascii_charset);
    read_charset_file(resource_path(resource_blank_chr), gs.blank_charset);
    read_charset_file(resource_path(resource_svtl_chr), gs.svtl_charset);

    for (int c = 0; c < 16; c++) {
        gs.base_palette[c] = default_colors[c];
        // Shown colours start black at intensity 0 while the kept intensities below are 100, which
        // matches faded being 1.
        gs.shown_palette[c] = {0, 0, 0, 0};
        gs.intensity[c] = 0;
    }
    restore_protected_colors();
    std::fill(gs.kept_intensity, gs.kept_intensity + palette_size, 100);
    std::fill(gs.other_intensity, gs.other_intensity + palette_size, 100);
    gs.faded = 1;
    refresh_palette();
}

} // namespace vtl
