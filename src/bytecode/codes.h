// The value codes of robot arguments: directions with their modifier bits,
// colour wildcards, parameters, comparisons, conditions and items, with the
// words the text form prints for them.
#pragma once

#include <cstdint>

namespace vtl {

// Robot directions count from 1 (rdir_north = 1); the engine's own
// directions (engine/movement.h, dir_north = 0) are the step directions.
enum direction_code : uint8_t {
    rdir_idle = 0, rdir_north, rdir_south, rdir_east, rdir_west, rdir_randns, rdir_randew,
    rdir_randne, rdir_randnb, rdir_seek, rdir_randany, rdir_beneath, rdir_anydir, rdir_flow,
    rdir_nodir, rdir_randb,
};

enum direction_modifier : uint8_t {
    rdir_randp = 0x10,
    rdir_cw = 0x20,
    rdir_opp = 0x40,
    rdir_randnot = 0x80,
};
constexpr int direction_base_mask = 0x0F;

// Colour codes above a plain colour byte keep the old foreground, the old
// background or both.
constexpr int color_keep_background = 256; // + new foreground
constexpr int color_keep_foreground = 272; // + new background
constexpr int color_keep_both = 288;
constexpr int param_any = 256;

enum comparison_code : uint8_t { equ_equal, equ_less, equ_greater, equ_greater_equal, equ_less_equal, equ_not_equal };
constexpr int comparison_count = 6;

enum condition_code : uint8_t {
    cond_walking, cond_swimming, cond_firewalking, cond_touching, cond_blocked,
    cond_aligned, cond_alignedns, cond_alignedew, cond_lastshot, cond_lasttouch,
    cond_rightpressed, cond_leftpressed, cond_uppressed, cond_downpressed,
    cond_spacepressed, cond_delpressed, cond_musicon, cond_pcsfxon,
};
constexpr int condition_count = 18;

enum item_code : uint8_t {
    item_gems, item_ammos, item_time, item_score, item_healths, item_lives,
    item_lobombs, item_hibombs, item_coins,
};
constexpr int item_count = 9;

// Printed words; null for a code outside the table.
const char *direction_word(int base);  // "IDLE".."RANDB" for 0..15
const char *comparison_text(int code); // "=", "<", ">", ">=", "<=", "!="
const char *condition_word(int code);  // "walking".."pcsfxon"
const char *item_word(int code);       // "GEMS".."COINS"
const char *item_counter(int code);    // the counter an item changes: "AMMO" for AMMOS

// The conditions that carry a direction in the high byte of their code.
constexpr bool condition_takes_direction(int condition) {
    return condition == cond_walking || condition == cond_touching ||
           condition == cond_blocked || condition == cond_lastshot ||
           condition == cond_lasttouch;
}

} // namespace vtl
