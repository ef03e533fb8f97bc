// Built-in counters of the character set, the palette and the screen mode,
// and of the keyboard and the pointer.
#include <algorithm>
#include <cctype>

#include "counters/builtin_entries.h"
#include "counters/counters.h"
#include "display/charset.h"
#include "display/palette.h"
#include "display/screen_mode.h"
#include "input/input_state.h"
#include "world/world.h"

namespace vtl {

namespace {

// The game glyphs laid out as one image, 32 glyphs to a row.
constexpr int image_width = 256, image_height = 112;

int wrap(int v, int size) { return ((v % size) + size) % size; }

struct glyph_pixel {
    int glyph, row;
    uint8_t bit;
};

// Coordinates outside the image wrap round into it, negative ones too.
glyph_pixel pixel_at(world &w, int robot_id) {
    int x = wrap(counter_get(w, "CHAR_X", robot_id), image_width);
    int y = wrap(counter_get(w, "CHAR_Y", robot_id), image_height);
    return {x / 8 + (y / 14) * 32, y % 14, static_cast<uint8_t>(0x80 >> (x % 8))};
}

// Only the colours of the present mode are the game's: 16 in the text
// modes, where the ones above belong to the user interface, 256 otherwise.
bool game_color(int c) { return c >= 0 && c < active_color_count(); }

int current_color(world &w, int robot_id) { return counter_get(w, "current_color", robot_id) & 255; }

using component_get = int (*)(int);
using component_set = void (*)(int, int);

int32_t read_color(int c, component_get get) { return game_color(c) ? get(c) : 0; }

void write_color(int c, int value, component_set set) {
    if (!game_color(c)) return;
    set(c, value);
    palette_dirty = true;
}

int32_t to_upper_letter(int32_t k) { return k >= 'a' && k <= 'z' ? k - 'a' + 'A' : k; }

} // namespace

int32_t get_char_byte(world &w, const builtin_counter &, const char *, int robot_id) {
    return get_glyph_row(counter_get(w, "CHAR", robot_id), counter_get(w, "BYTE", robot_id));
}

void set_char_byte(world &w, const builtin_counter &, const char *, int32_t value, int robot_id) {
    set_glyph_row(counter_get(w, "CHAR", robot_id), counter_get(w, "BYTE", robot_id), static_cast<uint8_t>(value));
}

// Reading goes by the glyph number alone: a column past the image's right
// edge runs on into the glyphs of the next image row (the number taken
// round the 256 glyphs). Negative coordinates wrap round as for writing.
int32_t get_pixel(world &w, const builtin_counter &, const char *, int robot_id) {
    int64_t x = counter_get(w, "CHAR_X", robot_id), y = counter_get(w, "CHAR_Y", robot_id);
    if (x < 0) x = wrap(static_cast<int>(x), image_width);
    if (y < 0) y = wrap(static_cast<int>(y), image_height);
    int glyph = static_cast<int>((x / 8 + (y / 14) * 32) & 255);
    auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    return (get_glyph_row(glyph, static_cast<int>(y % 14)) & bit) ? 1 : 0;
}

void set_pixel(world &w, const builtin_counter &, const char *, int32_t value, int robot_id) {
    if (value < 0 || value > 2) return;
    glyph_pixel p = pixel_at(w, robot_id);
    uint8_t row = get_glyph_row(p.glyph, p.row);
    row = value == 0 ? row & ~p.bit : value == 1 ? row | p.bit : row ^ p.bit;
    set_glyph_row(p.glyph, p.row, row);
}

int32_t get_red_value(world &w, const builtin_counter &, const char *, int robot_id) {
    return read_color(current_color(w, robot_id), get_color_red);
}
void set_red_value(world &w, const builtin_counter &, const char *, int32_t value, int robot_id) {
    write_color(current_color(w, robot_id), value, set_color_red);
}
int32_t get_green_value(world &w, const builtin_counter &, const char *, int robot_id) {
    return read_color(current_color(w, robot_id), get_color_green);
}
void set_green_value(world &w, const builtin_counter &, const char *, int32_t value, int robot_id) {
    write_color(current_color(w, robot_id), value, set_color_green);
}
int32_t get_blue_value(world &w, const builtin_counter &, const char *, int robot_id) {
    return read_color(current_color(w, robot_id), get_color_blue);
}
void set_blue_value(world &w, const builtin_counter &, const char *, int32_t value, int robot_id) {
    write_color(current_color(w, robot_id), value, set_color_blue);
}

int32_t get_svtl_r(world &, const builtin_counter &, const char *name, int) {
    return read_color(name_number(name, 6), get_color_red);
}
void set_svtl_r(world &, const builtin_counter &, const char *name, int32_t value, int) {
    write_color(name_number(name, 6), value, set_color_red);
}
int32_t get_svtl_g(world &, const builtin_counter &, const char *name, int) {
    return read_color(name_number(name, 6), get_color_green);
}
void set_svtl_g(world &, const builtin_counter &, const char *name, int32_t value, int) {
    write_color(name_number(name, 6), value, set_color_green);
}
int32_t get_svtl_b(world &, const builtin_counter &, const char *name, int) {
    return read_color(name_number(name, 6), get_color_blue);
}
void set_svtl_b(world &, const builtin_counter &, const char *name, int32_t value, int) {
    write_color(name_number(name, 6), value, set_color_blue);
}

int32_t get_svtl_mode(world &, const builtin_counter &, const char *, int) { return current_screen_mode(); }
void set_svtl_mode(world &, const builtin_counter &, const char *, int32_t value, int) {
    select_screen_mode(value);
}

// "key" alone is the last key pressed as a letter; "key" and a number is
// whether the key of that scan code is held.
int32_t get_key(world &, const builtin_counter &, const char *name, int) {
    if (name_has_number(name, 3)) return key_held(0, name_number(name, 3));
    return to_upper_letter(get_last_key(1));
}

void set_key(world &, const builtin_counter &, const char *name, int32_t value, int) {
    if (!name_has_number(name, 3)) set_last_key(1, to_upper_letter(value));
}

int32_t get_key_code(world &, const builtin_counter &, const char *, int) { return read_key(0); }
int32_t get_key_pressed(world &, const builtin_counter &, const char *, int) { return read_key(1); }
int32_t get_key_release(world &, const builtin_counter &, const char *, int) { return get_last_released(0); }

int32_t get_mousex(world &, const builtin_counter &, const char *, int) { return get_pointer_cell_x(); }
void set_mousex(world &, const builtin_counter &, const char *, int32_t value, int) {
    set_pointer_cell_x(std::clamp(value, 0, 79));
}
int32_t get_mousey(world &, const builtin_counter &, const char *, int) { return get_pointer_cell_y(); }
void set_mousey(world &, const builtin_counter &, const char *, int32_t value, int) {
    set_pointer_cell_y(std::clamp(value, 0, 24));
}
int32_t get_mousepx(world &, const builtin_counter &, const char *, int) { return get_pointer_x(); }
void set_mousepx(world &, const builtin_counter &, const char *, int32_t value, int) {
    set_pointer_x(std::clamp(value, 0, 639));
}
int32_t get_mousepy(world &, const builtin_counter &, const char *, int) { return get_pointer_y(); }
void set_mousepy(world &, const builtin_counter &, const char *, int32_t value, int) {
    set_pointer_y(std::clamp(value, 0, 349));
}

// Bits 1 left, 2 right, 4 middle (the platform numbers the middle button 2).
int32_t get_buttons(world &, const builtin_counter &, const char *, int) {
    int down = get_buttons_down();
    return (down & 1) | ((down >> 2) & 1) << 1 | ((down >> 1) & 1) << 2;
}

} // namespace vtl
