// The display side of the tables world files carry.
#include "engine/world_graphics.h"

#include "display/charset.h"
#include "display/palette.h"

namespace vtl {

// Passes the character set straight through to the display and copies the sixteen colours between
// display entries and packed triples, where colour 5 occupies bytes 15 to 17.
void world_install_charset(const uint8_t *charset) { set_game_charset(charset); }

void world_fetch_charset(uint8_t *charset) { get_game_charset(charset); }

void world_install_palette(const uint8_t *rgb) {
    for (int i = 0; i < 16; i++) set_color_rgb(i, rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    // Refreshed once, after all sixteen entries are set.
    refresh_palette();
}

void world_fetch_palette(uint8_t *rgb) {
    for (int i = 0; i < 16; i++) {
        int r, g, b;
        get_color_rgb(i, r, g, b);
        rgb[3 * i] = static_cast<uint8_t>(r);
        rgb[3 * i + 1] = static_cast<uint8_t>(g);
        rgb[3 * i + 2] = static_cast<uint8_t>(b);
    }
}

} // namespace vtl
