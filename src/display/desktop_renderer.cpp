// The desktop back end: the full 640 x 350 frame at 32 bits per pixel,
// shown in a window (or full screen) at the largest whole scale that fits.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "display/cell_loop.h"
#include "display/desktop_layout.h"
#include "display/palette.h"
#include "display/renderers.h"
#include "display/sdl_window.h"
#include "display/text_screen.h"
#include "display/video.h"
#include "platform/config.h"
#include "platform/platform.h"

namespace vtl {

namespace {

struct quad {
    uint32_t p[4];
};

struct desktop_data {
    SDL_Surface *surface;
    desktop_layout layout;
    bool border_dirty;
    uint32_t frame[frame_height][frame_width];
};

desktop_data &data_of(graphics_state_record &s) { return *static_cast<desktop_data *>(s.backend); }
SDL_Surface *surface_of(graphics_state_record &s) {
    return s.backend ? data_of(s).surface : nullptr;
}

bool open_display(graphics_state_record &s, config_record &) {
    if (!s.backend) s.backend = new (std::nothrow) desktop_data{};
    if (!s.backend) return false;
    if (s.window_width <= 0 || s.window_height <= 0) {
        s.window_width = frame_width;
        s.window_height = frame_height;
    }
    // Full screen is the desktop's own size, the frame scaled by the largest
    // whole number that fits it; a mode of another size would show the
    // frame small in a corner or stretched by the monitor.
    int desktop_w, desktop_h;
    if (desktop_size(desktop_w, desktop_h) && device_size_usable(desktop_w, desktop_h)) {
        s.fullscreen_width = desktop_w;
        s.fullscreen_height = desktop_h;
    }
    if (s.fullscreen_width <= 0 || s.fullscreen_height <= 0) {
        s.fullscreen_width = frame_width;
        s.fullscreen_height = frame_height;
    }
    s.depth = 32;
    return apply_video_mode();
}

bool probe_mode(graphics_state_record &, int w, int h, int depth, int fullscreen, int resizable) {
    return device_size_usable(w, h) &&
           SDL_VideoModeOK(w, h, 32, video_flags(depth, fullscreen, resizable)) != 0;
}

bool apply_mode(graphics_state_record &s, int w, int h, int depth, int fullscreen, int resizable) {
    auto *surface = static_cast<SDL_Surface *>(
        open_video_surface(w, h, 32, video_flags(depth, fullscreen, resizable)));
    desktop_data &d = data_of(s);
    d.surface = surface;
    if (!surface) return false;
    d.layout = layout_for(surface->w, surface->h);
    d.border_dirty = true;
    return true;
}

void load_colors(graphics_state_record &s, const palette_entry *palette, int count) {
    SDL_Surface *surface = surface_of(s);
    if (!surface) return;
    for (int i = 0; i < count; i++)
        s.device_pixels[i] =
            SDL_MapRGBA(surface->format, palette[i].r, palette[i].g, palette[i].b, 255);
}

// The palette first, so that a changed pixel format shows right at once.
void on_window_resize(graphics_state_record &, int, int) {
    refresh_palette();
    present_screen();
}

void pixel_to_frame(graphics_state_record &s, int dx, int dy, int &fx, int &fy, int &min_x,
                    int &min_y, int &max_x, int &max_y) {
    desktop_layout l = s.backend ? data_of(s).layout : layout_for(frame_width, frame_height);
    desktop_pixel_to_frame(l, dx, dy, fx, fy, min_x, min_y, max_x, max_y);
}

void frame_to_pixel(graphics_state_record &s, int fx, int fy, int &dx, int &dy) {
    desktop_layout l = s.backend ? data_of(s).layout : layout_for(frame_width, frame_height);
    desktop_frame_to_pixel(l, fx, fy, dx, dy);
}

void build_table(quad *table, int mode, int bg, int fg, const uint32_t *pixels) {
    uint32_t v[4];
    if (mode == 0) {
        uint32_t b = pixels[bg & 31], f = pixels[fg & 31];
        for (int n = 0; n < 16; n++)
            for (int i = 0; i < 4; i++) table[n].p[i] = (n >> (3 - i)) & 1 ? f : b;
        return;
    }
    for (int i = 0; i < 4; i++) v[i] = pixels[enhanced_entry(mode, bg, fg, i)];
    for (int n = 0; n < 16; n++) table[n] = {{v[n >> 2], v[n >> 2], v[n & 3], v[n & 3]}};
}

void draw_cells(graphics_state_record &s) {
    if (!s.backend) return;
    int mode = s.display_mode;
    const uint32_t *pixels = s.device_pixels;
    draw_cells_into<quad>(s, reinterpret_cast<uint8_t *>(data_of(s).frame), frame_width * 4,
                          [&](quad *table, int bg, int fg) { build_table(table, mode, bg, fg, pixels); });
}

void draw_cursor_bar(graphics_state_record &s, int x, int y, int color, int rows, int first) {
    if (!s.backend || x < 0 || x >= screen_columns || y < 0 || y >= screen_rows) return;
    uint32_t p = s.device_pixels[color & 255];
    first = std::clamp(first, 0, glyph_height);
    rows = std::clamp(rows, 0, glyph_height - first);
    for (int r = 0; r < rows; r++) {
        uint32_t *line = data_of(s).frame[y * glyph_height + first + r] + x * 8;
        std::fill(line, line + 8, p);
    }
}

void invert_rect(graphics_state_record &s, int x, int y, int w, int h) {
    if (!s.backend) return;
    x = std::clamp(x, 0, frame_width);
    y = std::clamp(y, 0, frame_height);
    w = std::min(w, frame_width - x);
    h = std::min(h, frame_height - y);
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) data_of(s).frame[y + r][x + c] ^= 0xFFFFFFFFu;
}

void flip_frame(graphics_state_record &s) {
    SDL_Surface *surface = surface_of(s);
    if (!surface || surface->format->BytesPerPixel != 4) return;
    desktop_data &d = data_of(s);
    if (d.border_dirty) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        d.border_dirty = false;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    desktop_scale_frame(d.layout, &d.frame[0][0], static_cast<uint8_t *>(surface->pixels),
                        surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_Flip(surface);
}

void warp_pointer(graphics_state_record &s, int fx, int fy) {
    int dx, dy;
    frame_to_pixel(s, fx, fy, dx, dy);
    warp_system_pointer(dx, dy);
}

bool read_device(graphics_state_record &s, uint8_t *rgb, int capacity, int &w, int &h) {
    return read_video_surface(surface_of(s), rgb, capacity, w, h);
}

void release(graphics_state_record &s) {
    delete static_cast<desktop_data *>(s.backend);
    s.backend = nullptr;
}

} // namespace

void register_desktop_renderer(renderer &r) {
    r.open_display = open_display;
    r.probe_mode = probe_mode;
    r.apply_mode = apply_mode;
    r.load_colors = load_colors;
    r.on_window_resize = on_window_resize;
    r.pixel_to_frame = pixel_to_frame;
    r.frame_to_pixel = frame_to_pixel;
    r.draw_cells = draw_cells;
    r.draw_cursor_bar = draw_cursor_bar;
    r.invert_rect = invert_rect;
    r.flip_frame = flip_frame;
    r.warp_pointer = warp_pointer;
    r.read_device = read_device;
    r.release = release;
}

} // namespace vtl
