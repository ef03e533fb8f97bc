// The desktop back end: the full 640 x 350 frame at 32 bits per pixel,
// shown in a window (or full screen) at the largest whole scale that fits.
// Only cells that changed are drawn, and only the rows they are on go to the
// window; at scale 1 the cells are drawn straight onto the window surface.
#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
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

// Cells are drawn into a 640 x 350 array of 32-bit pixels reached through the record's backend
// pointer. The cursor bar and the inverted rectangle then change that array in place, and
// flip_frame scales it onto the SDL surface. open_display must come first, because apply_mode uses
// the backend without a null check; apply_mode in turn supplies the surface whose pixel format
// load_colors needs. A new colour shows only once the cells are drawn again, since the array holds
// finished device pixels.
struct quad {
    uint32_t p[4];
};

struct desktop_data {
    SDL_Surface *surface;
    desktop_layout layout;
    bool border_dirty;
    // Cells go straight onto the surface: at scale 1 on a surface that keeps
    // its pixels between frames and needs no locking. Otherwise into frame,
    // which is then scaled onto the surface.
    bool direct;
    shown_frame shown;
    // The colour pairs' tables, built as cells ask for them and forgotten
    // when the mode or a device colour changes.
    int tables_mode;
    uint32_t tables_pixels[palette_size];
    bool built[colour_pairs];
    nibble_table<quad> tables[colour_pairs];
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

// The question is put for 32 bits whatever depth is passed; depth only influences the flags.
bool probe_mode(graphics_state_record &, int w, int h, int depth, int fullscreen, int resizable) {
    return device_size_usable(w, h) &&
           SDL_VideoModeOK(w, h, 32, video_flags(depth, fullscreen, resizable)) != 0;
}

bool apply_mode(graphics_state_record &s, int w, int h, int depth, int fullscreen, int resizable) {
    auto *surface = static_cast<SDL_Surface *>(
        open_video_surface(w, h, 32, video_flags(depth, fullscreen, resizable)));
    desktop_data &d = data_of(s);
    d.surface = surface;
    shown_frame_forget(d.shown);
    if (!surface) return false;
    d.layout = layout_for(surface->w, surface->h);
    d.border_dirty = true;
    d.direct = d.layout.factor == 1 && !SDL_MUSTLOCK(surface) && (surface->flags & SDL_DOUBLEBUF) == 0 &&
               surface->format->BytesPerPixel == 4;
    return true;
}

void load_colors(graphics_state_record &s, const palette_entry *palette, int count) {
    SDL_Surface *surface = surface_of(s);
    if (!surface) return;
    // count may be at most 256, the length of device_pixels.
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
    // Without a backend there is no stored layout, so the device is taken to be exactly the size
    // of the frame.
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
        // An entry covers half a glyph row, highest bit leftmost: n = 5 (0101) gives b, f, b, f.
        for (int n = 0; n < 16; n++)
            for (int i = 0; i < 4; i++) table[n].p[i] = (n >> (3 - i)) & 1 ? f : b;
        return;
    }
    for (int i = 0; i < 4; i++) v[i] = pixels[enhanced_entry(mode, bg, fg, i)];
    // Here two bits choose one of four colours and each choice is two pixels wide: n = 6 (01 10)
    // gives v[1], v[1], v[2], v[2].
    for (int n = 0; n < 16; n++) table[n] = {{v[n >> 2], v[n >> 2], v[n & 3], v[n & 3]}};
}

// Where cells are drawn: the frame, or the frame's place on the surface.
uint8_t *drawing_at(desktop_data &d, long &pitch) {
    if (!d.direct) {
        pitch = frame_width * 4;
        return reinterpret_cast<uint8_t *>(d.frame);
    }
    pitch = d.surface->pitch;
    return static_cast<uint8_t *>(d.surface->pixels) + d.layout.y * pitch + d.layout.x * 4L;
}

void draw_cells(graphics_state_record &s) {
    if (!s.backend || !data_of(s).surface) return;
    desktop_data &d = data_of(s);
    if (d.direct) {
        // What was drawn is what the device shows: a device that lost it
        // (or moved it) needs every cell again.
        shown_frame_device(d.shown, d.surface->pixels);
        if (!d.shown.on_device) d.shown.drawn = false;
    }
    bool all = shown_frame_begin(d.shown, s);
    if (all && (d.tables_mode != s.display_mode ||
                std::memcmp(d.tables_pixels, s.device_pixels, sizeof d.tables_pixels) != 0)) {
        d.tables_mode = s.display_mode;
        std::memcpy(d.tables_pixels, s.device_pixels, sizeof d.tables_pixels);
        std::fill(std::begin(d.built), std::end(d.built), false);
    }
    auto table_for = [&d](int bg, int fg) -> const nibble_table<quad> * {
        int i = colour_pair_index(d.tables_mode, bg, fg);
        if (!d.built[i]) {
            build_table(d.tables[i].entry, d.tables_mode, bg, fg, d.tables_pixels);
            d.built[i] = true;
        }
        return &d.tables[i];
    };
    long pitch;
    uint8_t *at = drawing_at(d, pitch);
    if (all)
        draw_cells_from<nibble_table<quad>>(s, at, pitch, table_for);
    else
        draw_changed_cells_from<nibble_table<quad>>(s, at, pitch, table_for, d.shown);
}

