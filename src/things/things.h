// The fixed catalogue of thing ids: names, robot-language words and the
// property bits every part of the engine tests instead of lists of ids.
#pragma once

#include <array>
#include <cstdint>

namespace vtl {

enum thing_id : uint8_t {
    thing_space = 0,
    thing_normal = 1,
    thing_solid = 2,
    thing_tree = 3,
    thing_line = 4,
    thing_custom_block = 5,
    thing_breakaway = 6,
    thing_custom_break = 7,
    thing_boulder = 8,
    thing_crate = 9,
    thing_custom_push = 10,
    thing_box = 11,
    thing_custom_box = 12,
    thing_fake = 13,
    thing_carpet = 14,
    thing_floor = 15,
    thing_tiles = 16,
    thing_custom_floor = 17,
    thing_web = 18,
    thing_thick_web = 19,
    thing_still_water = 20,
    thing_n_water = 21,
    thing_s_water = 22,
    thing_e_water = 23,
    thing_w_water = 24,
    thing_ice = 25,
    thing_lava = 26,
    thing_chest = 27,
    thing_gem = 28,
    thing_magic_gem = 29,
    thing_health = 30,
    thing_ring = 31,
    thing_potion = 32,
    thing_energizer = 33,
    thing_goop = 34,
    thing_ammo = 35,
    thing_bomb = 36,
    thing_lit_bomb = 37,
    thing_explosion = 38,
    thing_key = 39,
    thing_lock = 40,
    thing_door = 41,
    thing_open_door = 42,
    thing_stairs = 43,
    thing_cave = 44,
    thing_cw_rotate = 45,
    thing_ccw_rotate = 46,
    thing_gate = 47,
    thing_open_gate = 48,
    thing_transport = 49,
    thing_coin = 50,
    thing_n_moving_wall = 51,
    thing_s_moving_wall = 52,
    thing_e_moving_wall = 53,
    thing_w_moving_wall = 54,
    thing_pouch = 55,
    thing_pusher = 56,
    thing_slider_ns = 57,
    thing_slider_ew = 58,
    thing_lazer = 59,
    thing_lazer_gun = 60,
    thing_bullet = 61,
    thing_missile = 62,
    thing_fire = 63,
    thing_forest = 65,
    thing_life = 66,
    thing_whirlpool = 67,
    thing_whirlpool2 = 68,
    thing_whirlpool3 = 69,
    thing_whirlpool4 = 70,
    thing_invis_wall = 71,
    thing_ricochet_panel = 72,
    thing_ricochet = 73,
    thing_mine = 74,
    thing_spike = 75,
    thing_custom_hurt = 76,
    thing_text = 77,
    thing_shooting_fire = 78,
    thing_seeker = 79,
    thing_snake = 80,
    thing_eye = 81,
    thing_thief = 82,
    thing_slimeblob = 83,
    thing_runner = 84,
    thing_ghost = 85,
    thing_dragon = 86,
    thing_fish = 87,
    thing_shark = 88,
    thing_spider = 89,
    thing_goblin = 90,
    thing_spitting_tiger = 91,
    thing_bullet_gun = 92,
    thing_spinning_gun = 93,
    thing_bear = 94,
    thing_bear_cub = 95,
    thing_missile_gun = 97,
    thing_sprite = 98,
    thing_sprite_colliding = 99,
    thing_image_file = 100,
    thing_sensor = 122,
    thing_pushable_robot = 123,
    thing_robot = 124,
    thing_sign = 125,
    thing_scroll = 126,
    thing_player = 127,
};

// Property bits of a thing; no file stores them.
enum thing_prop : uint32_t {
    prop_slides_ns = 0x0001,
    prop_slides_ew = 0x0002,
    prop_touchable = 0x0004,
    prop_active = 0x0008,
    prop_harmful = 0x0010,
    prop_floor = 0x0020,
    prop_passage = 0x0040, // also marks a parameter that holds a board number
    prop_detonates = 0x0080,
    prop_blast_breaks = 0x0100,
    prop_shot_breaks = 0x0200,
    prop_hostile = 0x0400,
    prop_acts_on_occupant = 0x0800,
    prop_shot_reacts = 0x1000,
    prop_push_any_way = 0x2000,
    prop_bit14 = 0x4000, // set on a few ids; nothing reads it
    prop_sensor_floor = 0x8000,
};

struct thing_info {
    const char *name;  // display name
    const char *word;  // robot-language word, null where there is none
    uint32_t props;
};

const thing_info &thing_catalogue(int id); // id is taken modulo 128
// The property bits of every id, read on every cell the board scans visit.
extern const std::array<uint32_t, 128> thing_prop_table;
inline uint32_t thing_props(int id) { return thing_prop_table[id & 127]; }
const char *thing_name(int id);
const char *thing_word(int id); // null for ids without a word
// The colour a thing gets when a world source gives it none (0..255).
int thing_default_color(int id);
inline bool thing_has(int id, uint32_t prop) { return (thing_props(id) & prop) != 0; }
// The id whose display name or robot word matches, letter case ignored;
// -1 when none does.
int thing_by_name(const char *name);

} // namespace vtl
