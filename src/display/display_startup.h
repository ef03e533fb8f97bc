// The display's first state: the character sets read from the resources,
// the default colours, and the screen starting faded out.
#pragma once

namespace vtl {

// Zeroes the record (cells, glyphs, palettes, renderer) as at program start.
void reset_graphics_state();
// Loads the five character sets and sets up colours and intensities so that
// the first fade in shows the screen; then refresh_palette.
void load_display_resources();

} // namespace vtl
