// Screenshots rendered afresh at the full logical resolution, and the text
// and device dumps of scripted runs.
#include "display/dumps.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <new>
#include <vector>

#include "display/cell_loop.h"
#include "display/cp437.h"
#include "display/palette.h"
#include "display/video.h"
#include "platform/atomic_write.h"
#include "platform/paths.h"
#include "platform/user_files.h"

namespace vtl {

namespace {

// Screenshots are drawn again from the cells as one palette index per byte, so they depend on
// neither the active renderer nor its surface. The text dump reads the same cells directly, and
// only the framebuffer dump asks the renderer for pixels. Except for render_indexed_frame, which
// is handed its state, the dumps read the global display record.
struct four_pixels {
    uint8_t p[4];
};

// Byte n of nibble_masks[v] is all ones when bit 3 - n of v is set, in
// memory order, whatever the byte order of the machine.
constexpr std::array<uint32_t, 16> make_nibble_masks() {
    // For v = 5 (0101) bytes 1 and 3 are set: 0xFF00FF00 on a little-endian machine, 0x00FF00FF on
    // a big-endian one.
    std::array<uint32_t, 16> masks{};
    for (int v = 0; v < 16; v++)
        for (int i = 0; i < 4; i++)
            if ((v >> (3 - i)) & 1)
                masks[v] |= std::endian::native == std::endian::little ? 0xFFu << (8 * i)
                                                                       : 0xFF000000u >> (8 * i);
    return masks;
}
constexpr std::array<uint32_t, 16> nibble_masks = make_nibble_masks();
static_assert(nibble_masks.size() == 16);

void indexed_table(four_pixels *table, int mode, int bg, int fg) {
    if (mode == 0) {
        // The mode-0 image has 32 palette entries; every index must name one.
        auto b = static_cast<uint8_t>(bg & 31), f = static_cast<uint8_t>(fg & 31);
        const four_pixels fore{{f, f, f, f}}, back{{b, b, b, b}};
        uint32_t f4, b4;
        std::memcpy(&f4, &fore, 4);
        std::memcpy(&b4, &back, 4);
        for (int n = 0; n < 16; n++) {
            // Chooses four pixels at once without a branch: with bg 1, fg 14 and n = 5 the bytes
            // in memory are 1, 14, 1, 14.
            uint32_t bits = (nibble_masks[n] & f4) | (~nibble_masks[n] & b4);
            std::memcpy(&table[n], &bits, 4);
        }
        return;
    }
    uint8_t v[4];
    for (int i = 0; i < 4; i++) v[i] = static_cast<uint8_t>(enhanced_entry(mode, bg, fg, i));
    // The upper two bits colour the left pair of pixels and the lower two the right pair: n = 9
    // (10 01) gives v[2], v[2], v[1], v[1].
    for (int n = 0; n < 16; n++) table[n] = {{v[n >> 2], v[n >> 2], v[n & 3], v[n & 3]}};
}

// Any failure of stat counts as a free name, not just a missing file.
bool exists(const char *name) {
    struct stat st;
    return ::stat(name, &st) == 0;
}

constexpr int largest_screenshot_number = 99998;

} // namespace

// Names are cut to 14 characters: from number 10000 on the extension loses
// its last letter.
void screenshot_name(int n, char (&out)[15]) {
    char full[40];
    std::snprintf(full, sizeof full, "screen%d.%s", n, "png");
    // One byte is kept for the terminator: number 10000 gives the 14 characters "screen10000.pn".
    size_t length = std::min(std::strlen(full), sizeof out - 1);
    std::memcpy(out, full, length);
    out[length] = 0;
}

// The caller's frame must hold 640 * 350 = 224000 bytes, with no padding between lines.
void render_indexed_frame(const graphics_state_record &state, uint8_t *frame) {
    int mode = state.display_mode;
    draw_cells_into<four_pixels>(state, frame, frame_width,
                                 [&](four_pixels *table, int bg, int fg) {
                                     indexed_table(table, mode, bg, fg);
                                 });
}

int write_screenshot(const char *path) {
    std::unique_ptr<uint8_t[]> frame(new (std::nothrow) uint8_t[frame_width * frame_height]);
    if (!frame) return -1;
    render_indexed_frame(graphics_state, frame.get());
    palette_entry palette[palette_size];
    int count = build_output_palette(palette);
    return write_png(frame.get(), palette, count, path);
}

void take_screenshot() {
    char name[15];
    char path[max_path];
    for (int n = 0;; n++) {
        screenshot_name(n, name);
        if (!user_file_name(name, path, sizeof path)) return;
        if (n >= largest_screenshot_number || !exists(path)) break;
    }
    write_screenshot(path);
    forget_shown_frame(); // rare enough to show everything again after it, whatever the device did
}

int write_screen_text(const char *path) {
    if (!path) return -1;
    const text_cell *cells = graphics_state.cells;
    std::string out;
    // Room for everything without growing: at most three UTF-8 bytes and two digits per cell plus
    // 50 line ends make 10050 bytes, and 12000 are reserved.
    out.reserve(screen_cells * 6);
    char utf8[4];
    for (int y = 0; y < screen_rows; y++) {
        for (int x = 0; x < screen_columns; x++) {
            // The mask folds the protected glyphs onto the same characters as the game set: index
            // 321 is written as 65, "A".
            int n = utf8_encode(cp437_to_unicode[cells[y * screen_columns + x].char_index & 255], utf8);
            out.append(utf8, static_cast<size_t>(n));
        }
        out += '\n';
    }
    char hex[3];
    for (int y = 0; y < screen_rows; y++) {
        for (int x = 0; x < screen_columns; x++) {
            const text_cell &c = cells[y * screen_columns + x];
            // Background in the high digit, foreground in the low one: bg 1 with fg 14 gives "1e".
            std::snprintf(hex, sizeof hex, "%02x", ((c.bg & 15) << 4) | (c.fg & 15));
            out += hex;
        }
        out += '\n';
    }
    return write_file_atomically(path, out.data(), out.size()) == write_ok ? 0 : -1;
}

int write_framebuffer_png(const char *path) {
    graphics_state_record &gs = graphics_state;
    if (!gs.render.read_device) return -1;
    // A whole-screen desktop can be large; ask the surface's size first.
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    // With no buffer the call is expected to fail but still report the size; a size of zero or
    // less means there is nothing to dump.
    if (!gs.render.read_device(gs, nullptr, 0, w, h)) {
        if (w <= 0 || h <= 0) return -1;
        rgb.resize(static_cast<size_t>(w) * h * 3);
        if (!gs.render.read_device(gs, rgb.data(), static_cast<int>(rgb.size()), w, h)) return -1;
    }
    return write_rgb_png(rgb.data(), w, h, path);
}

} // namespace vtl
