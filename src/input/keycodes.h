// The internal key codes (the values of the platform's key symbols for the
// keys the system knows), their names for scripts, and the PC scan codes
// robots read keys by.
#pragma once

#include <cstdint>

namespace vtl {

enum key_code : int {
    key_none = 0,
    key_text = 1, // a key with no code of its own that produced a character
    key_backspace = 8,
    key_tab = 9,
    key_return = 13,
    key_escape = 27,
    key_space = 32,
    key_delete = 127,
    key_kp0 = 256,
    key_kp_period = 266,
    key_kp_enter = 271,
    key_up = 273,
    key_down = 274,
    key_right = 275,
    key_left = 276,
    key_insert = 277,
    key_home = 278,
    key_end = 279,
    key_page_up = 280,
    key_page_down = 281,
    key_f1 = 282,
    key_f12 = 293,
    key_num_lock = 300,
    key_right_shift = 303,
    key_left_shift = 304,
    key_right_ctrl = 305,
    key_left_ctrl = 306,
    key_right_alt = 307,
    key_left_alt = 308,
    key_break = 318,
};

constexpr int key_code_limit = 512;

// The internal code of a platform key symbol, 0 for keys the system does not know.
int key_code_of_symbol(int symbol);
// The name scripts use for a key ("up", "kp8", "f1", "a"), or null.
const char *key_name(int code);
// The code of a key name (case ignored), or -1.
int key_code_of_name(const char *name);
int scan_code_of(int code);
// Up to two internal codes for a scan code; returns how many.
int keys_of_scan_code(int scan, int out[2]);

} // namespace vtl
