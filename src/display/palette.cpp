// Colour storage with intensities applied ahead of time, so that drawing only
// looks colours up, and the fades that move the intensities.
#include "display/palette.h"

#include <algorithm>
#include <cstdio>

#include "display/text_screen.h"
#include "platform/platform.h"
#include "platform/bounded_read.h"

namespace vtl {

// Keeps each colour twice: base_palette holds what was set and shown_palette the same value
// multiplied by the colour's intensity. Setters and intensity changes update the shown copy at
// once, but nothing reaches the renderer until refresh_palette builds the output palette from it.
// The fades step the intensities and refresh and present each frame themselves. While gs.faded is
// set, set_intensity writes to kept_intensity instead of the live values, so the fades depend on
// when they flip that flag.
bool palette_dirty = false;

namespace {

auto &gs = graphics_state;

bool valid_color(int c) { return c >= 0 && c < palette_size; }

// Wide enough that no component or percentage a robot can give wraps round
// into a dark colour instead of reaching the limit.
uint8_t shown_of(uint64_t stored, int percent) {
    // Multiplying before dividing keeps the fraction: 85 at 50 percent gives 4250 / 100 = 42, and
    // 170 at 200 percent stops at 255.
    return static_cast<uint8_t>(
        std::min<uint64_t>(255, stored * static_cast<uint64_t>(std::max(percent, 0)) / 100));
}

// A component above 63 keeps its shown value from the unreduced product;
// a negative one is taken as 0.
void store_component(int color, int channel, int value) {
    // Widened to 64 bits before the multiplication, which would overflow an int for large values.
    // 63 becomes 255 and 10 becomes 2550 / 63 = 40.
    uint64_t scaled = static_cast<uint64_t>(std::max(value, 0)) * 255u / 63u;
    // Channels 0, 1 and 2 are reached by stepping from r, so r, g and b must stay adjacent and in
    // that order in palette_entry.
    uint8_t *base = &gs.base_palette[color].r + channel;
    uint8_t *shown = &gs.shown_palette[color].r + channel;
    *base = static_cast<uint8_t>(scaled & 255);
    *shown = shown_of(scaled, gs.intensity[color]);
}

int read_component(int color, int channel) {
    if (!valid_color(color)) return 0;
    unsigned stored = (&gs.base_palette[color].r)[channel];
    // Rounds stored * 63 / 255 to the nearest integer, so a value set in 0..63 reads back
    // unchanged: 10 is stored as 40, and (5040 + 255) / 510 gives 10 where plain truncation would
    // give 9.
    return static_cast<int>((stored * 126 + 255) / 510);
}

void set_component(int color, int channel, int value) {
    if (valid_color(color)) store_component(color, channel, value);
}

// Waits out the rest of a 16 ms fade frame.
void pace_frame(uint32_t start) {
    // Unsigned subtraction stays right when the tick counter wraps between the two readings.
    uint32_t took = ticks_ms() - start;
    // The test keeps 16 - took from wrapping to a huge sleep when a frame ran long.
    if (took <= 16) sleep_ms(16 - took);
}

} // namespace

void set_color_rgb(int color, int r, int g, int b) {
    if (!valid_color(color)) return;
    store_component(color, 0, r);
    store_component(color, 1, g);
    store_component(color, 2, b);
}

void set_color_red(int color, int value) { set_component(color, 0, value); }
void set_color_green(int color, int value) { set_component(color, 1, value); }
void set_color_blue(int color, int value) { set_component(color, 2, value); }

void get_color_rgb(int color, int &r, int &g, int &b) {
    r = read_component(color, 0);
    g = read_component(color, 1);
    b = read_component(color, 2);
}

int get_color_red(int color) { return read_component(color, 0); }
int get_color_green(int color) { return read_component(color, 1); }
int get_color_blue(int color) { return read_component(color, 2); }

void set_intensity(int color, int percent) {
    if (!valid_color(color)) return;
    percent = std::max(percent, 0);
    // On a faded screen the new value only waits for the next fade-in; the live intensity and the
    // shown colour stay as they are.
    if (gs.faded) {
        gs.kept_intensity[color] = percent;
        return;
    }
    const palette_entry &base = gs.base_palette[color];
    palette_entry &shown = gs.shown_palette[color];
    shown.r = shown_of(base.r, percent);
    shown.g = shown_of(base.g, percent);
    shown.b = shown_of(base.b, percent);
    // Recorded so that a later component change is shown at the same intensity.
    gs.intensity[color] = percent;
}

// Reports the live value, so an intensity set while faded is not seen here until a fade-in applies
// it.
int get_intensity(int color) { return valid_color(color) ? gs.intensity[color] : 0; }

int active_color_count() { return gs.display_mode >= 2 ? 256 : 16; }

void set_all_intensities(int percent) {
    int n = active_color_count();
    for (int c = 0; c < n; c++) set_intensity(c, percent);
}

void load_palette_file(const char *path) {
    uint8_t bytes[768];
    // Mode 0 reads 16 triplets at most, which keeps a longer file from writing over the protected
    // colours in 16..31.
    size_t limit = gs.display_mode == 0 ? 48 : 768;
    long read = path ? read_file_head(path, bytes, limit) : -1;
    if (read < 0) return; // missing, or not a regular file
    size_t got = static_cast<size_t>(read);
    // An incomplete triplet at the end is dropped: 50 bytes set 16 colours and leave 2 bytes
    // unused.
    for (size_t i = 0; i + 3 <= got; i += 3)
        set_color_rgb(static_cast<int>(i / 3), bytes[i], bytes[i + 1], bytes[i + 2]);
}

void restore_default_palette() {
    for (int c = 0; c < 16; c++) {
        // The defaults are already 0..255, so they are copied directly; set_color_rgb would scale
        // them a second time.
        gs.base_palette[c] = default_colors[c];
        const palette_entry &base = gs.base_palette[c];
        gs.shown_palette[c] = {shown_of(base.r, gs.intensity[c]), shown_of(base.g, gs.intensity[c]),
                               shown_of(base.b, gs.intensity[c]), 0};
    }
}

void restore_protected_colors() {
    for (int c = 0; c < 16; c++) {
        gs.base_palette[protected_color + c] = default_colors[c];
        // Written directly rather than through set_intensity, which on a faded screen would leave
        // these colours dark.
        gs.shown_palette[protected_color + c] = default_colors[c];
        gs.intensity[protected_color + c] = 100;
    }
}

void fade_out_gradual() {
    // A second fade-out would save the zeros of the first as the intensities to return to.
    if (gs.faded) return;
    int n = active_color_count();
    std::copy(gs.intensity, gs.intensity + n, gs.kept_intensity);
    for (int p = 100; p >= 0; p -= 10) {
        uint32_t start = ticks_ms();
        set_all_intensities(p);
        refresh_palette();
        present_screen();
        pace_frame(start);
    }
    // Set only after the loop. Earlier, set_intensity would send every step to kept_intensity,
    // losing the saved values and leaving the screen lit.
    gs.faded = 1;
}

// The last frame lands every colour on its kept intensity, so colours kept
// above 100 percent come back as bright as they were.
void fade_in_gradual() {
    if (!gs.faded) return;
    // Cleared before the loop so that set_intensity changes the shown colours again.
    gs.faded = 0;
    int n = active_color_count();
    for (int frame = 1; frame <= 10; frame++) {
        uint32_t start = ticks_ms();
        for (int c = 0; c < n; c++) {
            // A colour kept at 35 goes 10, 20, 30, 35 and then holds; one kept at 150 reaches 90
            // in frame 9 and 150 in frame 10.
            int p = frame == 10 ? gs.kept_intensity[c]
                                : std::min(gs.intensity[c] + 10, gs.kept_intensity[c]);
            set_intensity(c, p);
        }
        refresh_palette();
        present_screen();
        pace_frame(start);
    }
}

void fade_out_instant() {
    if (gs.faded) return;
    set_all_intensities(0);
    sleep_ms(1);
    refresh_palette();
    present_screen();
    // Follows the zeroing for the same reason as in fade_out_gradual: with the flag up, the zeros
    // would not reach the shown colours.
    gs.faded = 1;
}

void fade_in_instant() {
    if (!gs.faded) return;
    gs.faded = 0;
    int n = active_color_count();
    for (int c = 0; c < n; c++) set_intensity(c, gs.kept_intensity[c]);
    refresh_palette();
    present_screen();
}

bool is_faded() { return gs.faded != 0; }
// Changes the flag alone; intensities and shown colours stay as they are.
void set_faded(bool faded) { gs.faded = faded ? 1 : 0; }

int build_output_palette(palette_entry *out) {
    switch (gs.display_mode) {
    case 0:
        std::copy(gs.shown_palette, gs.shown_palette + 32, out);
        return 32;
    case 1:
        for (int i = 0; i < 256; i++) {
            // The low four bits weigh two thirds and the high four one third. Entry 0x1F with the
            // default colours at 100 percent mixes white with blue 170: red is (510 + 0) / 3 = 170
            // and blue (510 + 170) / 3 = 226. Equal halves give the plain colour.
            const palette_entry &lo = gs.shown_palette[i & 15];
            const palette_entry &hi = gs.shown_palette[i >> 4];
            out[i] = {static_cast<uint8_t>((2 * lo.r + hi.r) / 3),
                      static_cast<uint8_t>((2 * lo.g + hi.g) / 3),
                      static_cast<uint8_t>((2 * lo.b + hi.b) / 3), 0};
        }
        return 256;
    default:
        std::copy(gs.shown_palette, gs.shown_palette + 256, out);
        return 256;
    }
}

void refresh_palette() {
    gs.output_count = build_output_palette(gs.output_palette);
    // The output palette and its count are filled even when no back end has set load_colors.
    if (gs.render.load_colors) gs.render.load_colors(gs, gs.output_palette, gs.output_count);
}

} // namespace vtl
