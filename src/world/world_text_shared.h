// What the printer and the reader of world sources share: the legend key
// characters, the tables of numeric settings, the defaults a source may
// leave out, and small file helpers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/world.h"
#include "world/world_text.h"

namespace vtl {

// Characters a legend key may use: printable, no space, no comment mark, no
// quote.
inline bool key_char(int c) { return c > 32 && c < 127 && c != '#' && c != '"'; }

inline constexpr char key_alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
inline constexpr int key_alphabet_size = sizeof key_alphabet - 1;
static_assert(key_alphabet_size == 92, "every key character once");

struct int_field {
    const char *name;
    int32_t board::*field;
    int min, max;
};

// Board settings in file order; each is one line "name value".
inline constexpr int_field board_fields[] = {
    {"view_x", &board::view_x, 0, 255},
    {"view_y", &board::view_y, 0, 255},
    {"view_width", &board::view_width, 0, 255},
    {"view_height", &board::view_height, 0, 255},
    {"shooting_allowed", &board::shooting_allowed, 0, 255},
    {"bombing_allowed", &board::bombing_allowed, 0, 255},
    {"fire_burns_brown", &board::fire_burns_brown, 0, 255},
    {"fire_burns_space", &board::fire_burns_space, 0, 255},
    {"fire_burns_fakes", &board::fire_burns_fakes, 0, 255},
    {"fire_burns_trees", &board::fire_burns_trees, 0, 255},
    {"explosion_leaves", &board::explosion_leaves, 0, 255},
    {"saving_rule", &board::saving_rule, 0, 255},
    {"forest_turns_to", &board::forest_turns_to, 0, 255},
    {"bombs_collectable", &board::bombs_collectable, 0, 255},
    {"fire_burns_forever", &board::fire_burns_forever, 0, 255},
    {"restart_when_hurt", &board::restart_when_hurt, 0, 255},
    {"board_time_limit", &board::board_time_limit, 0, 65535},
    {"last_key_pressed", &board::last_key_pressed, 0, 255},
    {"input_number", &board::input_number, 0, 65535},
    {"input_length", &board::input_length, 0, 255},
    {"player_dirs", &board::player_dirs, 0, 255},
    {"message_timer", &board::message_timer, 0, 255},
    {"lazer_wall_start", &board::lazer_wall_start, 0, 255},
    {"message_row", &board::message_row, 0, 255},
    {"message_column", &board::message_column, -128, 127},
    {"view_scroll_x", &board::view_scroll_x, -32768, 32767},
    {"view_scroll_y", &board::view_scroll_y, -32768, 32767},
    {"view_lock_x", &board::view_lock_x, -32768, 32767},
    {"view_lock_y", &board::view_lock_y, -32768, 32767},
    {"no_move_ns", &board::no_move_ns, 0, 255},
    {"no_move_ew", &board::no_move_ew, 0, 255},
    {"no_attack", &board::no_attack, 0, 255},
    {"mod_volume", &board::mod_volume, 0, 255},
    {"mod_volume_step", &board::mod_volume_step, 0, 255},
    {"mod_volume_target", &board::mod_volume_target, 0, 255},
};
static_assert(sizeof board_fields / sizeof board_fields[0] == 35, "every numeric board setting");

struct world_field {
    const char *name;
    int32_t world::*field;
    int min, max;
};

inline constexpr world_field world_fields[] = {
    {"border_color", &world::border_color, 0, 255},
    {"start_board", &world::start_board, 0, 255},
    {"game_over_board", &world::game_over_board, 0, 255},
    {"respawn_board", &world::respawn_board, 0, 255},
    {"game_over_x", &world::game_over_x, 0, 65535},
    {"game_over_y", &world::game_over_y, 0, 65535},
    {"game_over_sound", &world::game_over_sound, 0, 255},
    {"respawn_x", &world::respawn_x, 0, 65535},
    {"respawn_y", &world::respawn_y, 0, 65535},
    {"initial_lives", &world::initial_lives, 0, 65535},
    {"max_lives", &world::max_lives, 0, 65535},
    {"initial_health", &world::initial_health, 0, 65535},
    {"max_health", &world::max_health, 0, 65535},
    {"enemies_hurt_enemies", &world::enemies_hurt_enemies, 0, 255},
    {"clear_messages_on_exit", &world::clear_messages_on_exit, 0, 255},
    {"swap_only", &world::swap_only, 0, 255},
};
static_assert(sizeof world_fields / sizeof world_fields[0] == 16, "every numeric world setting");

using cell6 = std::array<uint8_t, 6>; // top id, colour, parameter, then the under layer
using cell2 = std::array<uint8_t, 2>; // overlay character and colour

// What a source that leaves the settings out gets; the printer leaves out
// what equals these.
void world_setting_defaults(world &w);
// The settings of a board of the size it already has.
void board_setting_defaults(board &b);

// A thing's name as sources write it, or its id when it has no thing.
std::string thing_token(int id);
// Reads a whole regular file; false, with the cause in `why` when given,
// when it cannot be read or holds more than `limit` bytes (a device, a pipe
// or a runaway file is not taken for a source).
constexpr size_t source_file_limit = size_t{64} << 20;
bool load_file(const std::string &path, std::vector<uint8_t> &data, size_t limit = source_file_limit,
               std::string *why = nullptr);
bool load_default_charset(const text_options &options, uint8_t *out);

} // namespace vtl
