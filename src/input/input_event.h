// One platform event in the system's own terms; the platform layer fills it
// from the video library's events so that input handling needs no library.
#pragma once

#include <cstdint>

namespace vtl {

enum class input_event_type {
    none,
    key_down,
    key_up,
    mouse_motion,
    mouse_button_down,
    mouse_button_up,
    pad_button_down,
    pad_button_up,
    pad_axis,
    quit,
    resize,
    activity,
    exposed, // the window's contents were lost and must be shown again
};

// Window activity bits.
constexpr int activity_mouse_focus = 1;
constexpr int activity_input_focus = 2;
constexpr int activity_visible = 4;

struct input_event {
    input_event_type type = input_event_type::none;
    int symbol = 0;     // key symbol of the platform
    uint16_t text = 0;  // text character of a key press
    bool num_lock = false; // modifier state that came with a key event
    int x = 0, y = 0;   // device position, or new window size
    int button = 0;     // mouse button (1..), pad button (0..)
    int pad = 0;        // pad number (0..)
    int axis = 0;       // pad axis (0..)
    int value = 0;      // pad axis value
    int gain = 0;       // activity: 1 gained, 0 lost
    int activity = 0;   // activity bits
};

} // namespace vtl
