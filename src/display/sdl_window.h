// The few window services start-up needs from the video library, kept with
// the back ends so that the renderer core stays free of it.
#pragma once

#include <cstdint>

namespace vtl {

void set_window_caption(const char *title, const char *icon_title);
void hide_system_cursor();
void warp_system_pointer(int x, int y);
// The device surface's pixels as 8-bit red, green, blue triplets; false
// when there is no surface or the capacity is too small.
bool read_video_surface(void *surface, uint8_t *rgb, int capacity, int &width, int &height);

} // namespace vtl
