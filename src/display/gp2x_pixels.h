// The handheld's pixel work, free of the video library: nibble tables that
// halve the frame horizontally, pixel averaging, and the 350-to-240 squeeze.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "display/graphics_state.h"
#include "display/cell_loop.h"
#include "display/shown_frame.h"

namespace vtl {

constexpr int gp2x_width = 320;
constexpr int gp2x_height = 240;
constexpr int gp2x_frame_pitch = gp2x_width * 2; // bytes per intermediate line

// (R & R >> 1) | (G & G >> 1) | (B & B >> 1): the bits that survive halving.
uint16_t half_mask_of(uint32_t red_mask, uint32_t green_mask, uint32_t blue_mask);

inline uint16_t average_pixel(uint16_t a, uint16_t b, uint16_t half_mask) {
    if (a == b) return a;
    return static_cast<uint16_t>(((a >> 1) & half_mask) + ((b >> 1) & half_mask));
}

// Fills the 16-entry table for the cell colours in the given mode; each
// entry holds two 16-bit pixels, the left one in the low half.
void gp2x_nibble_table(uint32_t *table, int mode, int bg, int fg, const uint32_t *device_pixels,
                       uint16_t half_mask);

// Produces the 240 device lines from the 350 intermediate lines (320 pixels
// each, gp2x_frame_pitch bytes apart) into out, pitch bytes per device line;
// with shown, only the device lines made from rows it wants.
void squeeze_frame(const uint16_t *frame, uint8_t *out, long pitch, uint16_t half_mask,
                   const shown_frame *shown = nullptr);
// Which device lines squeeze_frame writes with the same shown frame.
void squeezed_lines(const shown_frame *shown, bool lines[gp2x_height]);
// The 5-6-5 lines marked in lines, as the device's pixels of bytes (3 or 4)
// bytes each through device_of.
void convert_lines(const uint16_t *image, long image_pitch, uint8_t *out, long pitch, int bytes,
                   const uint32_t *device_of, const bool lines[gp2x_height]);

// The intermediate frame read and written a 32-bit word at a time. Cells and
// inverted spans start on 4-byte boundaries of a 4-byte aligned frame, so
// the words are aligned: on 32-bit ARM each is then one load or store, where
// a memcpy of unknown alignment is a call. may_alias: the frame is 16-bit
// pixels.
using gp2x_frame_word = uint32_t __attribute__((may_alias));
inline void gp2x_store_word(uint8_t *at, uint32_t v) { *reinterpret_cast<gp2x_frame_word *>(at) = v; }
inline uint32_t gp2x_load_word(const uint8_t *at) {
    return *reinterpret_cast<const gp2x_frame_word *>(at);
}

// A handheld nibble table as the cell loop reads it. With 64-bit registers
// each entry is kept twice, once placed as the left word of a cell's 8-byte
// glyph row and once as the right word, so a row is two look-ups, an OR and
// one store; with 32-bit registers a row is two look-ups and two stores.
template <bool wide>
struct gp2x_row_table_of;

template <>
struct gp2x_row_table_of<true> {
    uint64_t left[16], right[16];
    static constexpr long cell_bytes = 8;
    void place(const uint32_t *entries) {
        // The word at the lower address is the left one.
        constexpr int left_shift = std::endian::native == std::endian::little ? 0 : 32;
        for (int n = 0; n < 16; n++) {
            left[n] = static_cast<uint64_t>(entries[n]) << left_shift;
            right[n] = static_cast<uint64_t>(entries[n]) << (32 - left_shift);
        }
    }
    void put(uint8_t *out, unsigned bits) const {
        uint64_t row = left[bits >> 4] | right[bits & 15];
        std::memcpy(out, &row, sizeof row);
    }
};

template <>
struct gp2x_row_table_of<false> {
    uint32_t entry[16];
    static constexpr long cell_bytes = 8;
    void place(const uint32_t *entries) { std::memcpy(entry, entries, sizeof entry); }
    void put(uint8_t *out, unsigned bits) const {
        gp2x_store_word(out, entry[bits >> 4]);
        gp2x_store_word(out + 4, entry[bits & 15]);
    }
};

using gp2x_row_table = gp2x_row_table_of<(sizeof(void *) >= 8)>;

// The handheld's tables kept from frame to frame (see colour_pairs).
constexpr int gp2x_table_pairs = colour_pairs;

struct gp2x_tables {
    // What the tables were built from; when any of it changes they are all
    // forgotten and built again as cells ask for them.
    int mode;
    uint16_t half_mask;
    uint32_t device_pixels[palette_size];
    bool built[gp2x_table_pairs];
    gp2x_row_table table[gp2x_table_pairs];
    long builds; // tables built since the data was made
};

inline int gp2x_pair_index(int mode, int bg, int fg) { return colour_pair_index(mode, bg, fg); }

// Forgets the tables when the mode, the half mask or a device pixel value
// differs from what they were built from; true when it did.
bool gp2x_check_tables(gp2x_tables &tables, int mode, const uint32_t *device_pixels,
                       uint16_t half_mask);

// What the handheld back end keeps between frames.
struct gp2x_data {
    void *surface; // the video library's device surface
    // A device of 24 or 32 bits per pixel: the 5-6-5 image the frame is
    // squeezed into, and each of its pixels as the device's (null on a
    // 16- or 15-bit device, which takes the squeezed lines itself).
    void *image;
    uint32_t *device_of;
    uint16_t half_mask;
    alignas(8) uint16_t frame[frame_height][gp2x_width];
    gp2x_tables tables;
    shown_frame shown;
};

// Renders the cells that changed since the last frame (all of them when the
// look changed) into the intermediate frame.
void gp2x_draw_cells(graphics_state_record &state, gp2x_data &data);
void gp2x_cursor_bar(gp2x_data &data, const uint32_t *device_pixels, int x, int y, int color,
                     int rows, int first_row);
void gp2x_invert(gp2x_data &data, int x, int y, int width, int height);

} // namespace vtl
