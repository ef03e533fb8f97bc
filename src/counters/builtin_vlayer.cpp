// Built-in counters of the virtual layer (its cells by "vch"/"vco" + x,y
// and its size and shape) and of the playing music.
#include <cstring>

#include "audio/audio.h"
#include "counters/builtin_entries.h"
#include "world/world.h"

namespace vtl {

namespace {

// Reads and writes the cells of the virtual layer, changes its size and shape, and hands music
// order, position and frequency to the audio code. Characters and colours are two parallel arrays
// sharing one row-by-row offset, which vlayer_offset checks against both. The size setters keep
// width times height within the layer's size. A new shape moves no cells, so the same cell then
// answers to other coordinates.
constexpr int32_t vlayer_size_limit = 16777216;

// The layer offset of "vch" + x + "," + y, or -1 outside the layer. A name
// without ",y" addresses row 0.
int64_t vlayer_offset(const world &w, const char *name) {
    // A negative coordinate becomes a huge unsigned number, so the single comparison with the
    // width or height rejects it as well.
    uint32_t x = static_cast<uint32_t>(name_number(name, 3));
    const char *comma = std::strchr(name + 3, ',');
    uint32_t y = comma ? static_cast<uint32_t>(name_number(comma, 1)) : 0;
    if (x >= static_cast<uint32_t>(w.vlayer_width) || y >= static_cast<uint32_t>(w.vlayer_height)) return -1;
    // With a width of 32, "vch5,2" gives 2 * 32 + 5 = 69.
    int64_t at = static_cast<int64_t>(y) * w.vlayer_width + x;
    if (at >= static_cast<int64_t>(w.vlayer_chars.size()) || at >= static_cast<int64_t>(w.vlayer_colors.size()))
        return -1;
    return at;
}

int32_t read_cell(const world &w, const std::vector<uint8_t> &plane, const char *name) {
    int64_t at = vlayer_offset(w, name);
    // Cells hold 0 to 255, so -1 is free to mean outside the layer.
    return at < 0 ? -1 : plane[static_cast<size_t>(at)];
}

void write_cell(const world &w, std::vector<uint8_t> &plane, const char *name, int32_t value) {
    int64_t at = vlayer_offset(w, name);
    if (at >= 0) plane[static_cast<size_t>(at)] = static_cast<uint8_t>(value);
}

int32_t limit(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

} // namespace

int32_t get_vch(world &w, const builtin_counter &, const char *name, int) {
    return read_cell(w, w.vlayer_chars, name);
}
void set_vch(world &w, const builtin_counter &, const char *name, int32_t value, int) {
    write_cell(w, w.vlayer_chars, name, value);
}
int32_t get_vco(world &w, const builtin_counter &, const char *name, int) {
    return read_cell(w, w.vlayer_colors, name);
}
void set_vco(world &w, const builtin_counter &, const char *name, int32_t value, int) {
    write_cell(w, w.vlayer_colors, name, value);
}

int32_t get_vlayer_size(world &w, const builtin_counter &, const char *, int) { return w.vlayer_size; }

// New cells are blank (spaces in colour 7) rather than left as they come.
void set_vlayer_size(world &w, const builtin_counter &, const char *, int32_t value, int) {
    if (value <= 0) value = 1;
    // A size above the limit is refused before anything changes, while 0 or less has already
    // become 1.
    if (value > vlayer_size_limit) return;
    w.vlayer_chars.resize(static_cast<size_t>(value), 32);
    w.vlayer_colors.resize(static_cast<size_t>(value), 7);
    w.vlayer_size = value;
    if (w.vlayer_width <= 0) w.vlayer_width = 1;
    // The shape changes only when it no longer fits: 32 by 32 cut to 100 cells becomes 32 by 3.
    if (static_cast<int64_t>(w.vlayer_width) * w.vlayer_height > value) {
        w.vlayer_height = value / w.vlayer_width;
        // Fewer cells than one row holds leave a height of 0, so the layer becomes a single row:
        // 20 cells give 20 by 1.
        if (w.vlayer_height == 0) {
            w.vlayer_width = value;
            w.vlayer_height = 1;
        }
    }
}

int32_t get_vlayer_width(world &w, const builtin_counter &, const char *, int) { return w.vlayer_width; }
void set_vlayer_width(world &w, const builtin_counter &, const char *, int32_t value, int) {
    if (w.vlayer_size < 1) return;
    // Limiting the width first keeps the division from being by 0 and the height at least 1. With
    // 1024 cells, width 100 gives height 10, and the last 24 cells are out of reach.
    w.vlayer_width = limit(value, 1, w.vlayer_size);
    w.vlayer_height = w.vlayer_size / w.vlayer_width;
}

int32_t get_vlayer_height(world &w, const builtin_counter &, const char *, int) { return w.vlayer_height; }
void set_vlayer_height(world &w, const builtin_counter &, const char *, int32_t value, int) {
    if (w.vlayer_size < 1) return;
    w.vlayer_height = limit(value, 1, w.vlayer_size);
    w.vlayer_width = w.vlayer_size / w.vlayer_height;
}

int32_t get_mod_order(world &, const builtin_counter &, const char *, int) { return get_module_order(); }
void set_mod_order(world &, const builtin_counter &, const char *, int32_t value, int) { set_module_order(value); }
int32_t get_mod_position(world &, const builtin_counter &, const char *, int) { return get_module_position(); }
void set_mod_position(world &, const builtin_counter &, const char *, int32_t value, int) {
    set_module_position(value);
}
int32_t get_mod_frequency(world &, const builtin_counter &, const char *, int) { return get_module_frequency(); }
void set_mod_frequency(world &, const builtin_counter &, const char *, int32_t value, int) {
    // Apart from 0, values outside 16 to 2097152 are ignored and the frequency stays as it was.
    if (value == 0 || (value >= 16 && value <= 2097152)) set_module_frequency(value);
}

} // namespace vtl
