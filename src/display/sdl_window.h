// The few window services start-up needs from the video library, kept with
// the back ends so that the renderer core stays free of it.
#pragma once

#include <cstdint>

namespace vtl {

// The desktop's size as the video library reports it before the first mode
// is set; false when it does not know (the dummy driver, old libraries).
bool desktop_size(int &width, int &height);
void set_window_caption(const char *title, const char *icon_title);
void hide_system_cursor();
void warp_system_pointer(int x, int y);
// The device surface's pixels as 8-bit red, green, blue triplets; false
// when there is no surface or the capacity is too small.
bool read_video_surface(void *surface, uint8_t *rgb, int capacity, int &width, int &height);

// The largest device side we ask the video library for. It keeps a line's
// length in bytes in 16 bits and the surface's size in an int, so wider
// windows (a nonsense resolution in the settings) would overrun its buffer.
constexpr int largest_device_side = 8192;
constexpr bool device_size_usable(int width, int height) {
    return width > 0 && height > 0 && width <= largest_device_side &&
           height <= largest_device_side;
}
// Sets the video mode at the given depth; null when the size is unusable, the
// library refuses, or the surface it gives is not laid out as asked (of
// another depth, unless any_depth).
void *open_video_surface(int width, int height, int depth, uint32_t flags, bool any_depth = false);

} // namespace vtl
