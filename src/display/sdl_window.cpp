// Window caption, system cursor and surface read-back over the video library.
#include "display/sdl_window.h"

#include <SDL.h>

namespace vtl {

// The answer is worked out on the first call and then repeated, so the first call has to come
// before the video mode is set.
bool desktop_size(int &width, int &height) {
    // Once a mode is set the library reports that mode instead: the first
    // answer is kept.
    static int known_w = -1, known_h = -1;
    // -1 means not asked yet. A failed query stores 0, which is kept too, so later calls go on
    // returning false without asking again.
    if (known_w < 0) {
        const SDL_VideoInfo *info = SDL_GetVideoSurface() ? nullptr : SDL_GetVideoInfo();
        known_w = info ? info->current_w : 0;
        known_h = info ? info->current_h : 0;
    }
    width = known_w;
    height = known_h;
    return width > 0 && height > 0;
}

void set_window_caption(const char *title, const char *icon_title) {
    SDL_WM_SetCaption(title, icon_title);
}

void hide_system_cursor() { SDL_ShowCursor(SDL_DISABLE); }

void warp_system_pointer(int x, int y) {
    // The library takes unsigned 16-bit coordinates, so a negative value would wrap: -1 would
    // become 65535.
    if (SDL_GetVideoSurface() && x >= 0 && y >= 0)
        SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
}

void *open_video_surface(int width, int height, int depth, uint32_t flags, bool any_depth) {
    if (!device_size_usable(width, height)) return nullptr;
    SDL_Surface *s = SDL_SetVideoMode(width, height, depth, flags);
    // A line must hold a full row of pixels: 640 pixels of 4 bytes need a pitch of at least 2560.
    // Code that steps through rows by pitch relies on this.
    if (!s || (!any_depth && s->format->BitsPerPixel != depth) || s->w < 1 || s->h < 1 ||
        s->pitch < s->w * s->format->BytesPerPixel)
        return nullptr;
    // The surface belongs to the library, so the caller must not free it.
    return s;
}

bool read_video_surface(void *surface_ptr, uint8_t *rgb, int capacity, int &width, int &height) {
    auto *s = static_cast<SDL_Surface *>(surface_ptr);
    if (!s) return false;
    width = s->w;
    height = s->h;
    // Width and height are already set here, so a caller refused for capacity still learns the
    // size. A 640 x 350 surface needs 672000 bytes.
    if (static_cast<long>(width) * height * 3 > capacity) return false;
    // The pixel pointer may be valid only while such a surface is locked, so the lock comes before
    // the first read of pixels.
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < height; y++) {
        // Rows are stepped by pitch, since a line may carry padding after its last pixel.
        const auto *line = static_cast<const uint8_t *>(s->pixels) + y * s->pitch;
        for (int x = 0; x < width; x++) {
            Uint32 p = 0;
            const uint8_t *at = line + x * bpp;
            switch (bpp) {
            case 1: p = *at; break;
            case 2: p = *reinterpret_cast<const Uint16 *>(at); break;
            case 3: p = at[0] | (at[1] << 8) | (at[2] << 16); break;
            default: p = *reinterpret_cast<const Uint32 *>(at); break;
            }
            Uint8 r, g, b;
            SDL_GetRGB(p, s->format, &r, &g, &b);
            uint8_t *out = rgb + (static_cast<long>(y) * width + x) * 3;
            out[0] = r;
            out[1] = g;
            out[2] = b;
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return true;
}

} // namespace vtl
