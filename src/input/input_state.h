// The one input state the rest of the system polls: keys held and pressed,
// the text character typed, the pointer and its buttons, with the system's
// own auto-repeat and the pad-to-key maps.
#pragma once

#include <array>
#include <cstdint>

#include "input/input_event.h"
#include "input/keycodes.h"

namespace vtl {

struct held_key {
    int key;
    uint16_t text;
};

struct input_state_record {
    std::array<uint8_t, key_code_limit> key_down; // 0 up, 1 down, 2 down and repeating
    int last_key;
    int key_this_update;
    int repeat_key;
    uint16_t repeat_text;
    int last_released;
    uint16_t text_this_update;
    std::array<held_key, 32> held_keys;
    int held_count;
    uint32_t repeat_time;
    int pointer_x, pointer_y;
    int pointer_cell_x, pointer_cell_y;
    int pointer_moved;
    int button_this_update;
    int repeat_button;
    int button_repeat_stage;
    uint32_t button_repeat_time;
    int drag_stage;
    int buttons_down;
    int num_lock;
    bool num_lock_read;
    int pause_on_unfocus;
    uint16_t pad_buttons[16][256];
    uint16_t pad_axes[16][16][2];
    int8_t pad_axis_dir[16][16];
    uint32_t pace_time;
    // Keys the program keeps for features of its own, one for each slot of
    // reserved_slot: they are neither recorded nor seen by the world, only
    // noted for the program to take.
    int reserved_keys[4];
    bool reserved_pressed[4];
    bool pace_started;
};

extern input_state_record input_state;

// What input needs of the display and the platform. Each may be left null: a
// null display converts pointer positions one to one over the 640 x 350 frame.
struct input_services {
    void (*toggle_fullscreen)();
    void (*take_screenshot)();
    void (*resize_window)(int width, int height);
    void (*frame_to_device)(int fx, int fy, int &dx, int &dy);
    void (*device_to_frame)(int dx, int dy, int &fx, int &fy, int &min_x, int &min_y, int &max_x,
                            int &max_y);
    void (*move_pointer_to)(int x, int y);
    // Blocks for the next raw event (the focus pause); false when none can come.
    bool (*wait_raw_event)(input_event &event);
    // The window may have lost what it showed: the next present shows all.
    void (*frame_lost)();
};

void set_input_services(const input_services &services);
// Back to the state at start, with the settings reader's input keys (pad
// maps, pause on unfocus) connected to this state (start-up calls it before reading the settings).
void input_reset();

// Starts an update: clears what belongs to the previous one.
void input_begin_update();
// Handles one event; 1 when it is of a kind the system handles.
int handle_event(const input_event &event, uint32_t now);
// The auto-repeat step after the events of an update.
int repeat_step(uint32_t now);

int read_key(int kind);
// The features that keep a key of their own.
enum reserved_slot { reserved_reload, reserved_help, reserved_record, reserved_slot_count };
// 0 reserves no key for the slot. Reserving the key a slot already holds
// keeps a press not yet taken.
void reserve_key(int code, reserved_slot slot = reserved_reload);
// True once after each press of the slot's key.
bool take_reserved_key(reserved_slot slot = reserved_reload);
// Whether the slot's key was pressed and not yet taken (a loop of its own
// can end and leave the press to the loop that acts on it).
bool reserved_key_pending(reserved_slot slot);
int key_held(int kind, int code);
int alt_held(int kind);
int shift_held(int kind);
int ctrl_held(int kind);
int get_last_key(int kind);
int get_last_released(int kind);
void set_last_key(int kind, int code);

void get_pointer_cell(int &x, int &y);
void get_pointer_pixel(int &x, int &y);
int get_pointer_cell_x();
int get_pointer_cell_y();
int get_pointer_x();
int get_pointer_y();
int get_button_this_update();
int get_mouse_button();
int get_buttons_down();
int get_drag_stage();
void set_pointer_cell(int x, int y);
void set_pointer_cell_x(int x);
void set_pointer_cell_y(int y);
void set_pointer_x(int x);
void set_pointer_y(int y);

void map_pad_axis(int pad, int axis, int negative_key, int positive_key);
void map_pad_button(int pad, int button, int key);
void set_pause_on_unfocus(int flag);

} // namespace vtl
