// The get and set operations of the built-in counters, one group per file,
// and the small helpers they share. Only the table includes this.
#pragma once

#include <cstdint>

#include "counters/builtin_counters.h"

namespace vtl {

// Declares the functions behind the counter names a robot can read or write, in two fixed shapes,
// so that one pointer type can hold any read and another any write. A function receives the
// counter's full name, and many pick a number out of it at a known position with name_number.
// Those that concern a robot first turn robot_id into a record through access_robot. The values
// live in the world passed in.
struct world;
struct board;
struct robot;

// The number written in a name from the given position on (strtol base 10),
// limited to the 32-bit range; 0 when there is none.
int32_t name_number(const char *name, int position);
// True when the name carries a digit or "-" at the position.
bool name_has_number(const char *name, int position);
// The robot the access is made for on the current board (0 the global
// robot), or null when that slot is empty or beyond the table.
robot *access_robot(world &w, int robot_id);

// A definition must match these parameters exactly. One that differs becomes a separate overload
// and leaves the declared function without a body at link time.
#define VTL_BUILTIN_GET(n) int32_t n(world &w, const builtin_counter &e, const char *name, int robot_id)
#define VTL_BUILTIN_SET(n) \
    void n(world &w, const builtin_counter &e, const char *name, int32_t value, int robot_id)

// Robot and player
VTL_BUILTIN_GET(get_local);
VTL_BUILTIN_SET(set_local);
VTL_BUILTIN_GET(get_loopcount);
VTL_BUILTIN_SET(set_loopcount);
VTL_BUILTIN_GET(get_bullettype);
VTL_BUILTIN_SET(set_bullettype);
VTL_BUILTIN_GET(get_lava_walk);
VTL_BUILTIN_SET(set_lava_walk);
VTL_BUILTIN_GET(get_this_char);
VTL_BUILTIN_GET(get_this_color);
VTL_BUILTIN_GET(get_thisx);
VTL_BUILTIN_GET(get_thisy);
VTL_BUILTIN_GET(get_playerx);
VTL_BUILTIN_GET(get_playery);
VTL_BUILTIN_GET(get_horizpld);
VTL_BUILTIN_GET(get_vertpld);
VTL_BUILTIN_GET(get_playerdist);
VTL_BUILTIN_GET(get_playerfacedir);
VTL_BUILTIN_SET(set_playerfacedir);
VTL_BUILTIN_GET(get_playerlastdir);
VTL_BUILTIN_SET(set_playerlastdir);
VTL_BUILTIN_GET(get_robot_id);
// Both named forms do the same lookup and differ only in the length of the word skipped: nine
// characters here, three in get_rid_named.
VTL_BUILTIN_GET(get_robot_id_named);
VTL_BUILTIN_GET(get_rid_named);
VTL_BUILTIN_GET(get_robot_counter);
VTL_BUILTIN_SET(set_robot_counter);

// Board
VTL_BUILTIN_GET(get_board_w);
VTL_BUILTIN_GET(get_board_h);
VTL_BUILTIN_GET(get_board_id);
VTL_BUILTIN_SET(set_board_id);
VTL_BUILTIN_GET(get_board_param);
VTL_BUILTIN_SET(set_board_param);
VTL_BUILTIN_GET(get_board_color);
VTL_BUILTIN_GET(get_board_char);
VTL_BUILTIN_GET(get_overlay_mode);
VTL_BUILTIN_GET(get_overlay_char);
VTL_BUILTIN_GET(get_overlay_color);
VTL_BUILTIN_GET(get_scrolledx);
VTL_BUILTIN_GET(get_scrolledy);
VTL_BUILTIN_GET(get_mboardx);
VTL_BUILTIN_GET(get_mboardy);
VTL_BUILTIN_GET(get_timereset);
VTL_BUILTIN_SET(set_timereset);
VTL_BUILTIN_GET(get_input);
VTL_BUILTIN_SET(set_input);
VTL_BUILTIN_GET(get_inputsize);
VTL_BUILTIN_SET(set_inputsize);

// Game and world settings, time and date
VTL_BUILTIN_GET(get_score);
VTL_BUILTIN_SET(set_score);
VTL_BUILTIN_GET(get_commands);
VTL_BUILTIN_SET(set_commands);
VTL_BUILTIN_GET(get_vtl_speed);
VTL_BUILTIN_SET(set_vtl_speed);
VTL_BUILTIN_SET(set_bimesg);
VTL_BUILTIN_GET(get_date_day);
VTL_BUILTIN_GET(get_date_month);
VTL_BUILTIN_GET(get_date_year);
VTL_BUILTIN_GET(get_time_hours);
VTL_BUILTIN_GET(get_time_minutes);
VTL_BUILTIN_GET(get_time_seconds);

// Arithmetic
VTL_BUILTIN_GET(get_sin);
// The number is a count of circle divisions, and the result is multiplied before truncation: with
// 360 divisions and a multiplier of 10000, 180 reads -10000.
VTL_BUILTIN_GET(get_cos);
VTL_BUILTIN_GET(get_tan);
VTL_BUILTIN_GET(get_asin);
VTL_BUILTIN_GET(get_acos);
// Unlike the other two inverses it passes the divider to atan2, so a divider of 0 still gives an
// answer: a quarter circle for a positive number.
VTL_BUILTIN_GET(get_atan);
VTL_BUILTIN_GET(get_sqrt);
VTL_BUILTIN_GET(get_abs);
VTL_BUILTIN_GET(get_multiplier);
VTL_BUILTIN_SET(set_multiplier);
VTL_BUILTIN_GET(get_divider);
VTL_BUILTIN_SET(set_divider);
VTL_BUILTIN_GET(get_c_divisions);
VTL_BUILTIN_SET(set_c_divisions);
VTL_BUILTIN_GET(get_int2bin);
// The low two bits of the value choose the change: 0 clears the bit, 1 sets it, 2 flips it, 3
// leaves it. With BIT_PLACE 3 and INT 5, writing 1 makes INT 13.
VTL_BUILTIN_SET(set_int2bin);

// Characters, colours and the screen mode
VTL_BUILTIN_GET(get_char_byte);
VTL_BUILTIN_SET(set_char_byte);
VTL_BUILTIN_GET(get_pixel);
VTL_BUILTIN_SET(set_pixel);
VTL_BUILTIN_GET(get_red_value);
VTL_BUILTIN_SET(set_red_value);
VTL_BUILTIN_GET(get_green_value);
VTL_BUILTIN_SET(set_green_value);
VTL_BUILTIN_GET(get_blue_value);
VTL_BUILTIN_SET(set_blue_value);
VTL_BUILTIN_GET(get_svtl_r);
VTL_BUILTIN_SET(set_svtl_r);
VTL_BUILTIN_GET(get_svtl_g);
VTL_BUILTIN_SET(set_svtl_g);
VTL_BUILTIN_GET(get_svtl_b);
VTL_BUILTIN_SET(set_svtl_b);
VTL_BUILTIN_GET(get_svtl_mode);
VTL_BUILTIN_SET(set_svtl_mode);

// Keys and the pointer
VTL_BUILTIN_GET(get_key);
VTL_BUILTIN_SET(set_key);
VTL_BUILTIN_GET(get_key_code);
VTL_BUILTIN_GET(get_key_pressed);
VTL_BUILTIN_GET(get_key_release);
VTL_BUILTIN_GET(get_mousex);
VTL_BUILTIN_SET(set_mousex);
VTL_BUILTIN_GET(get_mousey);
VTL_BUILTIN_SET(set_mousey);
VTL_BUILTIN_GET(get_mousepx);
VTL_BUILTIN_SET(set_mousepx);
VTL_BUILTIN_GET(get_mousepy);
VTL_BUILTIN_SET(set_mousepy);
VTL_BUILTIN_GET(get_buttons);

// Sprites
VTL_BUILTIN_GET(get_spr_x);
VTL_BUILTIN_SET(set_spr_x);
VTL_BUILTIN_GET(get_spr_y);
VTL_BUILTIN_SET(set_spr_y);
VTL_BUILTIN_GET(get_spr_refx);
VTL_BUILTIN_SET(set_spr_refx);
VTL_BUILTIN_GET(get_spr_refy);
VTL_BUILTIN_SET(set_spr_refy);
VTL_BUILTIN_GET(get_spr_width);
VTL_BUILTIN_SET(set_spr_width);
VTL_BUILTIN_GET(get_spr_height);
VTL_BUILTIN_SET(set_spr_height);
VTL_BUILTIN_GET(get_spr_cx);
VTL_BUILTIN_SET(set_spr_cx);
VTL_BUILTIN_GET(get_spr_cy);
VTL_BUILTIN_SET(set_spr_cy);
VTL_BUILTIN_GET(get_spr_cwidth);
VTL_BUILTIN_SET(set_spr_cwidth);
VTL_BUILTIN_GET(get_spr_cheight);
VTL_BUILTIN_SET(set_spr_cheight);
VTL_BUILTIN_SET(set_spr_off);
VTL_BUILTIN_SET(set_spr_overlaid);
VTL_BUILTIN_SET(set_spr_static);
VTL_BUILTIN_SET(set_spr_vlayer);
VTL_BUILTIN_SET(set_spr_ccheck);
VTL_BUILTIN_SET(set_spr_clist);
VTL_BUILTIN_SET(set_spr_swap);
VTL_BUILTIN_SET(set_spr_setview);
VTL_BUILTIN_GET(get_spr_num);
VTL_BUILTIN_SET(set_spr_num);
VTL_BUILTIN_SET(set_spr_yorder);
VTL_BUILTIN_GET(get_spr_collisions);
VTL_BUILTIN_GET(get_spr_clist_entry);

// Virtual layer and music
VTL_BUILTIN_GET(get_vch);
VTL_BUILTIN_SET(set_vch);
VTL_BUILTIN_GET(get_vco);
VTL_BUILTIN_SET(set_vco);
VTL_BUILTIN_GET(get_vlayer_size);
VTL_BUILTIN_SET(set_vlayer_size);
VTL_BUILTIN_GET(get_vlayer_width);
VTL_BUILTIN_SET(set_vlayer_width);
VTL_BUILTIN_GET(get_vlayer_height);
VTL_BUILTIN_SET(set_vlayer_height);
VTL_BUILTIN_GET(get_mod_order);
VTL_BUILTIN_SET(set_mod_order);
VTL_BUILTIN_GET(get_mod_position);
VTL_BUILTIN_SET(set_mod_position);
VTL_BUILTIN_GET(get_mod_frequency);
VTL_BUILTIN_SET(set_mod_frequency);

// Files and the operations an assignment requests
VTL_BUILTIN_GET(get_fread);
// Takes four bytes from the file when the world's version is above 0x251 and two otherwise, low
// byte first, so 2C 01 reads as 300 in the short form.
VTL_BUILTIN_GET(get_fread_counter);
VTL_BUILTIN_GET(get_fread_pos);
VTL_BUILTIN_SET(set_fread_pos);
VTL_BUILTIN_SET(set_fwrite);
VTL_BUILTIN_SET(set_fwrite_counter);
VTL_BUILTIN_GET(get_fwrite_pos);
VTL_BUILTIN_SET(set_fwrite_pos);
// From here to get_save_bc the read itself is the request: it leaves a code in the world's
// pending_action, which holds one at a time, so a second request replaces a first that is still
// waiting.
VTL_BUILTIN_GET(get_fread_open);
VTL_BUILTIN_GET(get_fwrite_open);
VTL_BUILTIN_GET(get_fwrite_append);
VTL_BUILTIN_GET(get_fwrite_modify);
VTL_BUILTIN_GET(get_svtl_palette);
VTL_BUILTIN_GET(get_load_game);
VTL_BUILTIN_GET(get_save_game);
VTL_BUILTIN_GET(get_save_world);
// The number is looked for at position 10 of the name. With none written there the result is -1,
// which keeps a missing number apart from 0.
VTL_BUILTIN_GET(get_load_robot);
VTL_BUILTIN_GET(get_save_robot);
VTL_BUILTIN_GET(get_load_bc);
VTL_BUILTIN_GET(get_save_bc);

// Strings
VTL_BUILTIN_GET(get_string);
VTL_BUILTIN_SET(set_string);

#undef VTL_BUILTIN_GET
#undef VTL_BUILTIN_SET

} // namespace vtl