void draw_cursor_bar(graphics_state_record &s, int x, int y, int color, int rows, int first) {
    if (!s.backend || !data_of(s).surface || x < 0 || x >= screen_columns || y < 0 || y >= screen_rows) return;
    desktop_data &d = data_of(s);
    uint32_t p = s.device_pixels[color & 255];
    first = std::clamp(first, 0, glyph_height);
    rows = std::clamp(rows, 0, glyph_height - first);
    long pitch;
    uint8_t *at = drawing_at(d, pitch);
    for (int r = 0; r < rows; r++) {
        auto *line = reinterpret_cast<uint32_t *>(at + (y * glyph_height + first + r) * pitch) + x * 8;
        std::fill(line, line + 8, p);
    }
    shown_frame_overdraw(d.shown, x * 8, y * glyph_height, 8, glyph_height);
}

void invert_rect(graphics_state_record &s, int x, int y, int w, int h) {
    if (!s.backend || !data_of(s).surface) return;
    desktop_data &d = data_of(s);
    x = std::clamp(x, 0, frame_width);
    y = std::clamp(y, 0, frame_height);
    w = std::min(w, frame_width - x);
    h = std::min(h, frame_height - y);
    long pitch;
    uint8_t *at = drawing_at(d, pitch);
    for (int r = 0; r < h; r++) {
        auto *line = reinterpret_cast<uint32_t *>(at + (y + r) * pitch);
        for (int c = 0; c < w; c++) line[x + c] ^= 0xFFFFFFFFu;
    }
    shown_frame_overdraw(d.shown, x, y, w, h);
}

// Black around the frame, leaving the frame's own place alone (at scale 1
// the cells are already there).
void fill_border(SDL_Surface *surface, const desktop_layout &l) {
    Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    SDL_Rect parts[4] = {
        {0, 0, static_cast<Uint16>(surface->w), static_cast<Uint16>(l.y)},
        {0, static_cast<Sint16>(l.y + l.height), static_cast<Uint16>(surface->w),
         static_cast<Uint16>(std::max(0, surface->h - l.y - l.height))},
        {0, static_cast<Sint16>(l.y), static_cast<Uint16>(l.x), static_cast<Uint16>(l.height)},
        {static_cast<Sint16>(l.x + l.width), static_cast<Sint16>(l.y),
         static_cast<Uint16>(std::max(0, surface->w - l.x - l.width)), static_cast<Uint16>(l.height)},
    };
    for (SDL_Rect &r : parts)
        if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, black);
}

// The span of cells of each row that changed, as the device rectangles they
// cover; scaled there from the frame unless drawn there already.
int changed_rows(desktop_data &d, uint8_t *device, long pitch, SDL_Rect *rects) {
    const desktop_layout &l = d.layout;
    int count = 0;
    for (int r = 0; r < screen_rows; r++) {
        uint64_t low = d.shown.changed[r][0], high = d.shown.changed[r][1];
        if ((low | high) == 0) continue;
        int first = low ? std::countr_zero(low) : 64 + std::countr_zero(high);
        int last = high ? 64 + 63 - std::countl_zero(high) : 63 - std::countl_zero(low);
        int x = first * 8, y = r * glyph_height, w = (last - first + 1) * 8;
        if (!d.direct) desktop_scale_area(l, &d.frame[0][0], device, pitch, x, y, w, glyph_height);
        rects[count++] = {static_cast<Sint16>(l.x + x * l.factor), static_cast<Sint16>(l.y + y * l.factor),
                          static_cast<Uint16>(w * l.factor), static_cast<Uint16>(glyph_height * l.factor)};
    }
    return count;
}

void flip_frame(graphics_state_record &s) {
    SDL_Surface *surface = surface_of(s);
    if (!surface || surface->format->BytesPerPixel != 4) return;
    desktop_data &d = data_of(s);
    if (d.border_dirty) {
        fill_border(surface, d.layout);
        d.border_dirty = false;
        d.shown.on_device = false;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    shown_frame_device(d.shown, surface->pixels);
    // A shrunk frame's rows do not fall on whole device lines: it goes whole.
    bool whole = !d.shown.on_device || d.layout.factor < 1;
    auto *device = static_cast<uint8_t *>(surface->pixels);
    SDL_Rect rects[screen_rows];
    int count = 0;
    if (!whole)
        count = changed_rows(d, device, surface->pitch, rects);
    else if (!d.direct)
        desktop_scale_frame(d.layout, &d.frame[0][0], device, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole || (surface->flags & SDL_DOUBLEBUF))
        SDL_Flip(surface);
    else if (count > 0)
        SDL_UpdateRects(surface, count, rects);
    shown_frame_shown(d.shown, (surface->flags & SDL_DOUBLEBUF) == 0);
}

void frame_lost(graphics_state_record &s) {
    if (!s.backend) return;
    shown_frame_forget(data_of(s).shown);
    data_of(s).border_dirty = true;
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
    // Clearing the pointer sends later drawing calls down their no-backend path and lets
    // open_display allocate afresh.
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
    r.frame_lost = frame_lost;
    r.warp_pointer = warp_pointer;
    r.read_device = read_device;
    r.release = release;
}

} // namespace vtl
