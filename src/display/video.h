// Starting video and the operations the input layer and the scripted runs
// call: mode changes, fullscreen, window resizing, pointer conversions.
#pragma once

#include "display/graphics_state.h"

namespace vtl {

struct config_record;
struct input_services;

// Once at start-up, after the platform library has started. False when no
// back end could open a display.
bool start_video(config_record &config);
// Frees the back end's data (the program's end, and tests that start again).
void stop_video();
bool apply_video_mode();
void toggle_fullscreen();
// The device may no longer show the last frame: the next present draws and
// shows every cell.
void forget_shown_frame();
void resize_window(int w, int h);
void frame_to_device(int fx, int fy, int &dx, int &dy);
void device_to_frame(int dx, int dy, int &fx, int &fy, int &min_x, int &min_y, int &max_x,
                     int &max_y);

// The display's part of the input services (fullscreen toggle, screenshot,
// resizing and the two conversions).
input_services display_input_services();

} // namespace vtl
