// Handheld pixel work. Halving happens once per table entry, so a glyph row
// still costs two stores; squeezing copies whole lines where it can.
#include "display/gp2x_pixels.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <cstring>

#include "display/cell_loop.h"
#include "display/palette.h"

namespace vtl {

uint16_t half_mask_of(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>((r & (r >> 1)) | (g & (g >> 1)) | (b & (b >> 1)));
}

void gp2x_nibble_table(uint32_t *table, int mode, int bg, int fg, const uint32_t *device_pixels,
                       uint16_t half_mask) {
    uint16_t pair[4];
    if (mode == 0) {
        // Mode 0 knows only the 32 colours of its output palette.
        auto f = static_cast<uint16_t>(device_pixels[fg & 31]);
        auto b = static_cast<uint16_t>(device_pixels[bg & 31]);
        uint16_t mixed = f == b ? f : average_pixel(f, b, half_mask);
        pair[0] = b;
        pair[1] = mixed;
        pair[2] = mixed;
        pair[3] = f;
    } else {
        for (int v = 0; v < 4; v++)
            pair[v] = static_cast<uint16_t>(device_pixels[enhanced_entry(mode, bg, fg, v)]);
    }
    for (int n = 0; n < 16; n++) table[n] = pair[n >> 2] | (static_cast<uint32_t>(pair[n & 3]) << 16);
}

namespace {

// Eight pixels at a time in the compiler's portable vectors (SSE2, NEON, or
// plain code where there are none): lanes whose pixels differ get the
// average, equal lanes keep their pixel, with no branches.
using pixel_vector = uint16_t __attribute__((vector_size(16)));
constexpr int vector_pixels = sizeof(pixel_vector) / sizeof(uint16_t);
static_assert(gp2x_width % vector_pixels == 0);

// Vectors are moved in and out of memory either as 4-byte aligned words
// (the frame always is, and device lines nearly always: on 32-bit ARM a
// memcpy of unknown alignment is a call for every eight pixels) or, for a
// device whose lines are not, byte-wise through memcpy.
using word_aligned_vector = uint16_t __attribute__((vector_size(16), aligned(4), may_alias));
template <bool aligned> pixel_vector load(const uint16_t *at) {
    if constexpr (aligned) {
        return *reinterpret_cast<const word_aligned_vector *>(at);
    } else {
        pixel_vector v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
}
template <bool aligned> void store(uint16_t *at, pixel_vector v) {
    if constexpr (aligned)
        *reinterpret_cast<word_aligned_vector *>(at) = v;
    else
        std::memcpy(at, &v, sizeof v);
}

inline pixel_vector blend_pixels(pixel_vector va, pixel_vector vb, pixel_vector mask) {
    pixel_vector mean = ((va >> 1) & mask) + ((vb >> 1) & mask);
    auto equal = reinterpret_cast<pixel_vector>(va == vb); // all ones where equal
    return (va & equal) | (mean & ~equal);
}

// The frame's lines are always aligned; `aligned` tells whether the device's are.
template <bool aligned>
void average_line(const uint16_t *a, const uint16_t *b, uint16_t *out, uint16_t half_mask) {
    const pixel_vector mask = half_mask - pixel_vector{};
#pragma GCC unroll 8
    for (int x = 0; x < gp2x_width; x += vector_pixels)
        store<aligned>(out + x, blend_pixels(load<true>(a + x), load<true>(b + x), mask));
}

// A line copied in the same vectors: for a short fixed length the compiler's
// own memcpy becomes a string move whose start-up costs more than the copy.
template <bool aligned> void copy_line(const uint16_t *from, uint16_t *to) {
#pragma GCC unroll 8
    for (int x = 0; x < gp2x_width; x += vector_pixels) store<aligned>(to + x, load<true>(from + x));
}

// Every line, as when nothing of the last frame can be kept.
template <bool aligned>
void squeeze_whole(const uint16_t *frame, uint8_t *out, long pitch, uint16_t half_mask) {
    int accumulator = 0;
    const uint16_t *line = frame;
    for (int d = 0; d < gp2x_height; d++, out += pitch) {
        auto *dst = reinterpret_cast<uint16_t *>(out);
        accumulator += 11;
        if (accumulator > 23) {
            average_line<aligned>(line, line + gp2x_width, dst, half_mask);
            line += 2 * gp2x_width;
            accumulator -= 24;
        } else {
            copy_line<aligned>(line, dst);
            line += gp2x_width;
        }
    }
}

// The device lines made from each text row's frame lines: those copied
// from one frame line and those averaged from a line and the next. A line
// averaged across two rows belongs to both.
struct row_lines {
    int copies = 0, blends = 0;
    int copy_device[glyph_height]{}, copy_source[glyph_height]{};
    int blend_device[glyph_height]{}, blend_source[glyph_height]{};
};

struct squeeze_plan {
    row_lines rows[screen_rows];
    constexpr squeeze_plan() {
        int accumulator = 0, source = 0;
        for (int d = 0; d < gp2x_height; d++) {
            accumulator += 11;
            bool blend = accumulator > 23;
            if (blend) accumulator -= 24;
            int first_row = source / glyph_height, last_row = (source + blend) / glyph_height;
            for (int r = first_row; r <= last_row; r++) {
                row_lines &l = rows[r];
                if (blend) {
                    l.blend_device[l.blends] = d;
                    l.blend_source[l.blends++] = source;
                } else {
                    l.copy_device[l.copies] = d;
                    l.copy_source[l.copies++] = source;
                }
            }
            source += blend ? 2 : 1;
        }
    }
};
constexpr squeeze_plan plan;

// Cell columns to pairs of them, as a squeezed piece is eight pixels: the
// bit of pair p at place 2p.
constexpr uint64_t pairs_of(uint64_t columns) { return (columns | columns >> 1) & 0x5555555555555555u; }

// The rows with changed cells, and in them only the pairs of cell columns
// that changed, each pair down all the device lines of its row, unless the
// whole row changed.
template <bool aligned>
void squeeze_changed(const uint16_t *frame, uint8_t *out, long pitch, uint16_t half_mask,
                     const shown_frame &shown) {
    const pixel_vector mask = half_mask - pixel_vector{};
    constexpr uint64_t all_high = (uint64_t{1} << (screen_columns - 64)) - 1;
    for (int r = 0; r < screen_rows; r++) {
        uint64_t low = shown.changed[r][0], high = shown.changed[r][1];
        if ((low | high) == 0) continue;
        const row_lines &l = plan.rows[r];
        auto source = [frame](int line) { return frame + line * gp2x_width; };
        auto device = [out, pitch](int line) { return reinterpret_cast<uint16_t *>(out + line * pitch); };
        if (low == ~uint64_t{0} && high == all_high) {
            for (int k = 0; k < l.copies; k++) copy_line<aligned>(source(l.copy_source[k]), device(l.copy_device[k]));
            for (int k = 0; k < l.blends; k++) {
                const uint16_t *from = source(l.blend_source[k]);
                average_line<aligned>(from, from + gp2x_width, device(l.blend_device[k]), half_mask);
            }
            continue;
        }
        // The pairs' places first, so that each line is one tight loop.
        long at[screen_columns / 2];
        int pieces = 0;
        for (uint64_t pairs = pairs_of(low); pairs; pairs &= pairs - 1) at[pieces++] = std::countr_zero(pairs) * 4;
        for (uint64_t pairs = pairs_of(high); pairs; pairs &= pairs - 1)
            at[pieces++] = 64 * 4 + std::countr_zero(pairs) * 4;
        const long *end = at + pieces;
        for (int k = 0; k < l.copies; k++) {
            const uint16_t *from = source(l.copy_source[k]);
            uint16_t *to = device(l.copy_device[k]);
#pragma GCC unroll 4
            for (const long *x = at; x != end; x++) store<aligned>(to + *x, load<true>(from + *x));
        }
        for (int k = 0; k < l.blends; k++) {
            const uint16_t *from = source(l.blend_source[k]), *next = from + gp2x_width;
            uint16_t *to = device(l.blend_device[k]);
#pragma GCC unroll 4
            for (const long *x = at; x != end; x++)
                store<aligned>(to + *x, blend_pixels(load<true>(from + *x), load<true>(next + *x), mask));
        }
    }
}

bool every_cell_changed(const shown_frame &f) {
    for (const auto &row : f.changed)
        if (row[0] != ~uint64_t{0} || row[1] != (uint64_t{1} << (screen_columns - 64)) - 1) return false;
    return true;
}

template <bool aligned>
void squeeze(const uint16_t *frame, uint8_t *out, long pitch, uint16_t half_mask, const shown_frame *shown) {
    if (!shown || !shown->on_device || every_cell_changed(*shown))
        squeeze_whole<aligned>(frame, out, pitch, half_mask);
    else
        squeeze_changed<aligned>(frame, out, pitch, half_mask, *shown);
}

} // namespace

void squeeze_frame(const uint16_t *frame, uint8_t *out, long pitch, uint16_t half_mask, const shown_frame *shown) {
    if (((reinterpret_cast<uintptr_t>(out) | static_cast<uintptr_t>(pitch)) & 3) == 0)
        squeeze<true>(frame, out, pitch, half_mask, shown);
    else
        squeeze<false>(frame, out, pitch, half_mask, shown);
}

void squeezed_lines(const shown_frame *shown, bool lines[gp2x_height]) {
    bool all = !shown || !shown->on_device || every_cell_changed(*shown);
    for (int d = 0; d < gp2x_height; d++) lines[d] = all;
    if (all) return;
    for (int r = 0; r < screen_rows; r++) {
        if (!shown_row_wanted(*shown, r)) continue;
        const row_lines &l = plan.rows[r];
        for (int k = 0; k < l.copies; k++) lines[l.copy_device[k]] = true;
        for (int k = 0; k < l.blends; k++) lines[l.blend_device[k]] = true;
    }
}

void convert_lines(const uint16_t *image, long image_pitch, uint8_t *out, long pitch, int bytes,
                   const uint32_t *device_of, const bool lines[gp2x_height]) {
    for (int d = 0; d < gp2x_height; d++, out += pitch) {
        if (!lines[d]) continue;
        const auto *from = reinterpret_cast<const uint16_t *>(reinterpret_cast<const uint8_t *>(image) + d * image_pitch);
        uint8_t *to = out;
        if (bytes == 4) {
            for (int x = 0; x < gp2x_width; x++, to += 4) {
                uint32_t p = device_of[from[x]];
                std::memcpy(to, &p, 4);
            }
            continue;
        }
        // Three bytes a pixel, in the machine's byte order as the video
        // library lays them out.
        constexpr bool little = std::endian::native == std::endian::little;
        for (int x = 0; x < gp2x_width; x++, to += 3) {
            uint32_t p = device_of[from[x]];
            to[little ? 0 : 2] = static_cast<uint8_t>(p);
            to[1] = static_cast<uint8_t>(p >> 8);
            to[little ? 2 : 0] = static_cast<uint8_t>(p >> 16);
        }
    }
}

bool gp2x_check_tables(gp2x_tables &tables, int mode, const uint32_t *device_pixels,
                       uint16_t half_mask) {
    if (tables.mode == mode && tables.half_mask == half_mask &&
        std::memcmp(tables.device_pixels, device_pixels, sizeof tables.device_pixels) == 0)
        return false;
    tables.mode = mode;
    tables.half_mask = half_mask;
    std::memcpy(tables.device_pixels, device_pixels, sizeof tables.device_pixels);
    std::fill(std::begin(tables.built), std::end(tables.built), false);
    return true;
}

void gp2x_draw_cells(graphics_state_record &state, gp2x_data &data) {
    gp2x_tables &tables = data.tables;
    // A new half mask comes with a new surface, which draws everything again.
    bool forgotten = gp2x_check_tables(tables, state.display_mode, state.device_pixels, data.half_mask);
    if (forgotten) data.shown.drawn = false;
    bool all = shown_frame_begin(data.shown, state);
    auto table_for = [&tables](int bg, int fg) -> const gp2x_row_table * {
        int i = gp2x_pair_index(tables.mode, bg, fg);
        if (!tables.built[i]) {
            uint32_t entries[16];
            gp2x_nibble_table(entries, tables.mode, bg, fg, tables.device_pixels, tables.half_mask);
            tables.table[i].place(entries);
            tables.built[i] = true;
            tables.builds++;
        }
        return &tables.table[i];
    };
    auto *frame = reinterpret_cast<uint8_t *>(data.frame);
    if (all)
        draw_cells_from<gp2x_row_table>(state, frame, gp2x_frame_pitch, table_for);
    else
        draw_changed_cells_from<gp2x_row_table>(state, frame, gp2x_frame_pitch, table_for, data.shown);
}

void gp2x_cursor_bar(gp2x_data &data, const uint32_t *device_pixels, int x, int y, int color,
                     int rows, int first_row) {
    if (x < 0 || x >= screen_columns || y < 0 || y >= screen_rows) return;
    auto p = static_cast<uint16_t>(device_pixels[color & 255]);
    first_row = std::clamp(first_row, 0, glyph_height);
    rows = std::clamp(rows, 0, glyph_height - first_row);
    for (int r = 0; r < rows; r++) {
        uint16_t *line = data.frame[y * glyph_height + first_row + r] + x * 4;
        std::fill(line, line + 4, p);
    }
    shown_frame_overdraw(data.shown, x * 8, y * glyph_height, 8, glyph_height);
}

void gp2x_invert(gp2x_data &data, int x, int y, int width, int height) {
    x = std::clamp(x, 0, frame_width);
    y = std::clamp(y, 0, frame_height);
    int first_word = x / 4;
    int words = std::min(width / 4, gp2x_width / 2 - first_word);
    int rows = std::min(height, frame_height - y);
    shown_frame_overdraw(data.shown, first_word * 4, y, words * 4, rows);
    for (int r = 0; r < rows; r++) {
        auto *line = reinterpret_cast<uint8_t *>(data.frame[y + r]) + first_word * 4;
        for (int w = 0; w < words; w++) gp2x_store_word(line + w * 4, ~gp2x_load_word(line + w * 4));
    }
}

} // namespace vtl
