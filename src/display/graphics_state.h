// The one display record: the text screen's cells, cursor and pointer, the
// glyphs, the palettes and intensities, the screen mode, the device settings
// and the renderer's table of operations.
#pragma once

#include <cstdint>

namespace vtl {

struct config_record;

constexpr int screen_columns = 80;
constexpr int screen_rows = 25;
constexpr int screen_cells = screen_columns * screen_rows;
constexpr int glyph_height = 14;
constexpr int glyph_count = 512; // 0..255 game set, 256..511 protected set
constexpr int charset_glyphs = 256;
constexpr int charset_bytes = charset_glyphs * glyph_height;
constexpr int frame_width = 640;  // logical frame: 80 cells of 8 pixels
constexpr int frame_height = 350; // 25 rows of 14 pixels
constexpr int palette_size = 256;
constexpr int protected_color = 16; // first colour of the protected palette
constexpr int protected_glyph = 256;
static_assert(charset_bytes == 3584);
static_assert(frame_width == screen_columns * 8 && frame_height == screen_rows * glyph_height);

struct text_cell {
    uint16_t char_index; // 0..511
    uint8_t bg;
    uint8_t fg;
};

struct palette_entry {
    uint8_t r, g, b, spare;
};

enum cursor_shape_kind { cursor_underline = 0, cursor_solid = 1, cursor_hidden = 2 };

struct graphics_state_record;

// A back end's operations; any may be null and is then simply not called.
struct renderer {
    bool (*open_display)(graphics_state_record &state, config_record &config);
    bool (*probe_mode)(graphics_state_record &state, int width, int height, int depth,
                       int fullscreen, int resizable);
    bool (*apply_mode)(graphics_state_record &state, int width, int height, int depth,
                       int fullscreen, int resizable);
    void (*load_colors)(graphics_state_record &state, const palette_entry *palette, int count);
    void (*on_window_resize)(graphics_state_record &state, int width, int height);
    void (*glyphs_changed_all)(graphics_state_record &state);
    void (*glyph_changed)(graphics_state_record &state, int glyph);
    void (*glyph_row_changed)(graphics_state_record &state, int glyph, int row);
    void (*pixel_to_frame)(graphics_state_record &state, int dx, int dy, int &fx, int &fy,
                           int &min_x, int &min_y, int &max_x, int &max_y);
    void (*frame_to_pixel)(graphics_state_record &state, int fx, int fy, int &dx, int &dy);
    void (*draw_cells)(graphics_state_record &state);
    void (*draw_cursor_bar)(graphics_state_record &state, int x, int y, int color, int rows,
                            int first_row);
    void (*invert_rect)(graphics_state_record &state, int x, int y, int width, int height);
    void (*flip_frame)(graphics_state_record &state);
    // Ours: the device may no longer show the last frame (the window was
    // shown again, something drew over it): the next present draws and
    // shows everything.
    void (*frame_lost)(graphics_state_record &state);
    void (*warp_pointer)(graphics_state_record &state, int fx, int fy);
    // Ours, for the scripted runs' framebuffer dumps: what the device shows,
    // as 8-bit red, green, blue triplets row by row. False when nothing is shown.
    bool (*read_device)(graphics_state_record &state, uint8_t *rgb, int capacity, int &width,
                        int &height);
    // Ours: frees the back end's data.
    void (*release)(graphics_state_record &state);
};

struct graphics_state_record {
    // Text screen
    text_cell cells[screen_cells];
    int cursor_shape;
    int cursor_x, cursor_y;
    int cursor_blink_on;
    uint32_t cursor_blink_time;
    int pointer_visible;
    int pointer_width, pointer_height;
    // Ours: the device shows a small mark in its top right corner while
    // play is being recorded; nothing rendered from the cells holds it.
    bool recording_mark;

    // Character sets and palettes
    int display_mode;
    uint8_t glyph_table[glyph_count][glyph_height];
    palette_entry base_palette[palette_size];
    palette_entry shown_palette[palette_size];
    int intensity[palette_size];
    int kept_intensity[palette_size];
    palette_entry other_palette[palette_size];
    int other_intensity[palette_size];
    int faded;
    int svtl_palette_loaded;
    // The palette last built by refresh_palette, as the renderer received it.
    palette_entry output_palette[palette_size];
    int output_count;
    // Sets read at start-up and kept resident; nothing shows them.
    uint8_t ascii_charset[charset_bytes];
    uint8_t blank_charset[charset_bytes];
    uint8_t svtl_charset[charset_bytes];

    // Device
    uint32_t device_pixels[palette_size];
    int fullscreen;
    int fullscreen_width, fullscreen_height;
    int window_width, window_height;
    int depth;
    int resizable;
    void *backend;
    renderer render;
    bool video_started;
};

extern graphics_state_record graphics_state;

} // namespace vtl
