// The character set and the sixteen game colours that world files carry,
// handed to and taken from the display.
#pragma once

#include <cstdint>

namespace vtl {

void world_install_charset(const uint8_t *charset); // 3584 bytes
void world_fetch_charset(uint8_t *charset);
// 16 colours x red, green, blue, each 0..63.
void world_install_palette(const uint8_t *rgb);
void world_fetch_palette(uint8_t *rgb);

} // namespace vtl
