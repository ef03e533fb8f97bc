// Where the desktop back end puts the 640 x 350 frame in its window: the
// largest whole scale that fits, centred on black; a window too small for
// the frame shows it shrunk to fit with its shape kept.
#pragma once

#include <cstdint>

namespace vtl {

struct desktop_layout {
    int device_width, device_height;
    int x, y;          // top-left of the frame on the device
    int width, height; // the frame's size on the device
    int factor;        // whole scale factor, 0 when shrunk
};

desktop_layout layout_for(int device_width, int device_height);

// Device pixel to frame pixel; points on the black border give values
// outside 0..639 / 0..349. The limits are the frame's device rectangle.
void desktop_pixel_to_frame(const desktop_layout &l, int dx, int dy, int &fx, int &fy, int &min_x,
                            int &min_y, int &max_x, int &max_y);
void desktop_frame_to_pixel(const desktop_layout &l, int fx, int fy, int &dx, int &dy);

// Shows the 640 x 350 frame (32-bit pixels) on a 32-bit device of the
// layout's size; the border is not touched.
void desktop_scale_frame(const desktop_layout &l, const uint32_t *frame, uint8_t *device,
                         long pitch);
// The same for the frame rectangle x, y, width, height alone, at a whole
// scale (factor 1 or more).
void desktop_scale_area(const desktop_layout &l, const uint32_t *frame, uint8_t *device, long pitch, int x,
                        int y, int width, int height);

} // namespace vtl
