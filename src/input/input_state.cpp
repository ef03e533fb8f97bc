// Turning platform events into the input state: key presses with their text,
// the held-key stack that lets an earlier key repeat again, pad buttons and
// axes through the configured maps, the pointer, and auto-repeat.
#include "input/input_state.h"

#include <cstring>
#include <iterator>

#include "platform/config.h"

namespace vtl {

namespace {

// Axes start centred: a first push must not count as leaving the opposite
// direction, which would cancel the new key's repeat at once.
input_state_record initial_state() {
    // Value-initialisation zeroes the rest: no key down, every pad map empty, no services' state
    // involved.
    input_state_record s{};
    // The entries are int8_t, so filling by bytes gives each one the value -1, which pad_axis
    // reads as centred.
    std::memset(s.pad_axis_dir, -1, sizeof s.pad_axis_dir);
    return s;
}

} // namespace

input_state_record input_state = initial_state();

namespace {

// Starts with every pointer null, so each call through it tests its pointer first. It lies outside
// input_state, so input_reset leaves it connected.
input_services services{};

// These share the unit of the now passed in, and the comparisons in repeat_step are strict: a
// delay of 250 fires at 251 or later.
constexpr uint32_t key_repeat_delay = 250;
constexpr uint32_t key_repeat_rate = 33;
constexpr uint32_t button_repeat_delay = 200;
constexpr uint32_t button_repeat_rate = 10;

// input_reset assigns into the same object, so this alias stays good across a reset.
auto &in = input_state;

// Relies on the six shift, ctrl and alt codes being contiguous, 303 to 308; num lock, at 300, is
// outside.
bool is_modifier(int k) { return k >= key_right_shift && k <= key_left_alt; }

// A slot indexes reserved_keys and reserved_pressed alike, so both arrays must grow when slots are
// added.
static_assert(std::size(input_state_record{}.reserved_keys) >= reserved_slot_count);

// Zero marks a slot without a key, so it never matches. If two slots hold the same code, the lower
// slot gets the press.
int reserved_slot_of(int k) {
    for (int slot = 0; slot < reserved_slot_count; slot++)
        if (in.reserved_keys[slot] != 0 && in.reserved_keys[slot] == k) return slot;
    return -1;
}

void to_device(int fx, int fy, int &dx, int &dy) {
    if (services.frame_to_device) {
        services.frame_to_device(fx, fy, dx, dy);
    } else {
        dx = fx;
        dy = fy;
    }
}

void move_system_pointer(int fx, int fy) {
    int dx, dy;
    to_device(fx, fy, dx, dy);
    if (services.move_pointer_to) services.move_pointer_to(dx, dy);
}

// The combinations the program keeps are taken out first and return early, so they never reach
// key_down, the repeat or the text of this update.
void key_press(const input_event &e, uint32_t now) {
    int k = key_code_of_symbol(e.symbol);
    // An unknown key counts only if it typed a character. All such keys share the single key_text
    // entry, told apart by their text.
    if (k == 0) {
        if (!e.text) return;
        k = key_text;
    }
    // Read from key_down, so this depends on the modifiers' own presses having been handled
    // before.
    bool alt = alt_held(1), ctrl = ctrl_held(1);
    if (k == key_return && alt && ctrl) {
        if (services.toggle_fullscreen) services.toggle_fullscreen();
        return;
    }
    if (k == key_f12) {
        if (services.take_screenshot) services.take_screenshot();
        return;
    }
    if (k == key_tab && alt) return;
    // Only the flag is set; the program collects it later through take_reserved_key. key_release
    // skips the same keys, so neither half shows in the state.
    if (int slot = reserved_slot_of(k); slot >= 0) {
        in.reserved_pressed[slot] = true;
        return;
    }
    // The key that was repeating is stacked so that repeat_step can resume it. With Up held,
    // pressing Right stacks Up; once Right is released, Up repeats again. Modifiers are left out,
    // so Shift does not come back after a letter typed with it. A full stack drops the older key
    // instead of overflowing.
    if (in.repeat_key && !is_modifier(in.repeat_key) && in.held_count < 32)
        in.held_keys[in.held_count++] = {in.repeat_key, in.repeat_text};
    // Stage 1 makes repeat_step wait the long delay first; it moves the key to stage 2 itself.
    in.key_down[k] = 1;
    in.last_key = in.key_this_update = in.repeat_key = k;
    in.text_this_update = in.repeat_text = e.text;
    in.repeat_time = now;
    in.last_released = 0;
}

void key_release(const input_event &e) {
    int k = key_code_of_symbol(e.symbol);
    // A release cannot be matched by its text, so any unknown key's release ends key_text,
    // provided that is held.
    if (k == 0) {
        if (!in.key_down[key_text]) return;
        k = key_text;
    }
    if (reserved_slot_of(k) >= 0) return;
    // handle_event takes the starting state from the first key event; after that the lock is
    // followed by toggling here, on release.
    if (k == key_num_lock) in.num_lock = !in.num_lock;
    in.key_down[k] = 0;
    // Releasing an older key leaves the newer one repeating. The older key's stack entry stays and
    // is discarded by repeat_step when it surfaces.
    if (k == in.repeat_key) {
        in.repeat_key = 0;
        in.repeat_text = 0;
    }
    in.last_released = k;
}

void pad_press(int k, uint32_t now) {
    // Zero is an unmapped input. A key already down is ignored, so pressing it from a second input
    // does not restart its repeat.
    if (k == 0 || k >= key_code_limit || in.key_down[k]) return;
    in.key_down[k] = 1;
    // A pad types no characters, so the key code itself serves as the text.
    in.text_this_update = in.repeat_text = static_cast<uint16_t>(k);
    in.last_key = in.key_this_update = in.repeat_key = k;
    in.last_released = 0;
    in.repeat_time = now;
}

// Only the released key's own repeat stops: an axis swung straight across
// presses the new direction first, and its repeat must survive the release
// of the old one, as a key's does.
void pad_release(int k) {
    if (k == in.repeat_key) {
        in.repeat_text = 0;
        in.repeat_key = 0;
    }
    in.last_released = k;
    if (k > 0 && k < key_code_limit) in.key_down[k] = 0;
}

void pad_axis(const input_event &e, uint32_t now) {
    if (e.pad < 0 || e.pad >= 16 || e.axis < 0 || e.axis >= 16) return;
    // Direction 1 is positive, 0 negative and -1 centred. The limits are exclusive: 10000 is still
    // centred, 10001 is not. The values 0 and 1 also index the pair of mapped keys.
    int d = e.value > 10000 ? 1 : e.value < -10000 ? 0 : -1;
    int p = in.pad_axis_dir[e.pad][e.axis];
    const uint16_t *keys = in.pad_axes[e.pad][e.axis];
    if (d >= 0) {
        int k = keys[d];
        if (k != 0) {
            // Swinging from -20000 to 20000 gives d = 1 and p = 0: keys[1] is pressed first, then
            // keys[0] released. Further reports in the same direction find the key down and change
            // nothing.
            if (k < key_code_limit && !in.key_down[k]) pad_press(k, now);
            if (p == 1 - d) pad_release(keys[p]);
        }
    } else if (p == 0 || p == 1) {
        if (keys[p]) pad_release(keys[p]);
    }
    in.pad_axis_dir[e.pad][e.axis] = static_cast<int8_t>(d);
}

void pointer_motion(const input_event &e) {
    // The limits are device positions, used to bring the system pointer back to the frame's edge.
    // These defaults fit the case without a converter, where device and frame positions are the
    // same.
    int fx, fy, min_x = 0, min_y = 0, max_x = 639, max_y = 349;
    if (services.device_to_frame) {
        services.device_to_frame(e.x, e.y, fx, fy, min_x, min_y, max_x, max_y);
    } else {
        fx = e.x;
        fy = e.y;
    }
    int dx = e.x, dy = e.y;
    bool moved = false;
    // The test is made in frame coordinates but the correction in device ones. Without a
    // converter, x = 700 moves the pointer back to 639.
    if (fx >= 640) dx = max_x, moved = true;
    if (fx < 0) dx = min_x, moved = true;
    if (fy >= 350) dy = max_y, moved = true;
    if (fy < 0) dy = min_y, moved = true;
    if (moved && services.move_pointer_to) services.move_pointer_to(dx, dy);
    in.pointer_x = fx;
    in.pointer_y = fy;
    // Cells are 8 by 14 pixels, so the frame's last pixel, 639 by 349, falls in cell 79 by 24.
    in.pointer_cell_x = fx / 8;
    in.pointer_cell_y = fy / 14;
    in.pointer_moved = 1;
}

// The focus pause: after the window loses focus, nothing runs until it
// gains it again.
void focus_pause() {
    input_event e;
    // Blocks inside handle_event, and drops events of other kinds. The loop also ends when the
    // service is null or reports that no event can come.
    while (services.wait_raw_event && services.wait_raw_event(e)) {
        if (e.type != input_event_type::activity) continue;
        // Only a gain made up of input focus or visibility resumes. A gain that includes mouse
        // focus, such as activity 1 or 3, keeps waiting.
        if ((e.activity & ~(activity_input_focus | activity_visible)) == 0 && e.gain) return;
    }
}

} // namespace

void set_input_services(const input_services &s) { services = s; }

void input_reset() {
    // This clears the pad maps and the pause flag too, so settings applied earlier have to be
    // applied again.
    input_state = initial_state();
    set_config_input_receivers({map_pad_axis, map_pad_button, set_pause_on_unfocus});
}

// Has to run before the update's events, or it would erase what they record. Held keys, buttons
// and the pointer position carry over.
void input_begin_update() {
    in.text_this_update = 0;
    in.button_this_update = 0;
    in.key_this_update = 0;
    in.pointer_moved = 0;
}

int handle_event(const input_event &e, uint32_t now) {
    // The platform's lock state is taken once, from the first key event of either kind.
    if (!in.num_lock_read && (e.type == input_event_type::key_down ||
                              e.type == input_event_type::key_up)) {
        in.num_lock = e.num_lock;
        in.num_lock_read = true;
    }
    switch (e.type) {
    case input_event_type::key_down: key_press(e, now); return 1;
    case input_event_type::key_up: key_release(e); return 1;
    case input_event_type::mouse_motion: pointer_motion(e); return 1;
    case input_event_type::mouse_button_down:
        // The range keeps the shift below within 0 to 30, inside a positive int. Button 3, for
        // example, sets bit 2, value 4.
        if (e.button < 1 || e.button > 31) return 1;
        in.button_this_update = in.repeat_button = e.button;
        in.button_repeat_stage = 1;
        in.buttons_down |= 1 << (e.button - 1);
        // repeat_step raises this to 0 on its first call after the press and to 1 from the next,
        // which tells the start of a drag from its continuation.
        in.drag_stage = -1;
        in.button_repeat_time = now;
        return 1;
    case input_event_type::mouse_button_up:
        // Only this button's bit goes, while the repeat and the drag end whichever button was
        // released.
        if (e.button >= 1 && e.button <= 31) in.buttons_down &= ~(1 << (e.button - 1));
        in.button_repeat_stage = 0;
        in.repeat_button = 0;
        in.drag_stage = 0;
        return 1;
    case input_event_type::pad_button_down:
        if (e.pad >= 0 && e.pad < 16 && e.button >= 0 && e.button < 256)
            pad_press(in.pad_buttons[e.pad][e.button], now);
        return 1;
    case input_event_type::pad_button_up:
        if (e.pad >= 0 && e.pad < 16 && e.button >= 0 && e.button < 256) {
            int k = in.pad_buttons[e.pad][e.button];
            // Skipping unmapped buttons keeps last_released from being overwritten with 0.
            if (k) pad_release(k);
        }
        return 1;
    case input_event_type::pad_axis: pad_axis(e, now); return 1;
    case input_event_type::quit:
        // A request to close the window reaches the program as an Escape press. repeat_key is not
        // set, so this press does not start a repeat of its own.
        in.key_this_update = key_escape;
        in.key_down[key_escape] = 1;
        in.repeat_time = now;
        return 1;
    case input_event_type::resize:
        if (services.resize_window) services.resize_window(e.x, e.y);
        return 1;
    case input_event_type::activity:
        if (e.gain && (e.activity & activity_visible) && services.frame_lost) services.frame_lost();
        // Losing mouse focus alone does not pause. Otherwise this call returns only when the pause
        // is over.
        if (in.pause_on_unfocus && !e.gain &&
            (e.activity & (activity_input_focus | activity_visible)))
            focus_pause();
        return 1;
    case input_event_type::exposed:
        if (services.frame_lost) services.frame_lost();
        return 1;
    case input_event_type::none: return 0;
    }
    return 0;
}

int repeat_step(uint32_t now) {
    int result = 0;
    if (in.repeat_key && in.key_down[in.repeat_key]) {
        uint8_t &stage = in.key_down[in.repeat_key];
        // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 5 gives 11.
        uint32_t since = now - in.repeat_time;
        // A key pressed at 1000 first repeats at 1251 or later, then whenever more than 33 has
        // passed since the last repeat.
        if ((stage == 1 && since > key_repeat_delay) || (stage == 2 && since > key_repeat_rate)) {
            in.text_this_update = in.repeat_text;
            in.key_this_update = in.repeat_key;
            // Counting from now, not from the time due, means a late call yields one repeat and no
            // burst to catch up.
            in.repeat_time = now;
            stage = 2;
            result = 1;
        }
    } else if (in.held_count > 0) {
        // A key still held starts over with the long delay, as if pressed anew.
        held_key top = in.held_keys[--in.held_count];
        in.repeat_key = top.key;
        in.repeat_text = top.text;
        in.repeat_time = now;
        // If the popped key was released meanwhile, its key_down is 0 and the next call pops the
        // one below it, so stale entries go one per call.
        if (top.key > 0 && top.key < key_code_limit && in.key_down[top.key])
            in.key_down[top.key] = 1;
    }
    if (in.button_repeat_stage) {
        // Advances on every call while a button is held, whether or not the button repeats.
        in.drag_stage = in.drag_stage == -1 ? 0 : 1;
        uint32_t since = now - in.button_repeat_time;
        if ((in.button_repeat_stage == 1 && since > button_repeat_delay) ||
            (in.button_repeat_stage == 2 && since > button_repeat_rate)) {
            in.button_this_update = in.repeat_button;
            in.button_repeat_time = now;
            in.button_repeat_stage = 2;
            result = 1;
        }
    }
    return result;
}

void reserve_key(int code, reserved_slot slot) {
    // Setting a different key drops the old key's pending press, so that it is not taken for the
    // new one.
    if (in.reserved_keys[slot] == code) return;
    in.reserved_keys[slot] = code;
    in.reserved_pressed[slot] = false;
}

bool reserved_key_pending(reserved_slot slot) { return in.reserved_pressed[slot]; }

bool take_reserved_key(reserved_slot slot) {
    // The flag holds a single press: two before a take count as one.
    bool pressed = in.reserved_pressed[slot];
    in.reserved_pressed[slot] = false;
    return pressed;
}

// Kind 0 gives the scan code, 1 the key code with the keypad translated, 2 the text; other kinds
// give 0.
int read_key(int kind) {
    int k = in.key_this_update;
    if (kind == 0) return scan_code_of(k);
    if (kind == 2) return in.text_this_update;
    if (kind != 1) return 0;
    if (k >= key_kp0 && k <= key_kp0 + 9) {
        static const int without_num_lock[10] = {key_insert, key_end,   key_down, key_page_down,
                                                 key_left,   key_space, key_right, key_home,
                                                 key_up,     key_page_up};
        // Keypad 8 is 264, index 8: the character 8 with num lock on, key_up with it off.
        return in.num_lock ? static_cast<int>('0' + (k - key_kp0)) : without_num_lock[k - key_kp0];
    }
    if (k == key_kp_period) return in.num_lock ? static_cast<int>('.') : static_cast<int>(key_delete);
    if (k == key_kp_enter) return key_return;
    return k;
}

int key_held(int kind, int code) {
    // Takes the code as it is, without read_key's keypad translation, and checks the range since
    // callers may pass any number.
    if (kind == 1) return code >= 0 && code < key_code_limit && in.key_down[code] ? 1 : 0;
    int keys[2];
    // A scan code can belong to two keys; either one being down is enough.
    int n = keys_of_scan_code(code, keys);
    for (int i = 0; i < n; i++)
        if (in.key_down[keys[i]]) return 1;
    return 0;
}

int alt_held(int) { return in.key_down[key_left_alt] || in.key_down[key_right_alt]; }
int shift_held(int) { return in.key_down[key_left_shift] || in.key_down[key_right_shift]; }
int ctrl_held(int) { return in.key_down[key_left_ctrl] || in.key_down[key_right_ctrl]; }

int get_last_key(int kind) { return kind == 0 ? scan_code_of(in.last_key) : in.last_key; }
int get_last_released(int kind) {
    return kind == 0 ? scan_code_of(in.last_released) : in.last_released;
}

void set_last_key(int kind, int code) {
    if (kind == 1) {
        in.last_key = code;
        return;
    }
    int keys[2];
    // Where two keys share the scan code the first is stored; an unknown scan code clears the last
    // key.
    in.last_key = keys_of_scan_code(code, keys) > 0 ? keys[0] : 0;
}

void get_pointer_cell(int &x, int &y) {
    x = in.pointer_cell_x;
    y = in.pointer_cell_y;
}
void get_pointer_pixel(int &x, int &y) {
    x = in.pointer_x;
    y = in.pointer_y;
}
int get_pointer_cell_x() { return in.pointer_cell_x; }
int get_pointer_cell_y() { return in.pointer_cell_y; }
int get_pointer_x() { return in.pointer_x; }
int get_pointer_y() { return in.pointer_y; }
int get_button_this_update() { return in.button_this_update; }
// Buttons above 3 read as no button here, but get_button_this_update still reports them.
int get_mouse_button() { return in.button_this_update > 3 ? 0 : in.button_this_update; }
int get_buttons_down() { return in.buttons_down & 7; }
int get_drag_stage() { return in.drag_stage; }

namespace {
// Robots may give any value: the centre of the cell is computed with
// wrap-around rather than overflow.
int cell_centre(int cell, unsigned size) {
    // Cell 5 gives pixel 44 at size 8 and 77 at size 14.
    return static_cast<int>(static_cast<unsigned>(cell) * size + size / 2);
}
} // namespace

// The cell is stored as given, with no range check, and pointer_moved stays as it was.
void set_pointer_cell(int x, int y) {
    in.pointer_x = cell_centre(x, 8);
    in.pointer_y = cell_centre(y, 14);
    in.pointer_cell_x = x;
    in.pointer_cell_y = y;
    move_system_pointer(in.pointer_x, in.pointer_y);
}
// Only the column is centred; the row keeps its exact pixel.
void set_pointer_cell_x(int x) {
    in.pointer_x = cell_centre(x, 8);
    in.pointer_cell_x = x;
    move_system_pointer(in.pointer_x, in.pointer_y);
}
void set_pointer_cell_y(int y) {
    in.pointer_y = cell_centre(y, 14);
    in.pointer_cell_y = y;
    move_system_pointer(in.pointer_x, in.pointer_y);
}

void set_pointer_x(int x) {
    in.pointer_x = x;
    // Divides as unsigned, so a negative x gives a large cell number: -1 becomes 536870911, where
    // the signed division in pointer_motion would give 0.
    in.pointer_cell_x = static_cast<int>(static_cast<unsigned>(x) / 8);
    move_system_pointer(in.pointer_x, in.pointer_y);
}
void set_pointer_y(int y) {
    in.pointer_y = y;
    in.pointer_cell_y = static_cast<int>(static_cast<unsigned>(y) / 14);
    move_system_pointer(in.pointer_x, in.pointer_y);
}

namespace {
// A number that is no key code leaves the input unmapped (rather than
// wrapping round to some key that was never asked for).
uint16_t mapped_key(int key) {
    return key > 0 && key < key_code_limit ? static_cast<uint16_t>(key) : 0;
}
} // namespace

void map_pad_axis(int pad, int axis, int negative_key, int positive_key) {
    if (pad < 0 || pad >= 16 || axis < 0 || axis >= 16) return;
    // Index 0 is the negative direction and 1 the positive, matching the direction pad_axis
    // computes.
    in.pad_axes[pad][axis][0] = mapped_key(negative_key);
    in.pad_axes[pad][axis][1] = mapped_key(positive_key);
}

void map_pad_button(int pad, int button, int key) {
    if (pad < 0 || pad >= 16 || button < 0 || button >= 256) return;
    in.pad_buttons[pad][button] = mapped_key(key);
}

void set_pause_on_unfocus(int flag) { in.pause_on_unfocus = flag; }

} // namespace vtl
