// TEMPORARY until the display code is merged: keeps the tables locally.
#include "world/world_graphics.h"

#include <cstring>

namespace vtl {

namespace {
uint8_t charset_copy[3584];
uint8_t palette_copy[48];
} // namespace

void world_install_charset(const uint8_t *charset) { std::memcpy(charset_copy, charset, 3584); }
void world_fetch_charset(uint8_t *charset) { std::memcpy(charset, charset_copy, 3584); }
void world_install_palette(const uint8_t *rgb) {
    for (int i = 0; i < 48; i++) palette_copy[i] = rgb[i] & 63;
}
void world_fetch_palette(uint8_t *rgb) { std::memcpy(rgb, palette_copy, 48); }

} // namespace vtl
