// The names the engine gives a meaning of its own, as the lint knows them:
// the built-in counter patterns and the counters the engine keeps.
#include <cctype>
#include <cstring>
#include <strings.h>

#include "world/lint.h"

namespace vtl {

namespace {

// Patterns: "!" one or more digits or "-", "?" zero or more, "*" the rest.
constexpr const char *engine_patterns[] = {
    "$*", "abs!", "acos!", "asin!", "atan!", "bimesg", "blue_value", "board_char",
    "board_color", "board_h", "board_id", "board_param", "board_w", "bullettype", "buttons",
    "char_byte", "commands", "cos!", "c_divisions", "date_day", "date_month", "date_year",
    "divider", "fread", "fread_counter", "fread_open", "fread_pos", "fwrite", "fwrite_append",
    "fwrite_counter", "fwrite_modify", "fwrite_open", "fwrite_pos", "green_value", "horizpld",
    "input", "inputsize", "int2bin", "key?", "key_code", "key_pressed", "key_release",
    "lava_walk", "load_bc?", "load_game", "load_robot?", "local?", "loopcount", "mboardx",
    "mboardy", "mod_frequency", "mod_order", "mod_position", "mousepx", "mousepy", "mousex",
    "mousey", "multiplier", "overlay_char", "overlay_color", "overlay_mode", "pixel",
    "playerdist", "playerfacedir", "playerlastdir", "playerx", "playery", "r!.*", "red_value",
    "rid*", "robot_id", "robot_id_*", "save_bc?", "save_game", "save_robot?", "save_world",
    "score", "scrolledx", "scrolledy", "sin!", "spr!_ccheck", "spr!_cheight", "spr!_clist",
    "spr!_cwidth", "spr!_cx", "spr!_cy", "spr!_height", "spr!_off", "spr!_overlaid",
    "spr!_overlay", "spr!_refx", "spr!_refy", "spr!_setview", "spr!_static", "spr!_swap",
    "spr!_vlayer", "spr!_width", "spr!_x", "spr!_y", "spr_clist!", "spr_collisions", "spr_num",
    "spr_yorder", "sqrt!", "svtl_b!", "svtl_g!", "svtl_mode", "svtl_palette", "svtl_r!", "tan!",
    "thisx", "thisy", "this_char", "this_color", "timereset", "time_hours", "time_minutes",
    "time_seconds", "vch!,!", "vco!,!", "vertpld", "vlayer_height", "vlayer_size",
    "vlayer_width", "vtl_speed",
    // Counters the engine keeps and reads itself.
    "AMMO", "COINS", "ENTER_MENU", "F2_MENU", "FIRSTXPOS", "FIRSTYPOS", "GEMS", "HEALTH",
    "HELP_MENU", "HIBOMBS", "INVINCO", "LASTXPOS", "LASTYPOS", "LIVES", "LOAD_MENU", "LOBOMBS",
    "TIME", "XPOS", "YPOS",
};
// The two terms are the two groups of the table, patterns and kept counters. Adding or dropping a
// name means changing the matching term, so a name lost by accident stops the build.
static_assert(sizeof(engine_patterns) / sizeof(engine_patterns[0]) == 125 + 19);

// The cast keeps characters above 127 from reaching isdigit as negative values, for which it is
// undefined.
bool number_char(char c) { return c == '-' || std::isdigit(static_cast<unsigned char>(c)); }

// Walks name and pattern side by side. "spr12_x" fits "spr!_x": the letters match singly, '!'
// takes "12", and "_x" matches the rest. "local" fits "local?" because '?' may take nothing, while
// "abs" fails "abs!".
bool matches(const char *name, const char *pattern) {
    for (;;) {
        char p = *pattern;
        if (p == '*') return true;
        if (p == '!' || p == '?') {
            if (p == '!' && !number_char(*name)) return false;
            // The run of digits and '-' is taken whole and never given back, so a pattern must not
            // put a digit or '-' straight after '!' or '?'.
            pattern++;
            while (number_char(*name)) name++;
            continue;
        }
        // A match needs both texts to end together; a name that is merely the start of a pattern,
        // or runs on past it, fails.
        if (p == 0 || *name == 0) return p == 0 && *name == 0;
        if (std::tolower(static_cast<unsigned char>(p)) != std::tolower(static_cast<unsigned char>(*name)))
            return false;
        pattern++;
        name++;
    }
}

// Patterns with wildcards are kept out of the near-name search, because one_edit_apart would
// compare the wildcard signs as letters.
bool plain(const char *pattern) { return std::strpbrk(pattern, "!?*") == nullptr; }

// One insertion, deletion or substitution apart, letter case ignored.
bool one_edit_apart(const char *a, const char *b) {
    size_t la = std::strlen(a), lb = std::strlen(b);
    // Makes `a` the shorter text, so that the length difference below cannot wrap around and a
    // missing letter is always missing from `a`.
    if (la > lb) {
        std::swap(a, b);
        std::swap(la, lb);
    }
    if (lb - la > 1) return false;
    size_t i = 0;
    while (i < la && std::tolower(static_cast<unsigned char>(a[i])) ==
                         std::tolower(static_cast<unsigned char>(b[i])))
        i++;
    if (i == la) return lb == la + 1; // equal texts are not a typo
    // Past the common start, a substitution skips one letter in both texts and an insertion skips
    // one in `b` alone. "helth" and "HEALTH" share two letters, leaving "lth" against "LTH", which
    // agree. Two swapped letters count as two edits and do not pass.
    const char *ra = a + i + (la == lb ? 1 : 0);
    const char *rb = b + i + 1;
    return strcasecmp(ra, rb) == 0;
}

} // namespace

bool lint_is_engine_name(const char *name) {
    for (const char *pattern : engine_patterns)
        if (matches(name, pattern)) return true;
    return false;
}

// An exact engine name is no typo and gives null. Otherwise the first close entry in table order
// wins, so "mouse" gives "mousex" and not "mousey". The result points into the constant table and
// is not to be freed.
const char *lint_near_engine_name(const char *name) {
    // Very short names are too often one letter from something.
    if (std::strlen(name) < 3 || lint_is_engine_name(name)) return nullptr;
    for (const char *pattern : engine_patterns)
        if (plain(pattern) && one_edit_apart(name, pattern)) return pattern;
    return nullptr;
}

} // namespace vtl
