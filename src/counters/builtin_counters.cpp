// The table of built-in counter names in its sorted order, the first-letter
// index over it and the lookup. The order is part of the table's meaning:
// lookups are binary searches under the wildcard compare.
#include "counters/builtin_counters.h"

#include <array>
#include <cctype>

#include "counters/builtin_entries.h"
#include "platform/name_compare.h"

namespace vtl {

namespace {

// Each row ties a name pattern to the lowest world version it applies to and to its read and write
// functions, either of which may be null. A new row must go in its sorted place, not at the end:
// the first-letter index needs rows with the same first byte side by side, and the search needs
// order within them. The underscore sorts after letters here, so "c_divisions" follows "cos!" and
// "time_hours" follows "timereset".
constexpr builtin_counter builtin_table[] = {
    {"$*", 0x23E, get_string, set_string},
    {"abs!", 0x244, get_abs, nullptr},
    {"acos!", 0x244, get_acos, nullptr},
    {"asin!", 0x244, get_asin, nullptr},
    {"atan!", 0x244, get_atan, nullptr},
    {"bimesg", 0x209, nullptr, set_bimesg},
    {"blue_value", 0x209, get_blue_value, set_blue_value},
    {"board_char", 0x209, get_board_char, nullptr},
    {"board_color", 0x209, get_board_color, nullptr},
    {"board_h", 0x241, get_board_h, nullptr},
    {"board_id", 0x241, get_board_id, set_board_id},
    {"board_param", 0x241, get_board_param, set_board_param},
    {"board_w", 0x241, get_board_w, nullptr},
    {"bullettype", 0x209, get_bullettype, set_bullettype},
    {"buttons", 0x208, get_buttons, nullptr},
    {"char_byte", 0x209, get_char_byte, set_char_byte},
    {"commands", 0x209, get_commands, set_commands},
    {"cos!", 0x244, get_cos, nullptr},
    {"c_divisions", 0x244, get_c_divisions, set_c_divisions},
    {"date_day", 0x209, get_date_day, nullptr},
    {"date_month", 0x209, get_date_month, nullptr},
    {"date_year", 0x209, get_date_year, nullptr},
    {"divider", 0x244, get_divider, set_divider},
    {"fread", 0x209, get_fread, nullptr},
    {"fread_counter", 0x241, get_fread_counter, nullptr},
    {"fread_open", 0x209, get_fread_open, nullptr},
    {"fread_pos", 0x209, get_fread_pos, set_fread_pos},
    {"fwrite", 0x209, nullptr, set_fwrite},
    {"fwrite_append", 0x209, get_fwrite_append, nullptr},
    {"fwrite_counter", 0x241, nullptr, set_fwrite_counter},
    {"fwrite_modify", 0x248, get_fwrite_modify, nullptr},
    {"fwrite_open", 0x209, get_fwrite_open, nullptr},
    {"fwrite_pos", 0x209, get_fwrite_pos, set_fwrite_pos},
    {"green_value", 0x209, get_green_value, set_green_value},
    {"horizpld", 0, get_horizpld, nullptr},
    {"input", 0x23E, get_input, set_input},
    {"inputsize", 0, get_inputsize, set_inputsize},
    {"int2bin", 0x209, get_int2bin, set_int2bin},
    {"key?", 0x245, get_key, set_key},
    {"key_code", 0x245, get_key_code, nullptr},
    {"key_pressed", 0x209, get_key_pressed, nullptr},
    {"key_release", 0x245, get_key_release, nullptr},
    {"lava_walk", 0x209, get_lava_walk, set_lava_walk},
    {"load_bc?", 0x249, get_load_bc, nullptr},
    {"load_game", 0x244, get_load_game, nullptr},
    {"load_robot?", 0x249, get_load_robot, nullptr},
    {"local?", 0x208, get_local, set_local},
    {"loopcount", 0, get_loopcount, set_loopcount},
    {"mboardx", 0x208, get_mboardx, nullptr},
    {"mboardy", 0x208, get_mboardy, nullptr},
    {"mod_frequency", 0x251, get_mod_frequency, set_mod_frequency},
    {"mod_order", 0x23E, get_mod_order, set_mod_order},
    {"mod_position", 0x251, get_mod_position, set_mod_position},
    {"mousepx", 0x252, get_mousepx, set_mousepx},
    {"mousepy", 0x252, get_mousepy, set_mousepy},
    {"mousex", 0x208, get_mousex, set_mousex},
    {"mousey", 0x208, get_mousey, set_mousey},
    {"multiplier", 0x244, get_multiplier, set_multiplier},
    {"overlay_char", 0x209, get_overlay_char, nullptr},
    {"overlay_color", 0x209, get_overlay_color, nullptr},
    {"overlay_mode", 0x209, get_overlay_mode, nullptr},
    {"pixel", 0x209, get_pixel, set_pixel},
    {"playerdist", 0, get_playerdist, nullptr},
    {"playerfacedir", 0, get_playerfacedir, set_playerfacedir},
    {"playerlastdir", 0, get_playerlastdir, set_playerlastdir},
    {"playerx", 0x208, get_playerx, nullptr},
    {"playery", 0x208, get_playery, nullptr},
    {"r!.*", 0x241, get_robot_counter, set_robot_counter},
    {"red_value", 0x209, get_red_value, set_red_value},
    {"rid*", 0x246, get_rid_named, nullptr},
    {"robot_id", 0x209, get_robot_id, nullptr},
    {"robot_id_*", 0x241, get_robot_id_named, nullptr},
    {"save_bc?", 0x249, get_save_bc, nullptr},
    {"save_game", 0x244, get_save_game, nullptr},
    {"save_robot?", 0x249, get_save_robot, nullptr},
    {"save_world", 0x248, get_save_world, nullptr},
    {"score", 0, get_score, set_score},
    {"scrolledx", 0x208, get_scrolledx, nullptr},
    {"scrolledy", 0x208, get_scrolledy, nullptr},
    {"sin!", 0x244, get_sin, nullptr},
    {"spr!_ccheck", 0x241, nullptr, set_spr_ccheck},
    {"spr!_cheight", 0x241, get_spr_cheight, set_spr_cheight},
    {"spr!_clist", 0x241, nullptr, set_spr_clist},
    {"spr!_cwidth", 0x241, get_spr_cwidth, set_spr_cwidth},
    {"spr!_cx", 0x241, get_spr_cx, set_spr_cx},
    {"spr!_cy", 0x241, get_spr_cy, set_spr_cy},
    {"spr!_height", 0x241, get_spr_height, set_spr_height},
    {"spr!_off", 0x241, nullptr, set_spr_off},
    {"spr!_overlaid", 0x241, nullptr, set_spr_overlaid},
    {"spr!_overlay", 0x248, nullptr, set_spr_overlaid},
    {"spr!_refx", 0x241, get_spr_refx, set_spr_refx},
    {"spr!_refy", 0x241, get_spr_refy, set_spr_refy},
    {"spr!_setview", 0x241, nullptr, set_spr_setview},
    {"spr!_static", 0x241, nullptr, set_spr_static},
    {"spr!_swap", 0x241, nullptr, set_spr_swap},
    {"spr!_vlayer", 0x248, nullptr, set_spr_vlayer},
    {"spr!_width", 0x241, get_spr_width, set_spr_width},
    {"spr!_x", 0x241, get_spr_x, set_spr_x},
    {"spr!_y", 0x241, get_spr_y, set_spr_y},
    {"spr_clist!", 0x241, get_spr_clist_entry, nullptr},
    {"spr_collisions", 0x241, get_spr_collisions, nullptr},
    {"spr_num", 0x241, get_spr_num, set_spr_num},
    {"spr_yorder", 0x241, nullptr, set_spr_yorder},
    {"sqrt!", 0x244, get_sqrt, nullptr},
    {"svtl_b!", 0x245, get_svtl_b, set_svtl_b},
    {"svtl_g!", 0x245, get_svtl_g, set_svtl_g},
    {"svtl_mode", 0x245, get_svtl_mode, set_svtl_mode},
    {"svtl_palette", 0x245, get_svtl_palette, nullptr},
    {"svtl_r!", 0x245, get_svtl_r, set_svtl_r},
    {"tan!", 0x244, get_tan, nullptr},
    {"thisx", 0, get_thisx, nullptr},
    {"thisy", 0, get_thisy, nullptr},
    {"this_char", 0x209, get_this_char, nullptr},
    {"this_color", 0x209, get_this_color, nullptr},
    {"timereset", 0, get_timereset, set_timereset},
    {"time_hours", 0x209, get_time_hours, nullptr},
    {"time_minutes", 0x209, get_time_minutes, nullptr},
    {"time_seconds", 0x209, get_time_seconds, nullptr},
    {"vch!,!", 0x248, get_vch, set_vch},
    {"vco!,!", 0x248, get_vco, set_vco},
    {"vertpld", 0, get_vertpld, nullptr},
    {"vlayer_height", 0x248, get_vlayer_height, set_vlayer_height},
    {"vlayer_size", 0x251, get_vlayer_size, set_vlayer_size},
    {"vlayer_width", 0x248, get_vlayer_width, set_vlayer_width},
    {"vtl_speed", 0x209, get_vtl_speed, set_vtl_speed},
};
constexpr int table_total = static_cast<int>(sizeof builtin_table / sizeof builtin_table[0]);
// The count is written out so that adding or dropping a row stops the build until this number is
// changed as well.
static_assert(table_total == 125);

// Compares each row with the one before it while compiling. Equal neighbours fail too, because of
// the ">=", so a pattern cannot be entered twice.
constexpr bool table_sorted() {
    for (int i = 1; i < table_total; i++)
        if (pattern_order(builtin_table[i - 1].pattern, builtin_table[i].pattern) >= 0) return false;
    return true;
}
// This checks the order by pattern_order, while the search uses builtin_name_compare; lookups find
// their rows only as long as the two rank names alike, so a change to one has to be matched in the
// other.
static_assert(table_sorted(), "lookups are binary searches: keep the table in order");

// First and last table position per first byte (letters folded to lower
// case); first > last means no entry starts with that byte.
struct letter_range {
    // Table positions are small enough for 16 bits, and the type must be signed because an empty
    // range has -1 as its last position.
    int16_t first, last;
};
// There is a slot for every value of an unsigned byte, so a name's first byte needs no bounds
// check. Before the build the slots are all zero, which would read as a range holding row 0 rather
// than as empty; that is why lookups test index_built first.
std::array<letter_range, 256> first_letter_index;
bool index_built = false;

} // namespace

// Clears every range and then scans the table once, so calling it again simply gives the same
// index.
void build_builtin_index() {
    // Last below first marks the range as empty, and the search loop then ends before its first
    // step.
    for (letter_range &r : first_letter_index) r = {0, -1};
    for (int i = 0; i < table_total; i++) {
        // The cast to unsigned char comes before tolower, which is undefined for negative values
        // other than EOF, and it also keeps the array index from going negative.
        auto c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(builtin_table[i].pattern[0])));
        letter_range &r = first_letter_index[c];
        // The range is still empty only at the first row with this byte, so first is set once
        // while last moves on with each further row. For "a" the rows "abs!" to "atan!" give 1 to
        // 4, and for "b" "bimesg" to "buttons" give 5 to 14.
        if (r.first > r.last) r.first = static_cast<int16_t>(i);
        r.last = static_cast<int16_t>(i);
    }
    index_built = true;
}

