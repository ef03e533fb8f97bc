// Screenshots and the screen dumps of scripted runs. Functions returning int
// give 0 on success and -1 on failure.
#pragma once

#include <cstdint>

#include "display/graphics_state.h"

namespace vtl {

// F12: the next free "screen%d.png" in the working directory; failures are
// silent.
void take_screenshot();
// The 640 x 350 palette PNG of the current screen (no cursor, no pointer).
int write_screenshot(const char *path);
// 25 lines of the 80 characters as UTF-8, then 25 lines of 80 colour bytes
// as two hexadecimal digits each.
int write_screen_text(const char *path);
// What the active back end shows on its device, as an RGB PNG.
int write_framebuffer_png(const char *path);

// The screenshot's name for number n, cut as a 15-byte buffer cuts it.
void screenshot_name(int n, char (&out)[15]);
// Renders all cells into a 640 x 350 frame of palette indices.
void render_indexed_frame(const graphics_state_record &state, uint8_t *frame);
// 8-bit palette PNG of 640 x 350 pixels.
int write_png(const uint8_t *pixels, const palette_entry *palette, int palette_count,
              const char *path);
// 8-bit RGB PNG of the given size.
int write_rgb_png(const uint8_t *rgb, int width, int height, const char *path);

} // namespace vtl
