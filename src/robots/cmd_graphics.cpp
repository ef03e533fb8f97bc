// Robot commands for characters, palette, overlay and blocks: the row table
// of the group, and the glyph and palette commands. The overlay, block and
// image commands are in cmd_overlay.cpp.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "display/charset.h"
#include "display/palette.h"
#include "platform/confined_files.h"
#include "platform/paths.h"
#include "robots/cmd_graphics.h"
#include "robots/commands.h"

namespace vtl {

namespace {

using result = command_result;
constexpr result done = result::completes;

result cmd_char_edit(turn_state &t) {
    int glyph = argument_value(t, 0);
    uint8_t rows[glyph_height];
    // Arguments 1 and up are the glyph's rows from the top, one byte each. Larger values lose
    // their high bits: 256 becomes 0.
    for (int i = 0; i < glyph_height; i++) rows[i] = static_cast<uint8_t>(argument_value(t, 1 + i));
    set_glyph(glyph, rows);
    return done;
}

uint8_t reverse_bits(uint8_t v) {
    uint8_t out = 0;
    // Bit i moves to bit 7 - i, so 6 (00000110) becomes 96 (01100000).
    for (int i = 0; i < 8; i++) out = static_cast<uint8_t>(out | (((v >> i) & 1) << (7 - i)));
    return out;
}

// A robot direction of the command's second argument, 1..4 or 0.
int glyph_direction(turn_state &t) {
    // Directions outside 1..4 are folded into 0, which the callers take as nothing to do.
    int d = argument_direction(t, 1);
    return d >= 1 && d <= 4 ? d : 0;
}

result cmd_scroll_char(turn_state &t) {
    int d = glyph_direction(t);
    if (!d) return done;
    int glyph = argument_value(t, 0);
    uint8_t rows[glyph_height];
    get_glyph(glyph, rows);
    // Each case rotates, so what leaves one edge comes back at the opposite one and no pixel is
    // lost. Direction 1 moves the rows up, 2 down, 3 shifts the pixels right and the default left.
    // The cast drops the bits above the byte: shifting a row of 3 right gives 129.
    switch (d) {
    case 1: std::rotate(rows, rows + 1, rows + glyph_height); break;
    case 2: std::rotate(rows, rows + glyph_height - 1, rows + glyph_height); break;
    case 3:
        for (uint8_t &r : rows) r = static_cast<uint8_t>((r >> 1) | (r << 7));
        break;
    default:
        for (uint8_t &r : rows) r = static_cast<uint8_t>((r << 1) | (r >> 7));
        break;
    }
    set_glyph(glyph, rows);
    return done;
}

result cmd_flip_char(turn_state &t) {
    int d = glyph_direction(t);
    if (!d) return done;
    int glyph = argument_value(t, 0);
    uint8_t rows[glyph_height];
    get_glyph(glyph, rows);
    // Up and down both turn the rows upside down; the other two directions both mirror each row.
    if (d <= 2) std::reverse(rows, rows + glyph_height);
    else
        for (uint8_t &r : rows) r = reverse_bits(r);
    set_glyph(glyph, rows);
    return done;
}

result cmd_copy_char(turn_state &t) {
    uint8_t rows[glyph_height];
    // The glyph passes through a local buffer, so copying one onto itself changes nothing.
    get_glyph(argument_value(t, 0), rows);
    set_glyph(argument_value(t, 1), rows);
    return done;
}

// The number of n digits at the text's start (hexadecimal or decimal), read
// as far as they are digits.
int leading_number(const char *text, int n, int base) {
    // The zeroed buffer leaves room for three digits and a closing zero, so n must not exceed 3.
    // "1F" in base 16 gives 31, while "1G" stops at the G and gives 1.
    char digits[4] = {};
    std::memcpy(digits, text, std::min<size_t>(n, std::strlen(text)));
    return static_cast<int>(std::strtol(digits, nullptr, base));
}

result cmd_load_char_set(turn_state &t) {
    char text[interp_size], path[max_path];
    argument_interpolated(t, 0, text);
    // Stays -1 for a plain name, which loads a whole set. A prefix gives the first glyph to
    // replace: "+1F" and "@031" both mean 31.
    int first = -1;
    const char *name = text;
    size_t length = std::strlen(text);
    if (text[0] == '+') {
        first = leading_number(text + 1, 2, 16);
        // The prefix has a fixed width, and the min keeps name inside the text when it is shorter
        // than that.
        name = text + std::min<size_t>(3, length);
    } else if (text[0] == '@') {
        first = leading_number(text + 1, 3, 10);
        name = text + std::min<size_t>(4, length);
    }
    // A name that confine_name does not accept loads nothing, and the robot just goes on.
    if (confine_name(name, false, path) != confine_ok) return done;
    // Three decimal digits reach 999, so the start is checked against the glyph count; one past
    // the end loads nothing.
    if (first < 0) load_charset_file(path);
    else if (first < charset_glyphs) load_charset_part(path, first);
    return done;
}

result cmd_load_palette(turn_state &t) {
    char text[interp_size], path[max_path];
    argument_interpolated(t, 0, text);
    if (confine_name(text, false, path) != confine_ok) return done;
    load_palette_file(path);
    // Set without looking at how the load went, as the commands below also do after each palette
    // change.
    palette_dirty = true;
    return done;
}

result cmd_set_color(turn_state &t) {
    // Components are held to 0..63, so 70 becomes 63 and -5 becomes 0, while the colour number
    // wraps: 256 means colour 0.
    auto component = [&t](int i) { return std::clamp<int32_t>(argument_value(t, i), 0, 63); };
    set_color_rgb(argument_value(t, 0) & 255, component(1), component(2), component(3));
    palette_dirty = true;
    return done;
}

result cmd_intensity_all(turn_state &t) {
    // Negative intensities count as 0; no upper limit is applied at this point.
    set_all_intensities(std::max<int32_t>(argument_value(t, 0), 0));
    palette_dirty = true;
    return done;
}

result cmd_intensity_one(turn_state &t) {
    // The colour number wraps to 0..255 as in cmd_set_color.
    set_intensity(argument_value(t, 0) & 255, std::max<int32_t>(argument_value(t, 1), 0));
    palette_dirty = true;
    return done;
}

result cmd_fade_out(turn_state &) {
    fade_out_gradual();
    return done;
}

result cmd_fade_in(turn_state &) {
    fade_in_gradual();
    return done;
}

// Includes the handlers that cmd_graphics.h declares, so a new overlay or block command needs a
// row here too.
constexpr command_row rows[] = {
    {123, cmd_char_edit},        {201, cmd_copy_block},      {204, cmd_scroll_char},
    {205, cmd_flip_char},        {206, cmd_copy_char},       {211, cmd_intensity_all},
    {212, cmd_intensity_one},    {213, cmd_fade_out},        {214, cmd_fade_in},
    {215, cmd_set_color},        {216, cmd_load_char_set},   {222, cmd_load_palette},
    {239, cmd_overlay_on},       {240, cmd_overlay_static},  {241, cmd_overlay_transparent},
    {242, cmd_put_overlay},      {243, cmd_copy_overlay_block}, {245, cmd_change_overlay_char},
    {246, cmd_change_overlay_color}, {247, cmd_write_overlay},
};
// Adding or removing a row must be matched here, which catches a row dropped by accident.
static_assert(sizeof rows / sizeof rows[0] == 20);

} // namespace

std::span<const command_row> graphics_command_rows() { return rows; }

} // namespace vtl