// Narrows the table to the rows that share the name's first byte, then halves that range until a
// pattern matches. The world's version is not looked at here, so the caller has to compare
// min_version itself, and must also expect a null get or set in the row. The pointer leads into
// the constant table and stays valid for the whole run.
const builtin_counter *find_builtin_counter(const char *name) {
    // An empty name is turned away before the search, which reads from name + 1 and so needs at
    // least one character.
    if (!name || !name[0]) return nullptr;
    if (!index_built) build_builtin_index();
    // The first byte selects the range; the rest goes through the folding
    // compare, which would otherwise take control bytes for letters and "$".
    const letter_range &r = first_letter_index[static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(name[0])))];
    // For "buttons" the range is 5 to 14: the middle rows tried are 9 "board_h", 12 "board_w", 13
    // "bullettype" and then 14, which matches. A name starting with "z" has no rows and falls
    // straight through to null.
    int lo = r.first, hi = r.last;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        // Both sides skip their first byte, already known to be equal apart from case. A positive
        // result means the name sorts after the pattern; zero means the pattern accepts the name,
        // wildcards included, not that the texts are the same.
        int d = builtin_name_compare(name + 1, builtin_table[mid].pattern + 1);
        if (d > 0)
            lo = mid + 1;
        else if (d < 0)
            hi = mid - 1;
        else
            return &builtin_table[mid];
    }
    return nullptr;
}

int builtin_counter_total() { return table_total; }

// The index is not checked and must lie between 0 and builtin_counter_total() - 1. It is a
// position in the sorted order, so it shifts when a row is added ahead of it.
const builtin_counter &builtin_counter_at(int index) { return builtin_table[index]; }

} // namespace vtl
