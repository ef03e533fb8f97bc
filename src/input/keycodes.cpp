// The key table: internal code, script name and PC scan code (set 1 make
// code with the extended prefix dropped, so the keypad and the separate
// navigation keys share codes). Listed in the order keys_of_scan_code gives
// them when two share a scan code.
#include "input/keycodes.h"

#include <iterator>
#include <strings.h>

namespace vtl {

namespace {

// Translates between key codes, script names and scan codes by searching one constant table from
// the top, so the functions share no changing state and can be called in any order. Codes and
// names are unique in the table, but a scan code can belong to two keys, so going from code to
// scan code and back may give a different key. A failed search gives 0, null or -1, depending on
// the function.
struct key_entry {
    int code;
    const char *name;
    int scan;
};

// Row order matters where scan codes repeat: 28 gives return (13) before kp_enter (271), and 29
// gives lctrl (306) before rctrl (305). Moving such rows changes which key set_last_key stores.
constexpr key_entry key_table[] = {
    {8, "backspace", 14},
    {9, "tab", 15},
    {13, "return", 28},
    {27, "escape", 1},
    {32, "space", 57},
    {39, "quote", 40},
    {44, "comma", 51},
    {45, "minus", 12},
    {46, "period", 52},
    {47, "slash", 53},
    {48, "0", 11},
    {49, "1", 2},
    {50, "2", 3},
    {51, "3", 4},
    {52, "4", 5},
    {53, "5", 6},
    {54, "6", 7},
    {55, "7", 8},
    {56, "8", 9},
    {57, "9", 10},
    {59, "semicolon", 39},
    {61, "equals", 13},
    {91, "leftbracket", 26},
    {92, "backslash", 43},
    {93, "rightbracket", 27},
    {96, "backquote", 41},
    {97, "a", 30},
    {98, "b", 48},
    {99, "c", 46},
    {100, "d", 32},
    {101, "e", 18},
    {102, "f", 33},
    {103, "g", 34},
    {104, "h", 35},
    {105, "i", 23},
    {106, "j", 36},
    {107, "k", 37},
    {108, "l", 38},
    {109, "m", 50},
    {110, "n", 49},
    {111, "o", 24},
    {112, "p", 25},
    {113, "q", 16},
    {114, "r", 19},
    {115, "s", 31},
    {116, "t", 20},
    {117, "u", 22},
    {118, "v", 47},
    {119, "w", 17},
    {120, "x", 45},
    {121, "y", 21},
    {122, "z", 44},
    {127, "delete", 83},
    {256, "kp0", 82},
    {257, "kp1", 79},
    {258, "kp2", 80},
    {259, "kp3", 81},
    {260, "kp4", 75},
    {261, "kp5", 76},
    {262, "kp6", 77},
    {263, "kp7", 71},
    {264, "kp8", 72},
    {265, "kp9", 73},
    {266, "kp_period", 83},
    {267, "kp_divide", 53},
    {268, "kp_multiply", 55},
    {269, "kp_minus", 74},
    {270, "kp_plus", 78},
    {271, "kp_enter", 28},
    {273, "up", 72},
    {274, "down", 80},
    {275, "right", 77},
    {276, "left", 75},
    {277, "insert", 82},
    {278, "home", 71},
    {279, "end", 79},
    {280, "pageup", 73},
    {281, "pagedown", 81},
    {282, "f1", 59},
    {283, "f2", 60},
    {284, "f3", 61},
    {285, "f4", 62},
    {286, "f5", 63},
    {287, "f6", 64},
    {288, "f7", 65},
    {289, "f8", 66},
    {290, "f9", 67},
    {291, "f10", 68},
    {292, "f11", 87},
    {293, "f12", 88},
    {300, "numlock", 69},
    {301, "capslock", 58},
    {302, "scrolllock", 70},
    {304, "lshift", 42},
    {303, "rshift", 54},
    {306, "lctrl", 29},
    {305, "rctrl", 29},
    {308, "lalt", 56},
    {307, "ralt", 56},
    {311, "lsuper", 91},
    {312, "rsuper", 92},
    {317, "sysreq", 55},
    {318, "break", 197},
    {319, "menu", 93},
};
// Catches a row lost or added by accident; a deliberate change must update the number too.
static_assert(std::size(key_table) == 104);

} // namespace

// Codes equal symbols except for plus, so a match returns its argument. The 0 for an unknown
// symbol makes key_press fall back to key_text.
int key_code_of_symbol(int symbol) {
    if (symbol == 43) return 61; // the plus symbol shares its key with equals
    for (const auto &k : key_table)
        if (k.code == symbol) return symbol;
    return 0;
}

const char *key_name(int code) {
    for (const auto &k : key_table)
        if (k.code == code) return k.name;
    return nullptr;
}

// The name must not be null, since strcasecmp reads it. The -1 lies outside the valid codes, and
// mapped_key would turn it into no mapping.
int key_code_of_name(const char *name) {
    for (const auto &k : key_table)
        if (strcasecmp(k.name, name) == 0) return k.code;
    return -1;
}

// key_text has no row, so it reads as scan code 0, the same as no key.
int scan_code_of(int code) {
    for (const auto &k : key_table)
        if (k.code == code) return k.scan;
    return 0;
}

// Entries of out beyond the returned count are left unwritten: scan code 59 fills out[0] with 282
// and returns 1.
int keys_of_scan_code(int scan, int out[2]) {
    int found = 0;
    for (const auto &k : key_table) {
        // Zero is what scan_code_of returns for no key, so it must match nothing.
        if (k.scan != scan || scan == 0) continue;
        if (found < 2) out[found++] = k.code;
    }
    return found;
}

} // namespace vtl
