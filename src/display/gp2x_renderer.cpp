// The handheld back end: a 320 x 240 framebuffer at 16 bits per pixel. The
// 640 x 350 logical frame is halved while drawing into an intermediate
// 320 x 350 frame and squeezed to 240 lines when shown. A device of 24 or 32
// bits gets the squeezed lines converted; other depths are refused.
#include <SDL.h>

#include <cstdio>
#include <new>

#include "display/gp2x_pixels.h"
#include "display/palette.h"
#include "display/renderers.h"
#include "display/sdl_window.h"
#include "display/text_screen.h"
#include "display/video.h"
#include "platform/platform.h"

namespace vtl {

namespace {

// Dereferences the backend pointer unchecked, so callers test s.backend first; surface_of makes
// that test itself and gives null when there is no back end or no surface.
gp2x_data &data_of(graphics_state_record &s) { return *static_cast<gp2x_data *>(s.backend); }
SDL_Surface *surface_of(graphics_state_record &s) {
    return s.backend ? static_cast<SDL_Surface *>(data_of(s).surface) : nullptr;
}

// Reuses back-end data that already exists. New data is value-initialised, so surface, image and
// device_of start null, which drop_image and drawing_format rely on.
bool open_display(graphics_state_record &s, config_record &) {
    if (!s.backend) s.backend = new (std::nothrow) gp2x_data{};
    if (!s.backend) return false;
    s.window_width = s.fullscreen_width = gp2x_width;
    s.window_height = s.fullscreen_height = gp2x_height;
    s.depth = 16;
    s.resizable = 0;
    return apply_video_mode();
}

// The library is asked about 16 bits whatever depth the caller names; depth only takes part in
// choosing the flags.
bool probe_mode(graphics_state_record &, int w, int h, int depth, int fullscreen, int resizable) {
    return device_size_usable(w, h) &&
           SDL_VideoModeOK(w, h, 16, video_flags(depth, fullscreen, resizable)) != 0;
}

// Frees the conversion image and its table together and nulls both, so a repeated call does
// nothing. A null image is also how drawing_format and flip_frame know that the device takes the
// squeezed lines itself.
void drop_image(gp2x_data &d) {
    if (d.image) SDL_FreeSurface(static_cast<SDL_Surface *>(d.image));
    d.image = nullptr;
    delete[] d.device_of;
    d.device_of = nullptr;
}

// The format colours are worked out in: the device's, or the 5-6-5 image's
// on a device that takes converted lines.
const SDL_PixelFormat *drawing_format(graphics_state_record &s) {
    gp2x_data &d = data_of(s);
    // The image comes first because cells are then drawn as 5-6-5 pixels even though the surface
    // has 24 or 32 bits.
    if (d.image) return static_cast<SDL_Surface *>(d.image)->format;
    return d.surface ? static_cast<SDL_Surface *>(d.surface)->format : nullptr;
}

bool apply_mode(graphics_state_record &s, int w, int h, int depth, int fullscreen, int resizable) {
    // Any depth the device has rather than one the library would emulate
    // by converting every line of every frame.
    void *surface = open_video_surface(w, h, 16, video_flags(depth, fullscreen, resizable) | SDL_ANYFORMAT, true);
    return gp2x_take_surface(s, surface);
}

// The pixel values depend on the current drawing format, so they go stale when gp2x_take_surface
// changes it, until the palette is loaded again.
void load_colors(graphics_state_record &s, const palette_entry *palette, int count) {
    if (!s.backend) return;
    const SDL_PixelFormat *format = drawing_format(s);
    if (!format) return;
    for (int i = 0; i < count; i++)
        s.device_pixels[i] = SDL_MapRGBA(const_cast<SDL_PixelFormat *>(format), palette[i].r, palette[i].g,
                                         palette[i].b, 255);
}

void on_window_resize(graphics_state_record &, int, int) {
    present_screen();
    refresh_palette();
}

void pixel_to_frame(graphics_state_record &, int dx, int dy, int &fx, int &fy, int &min_x,
                    int &min_y, int &max_x, int &max_y) {
    fx = dx * 2;
    fy = dy * 35 / 24;
    min_x = 0;
    min_y = 0;
    max_x = gp2x_width - 1;
    max_y = gp2x_height - 1;
}

void frame_to_pixel(graphics_state_record &, int fx, int fy, int &dx, int &dy) {
    dx = fx / 2;
    dy = fy * 24 / 35;
}

void draw_cells(graphics_state_record &s) {
    if (s.backend) gp2x_draw_cells(s, data_of(s));
}

void draw_cursor_bar(graphics_state_record &s, int x, int y, int color, int rows, int first) {
    if (s.backend) gp2x_cursor_bar(data_of(s), s.device_pixels, x, y, color, rows, first);
}

void invert_rect(graphics_state_record &s, int x, int y, int w, int h) {
    if (s.backend) gp2x_invert(data_of(s), x, y, w, h);
}

void flip_frame(graphics_state_record &s) {
    SDL_Surface *surface = surface_of(s);
    // squeeze_frame and convert_lines write 240 lines of 320 pixels, which would run past a
    // smaller surface.
    if (!surface || surface->w < gp2x_width || surface->h < gp2x_height) return;
    gp2x_data &d = data_of(s);
    auto *image = static_cast<SDL_Surface *>(d.image);
    if (!image && surface->format->BytesPerPixel != 2) return;
    // A failed lock leaves before shown_frame_shown, so a frame that never reached the device is
    // not recorded as shown.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // The pixel address is read only after locking, since SDL guarantees it only while the surface
    // is locked.
    shown_frame_device(d.shown, surface->pixels);
    auto *device = static_cast<uint8_t *>(surface->pixels);
    if (image) {
        bool lines[gp2x_height];
        // Taken from the same shown frame as the squeeze below, so exactly the lines rewritten in
        // the image are converted.
        squeezed_lines(&d.shown, lines);
        squeeze_frame(&d.frame[0][0], static_cast<uint8_t *>(image->pixels), image->pitch, d.half_mask, &d.shown);
        convert_lines(static_cast<const uint16_t *>(image->pixels), image->pitch, device, surface->pitch,
                      surface->format->BytesPerPixel, d.device_of, lines);
    } else {
        squeeze_frame(&d.frame[0][0], device, surface->pitch, d.half_mask, &d.shown);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_Flip(surface);
    // The flag is true for a single buffer, which still holds what was just written; with double
    // buffering the next frame may be drawn over an older one.
    shown_frame_shown(d.shown, (surface->flags & SDL_DOUBLEBUF) == 0);
}

void frame_lost(graphics_state_record &s) {
    if (s.backend) shown_frame_forget(data_of(s).shown);
}

bool read_device(graphics_state_record &s, uint8_t *rgb, int capacity, int &w, int &h) {
    return read_video_surface(surface_of(s), rgb, capacity, w, h);
}

// The image and table go first, because deleting the data frees only the struct that points to
// them. The surface itself is not freed here.
void release(graphics_state_record &s) {
    if (s.backend) drop_image(data_of(s));
    delete static_cast<gp2x_data *>(s.backend);
    s.backend = nullptr;
}

} // namespace

bool gp2x_take_surface(graphics_state_record &s, void *device) {
    if (!s.backend) return false;
    gp2x_data &d = data_of(s);
    // What the previous surface showed says nothing about the new one, so the next flip must not
    // skip lines on its account.
    shown_frame_forget(d.shown);
    drop_image(d);
    auto *surface = static_cast<SDL_Surface *>(device);
    // Stored before the null test, so a failed mode change also clears the old pointer and
    // flip_frame does nothing.
    d.surface = surface;
    if (!surface) return false;
    const SDL_PixelFormat *f = surface->format;
    // Covers both 15 and 16 bits; the mask comes from the surface's own channel masks, so either
    // layout averages correctly.
    if (f->BytesPerPixel == 2) {
        d.half_mask = half_mask_of(f->Rmask, f->Gmask, f->Bmask);
        return true;
    }
    if (f->BytesPerPixel == 3 || f->BytesPerPixel == 4) {
        // Every 5-6-5 pixel as the device shows it, worked out once: the same
        // colour the 16-bit device would show, read back the same way.
        SDL_Surface *image = SDL_CreateRGBSurface(SDL_SWSURFACE, gp2x_width, gp2x_height, 16, 0xF800, 0x07E0, 0x001F, 0);
        // One entry for every 16-bit value, 256 KB in all, so a pixel can index it without a range
        // check.
        auto *device_of = new (std::nothrow) uint32_t[65536];
        if (image && device_of) {
            for (uint32_t p = 0; p < 65536; p++) {
                Uint8 r, g, b;
                SDL_GetRGB(p, image->format, &r, &g, &b);
                device_of[p] = SDL_MapRGB(surface->format, r, g, b);
            }
            // Ownership passes to the data only once both allocations have succeeded; otherwise
            // whichever one exists is freed below.
            d.image = image;
            d.device_of = device_of;
            // Gives 0x7800 | 0x03E0 | 0x000F = 0x7BEF, which drops the bit each channel would
            // shift into its neighbour.
            d.half_mask = half_mask_of(0xF800, 0x07E0, 0x001F);
            return true;
        }
        if (image) SDL_FreeSurface(image);
        delete[] device_of;
        std::fputs("The handheld display has no memory for converting its pixels.\n", stderr);
        d.surface = nullptr;
        return false;
    }
    std::fprintf(stderr,
                 "The display gives %d bits per pixel; the handheld output needs 15, 16, 24 or 32.\n",
                 f->BitsPerPixel);
    d.surface = nullptr;
    return false;
}

// The glyph-change and warp_pointer entries are not set here and keep whatever the table already
// held.
void register_gp2x_renderer(renderer &r) {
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
    r.read_device = read_device;
    r.release = release;
}

} // namespace vtl
