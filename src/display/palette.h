// Colours, intensities, fades and the output palette handed to the renderer.
// Components are 0..63 at this interface; the record stores them as 0..255.
#pragma once

#include <cstdint>

#include "display/graphics_state.h"

namespace vtl {

// The sixteen default colours (0..255 per channel), also the protected ones.
inline constexpr palette_entry default_colors[16] = {
    {0x00, 0x00, 0x00, 0}, {0x00, 0x00, 0xAA, 0}, {0x00, 0xAA, 0x00, 0}, {0x00, 0xAA, 0xAA, 0},
    {0xAA, 0x00, 0x00, 0}, {0xAA, 0x00, 0xAA, 0}, {0xAA, 0x55, 0x00, 0}, {0xAA, 0xAA, 0xAA, 0},
    {0x55, 0x55, 0x55, 0}, {0x55, 0x55, 0xFF, 0}, {0x55, 0xFF, 0x55, 0}, {0x55, 0xFF, 0xFF, 0},
    {0xFF, 0x55, 0x55, 0}, {0xFF, 0x55, 0xFF, 0}, {0xFF, 0xFF, 0x55, 0}, {0xFF, 0xFF, 0xFF, 0},
};
static_assert(sizeof default_colors / sizeof default_colors[0] == 16);

// Set when a robot changed a colour; the game cycle refreshes the palette
// once before presenting and clears it.
extern bool palette_dirty;

void set_color_rgb(int color, int r, int g, int b);
void set_color_red(int color, int value);
void set_color_green(int color, int value);
void set_color_blue(int color, int value);
void get_color_rgb(int color, int &r, int &g, int &b);
int get_color_red(int color);
int get_color_green(int color);
int get_color_blue(int color);

void set_intensity(int color, int percent);
int get_intensity(int color);
void set_all_intensities(int percent);

// Colours 0, 1, 2, ... from a file of 0..63 triplets; a file that cannot be
// opened changes nothing.
void load_palette_file(const char *path);
void restore_default_palette();
// Default colours into 16..31 at intensity 100.
void restore_protected_colors();

void fade_out_gradual();
void fade_in_gradual();
void fade_out_instant();
void fade_in_instant();
bool is_faded();
void set_faded(bool faded);

// Number of colours that "all colours" means in the current mode (16 or 256).
int active_color_count();
// Builds the output palette for the current mode into out; returns its size
// (32 in mode 0, 256 otherwise).
int build_output_palette(palette_entry *out /*256 entries*/);
// Builds the output palette and hands it to the renderer; safe without video.
void refresh_palette();

// The enhanced modes' palette entry for a 2-bit pixel value of a cell.
constexpr int enhanced_entry(int mode, int bg, int fg, int value) {
    int b = bg & 15, f = fg & 15;
    if (mode == 3) {
        constexpr int offsets[4] = {0, 2, 1, 3};
        return (b * 16 + f + offsets[value & 3]) & 255;
    }
    switch (value & 3) {
    case 0: return b * 16 + b;
    case 1: return b * 16 + f;
    case 2: return f * 16 + b;
    default: return f * 16 + f;
    }
}

} // namespace vtl
