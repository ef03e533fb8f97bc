// The appearance, damage and colour tables a newly authored world starts
// with. The character numbers follow the usual layout of 8 x 14 text fonts
// (box drawing at 179..218, arrows at 16..31); they are our own choices.
#include <cstring>

#include "things/things.h"
#include "world/world_text.h"

namespace vtl {

namespace {

// Fills two caller-supplied buffers with defaults: a 455-byte block of characters, colours and
// damage, and a 48-byte palette. The block is built in layers, from blanket fills through sparse
// lists keyed by thing id to runs copied to fixed offsets. Its parts follow one another as
// thing_chars (0..322), missile_hue (323), bullet_hues (324..326) and thing_damage (327..454) do
// in the world record. Offsets are written out as plain numbers, so a change in the length of one
// part means moving everything after it.
struct id_value {
    uint8_t id;
    uint8_t value;
};

// Base characters; ids not listed draw as a blank (32), and ids whose
// character depends on the cell are derived (0).
constexpr id_value base_chars[] = {
    {thing_normal, 178},        {thing_solid, 219},         {thing_tree, 6},
    {thing_line, 0},            {thing_custom_block, 255},  {thing_breakaway, 177},
    {thing_custom_break, 255},  {thing_boulder, 233},       {thing_crate, 254},
    {thing_custom_push, 255},   {thing_box, 254},           {thing_custom_box, 255},
    {thing_fake, 178},          {thing_carpet, 177},        {thing_floor, 176},
    {thing_tiles, 254},         {thing_custom_floor, 255},  {thing_web, 0},
    {thing_thick_web, 0},       {thing_still_water, 176},   {thing_n_water, 24},
    {thing_s_water, 25},        {thing_e_water, 26},        {thing_w_water, 27},
    {thing_ice, 0},             {thing_lava, 0},            {thing_chest, 160},
    {thing_gem, 4},             {thing_magic_gem, 4},       {thing_health, 3},
    {thing_ring, 9},            {thing_potion, 150},        {thing_energizer, 127},
    {thing_goop, 176},          {thing_ammo, 0},            {thing_bomb, 11},
    {thing_lit_bomb, 0},        {thing_explosion, 177},     {thing_key, 12},
    {thing_lock, 10},           {thing_door, 0},            {thing_open_door, 0},
    {thing_stairs, 240},        {thing_cave, 239},          {thing_cw_rotate, 0},
    {thing_ccw_rotate, 0},      {thing_gate, 22},           {thing_open_gate, 95},
    {thing_transport, 0},       {thing_coin, 7},            {thing_n_moving_wall, 178},
    {thing_s_moving_wall, 178}, {thing_e_moving_wall, 178}, {thing_w_moving_wall, 178},
    {thing_pouch, 229},         {thing_pusher, 0},          {thing_slider_ns, 18},
    {thing_slider_ew, 29},      {thing_lazer, 0},           {thing_lazer_gun, 206},
    {thing_bullet, 0},          {thing_missile, 0},         {thing_fire, 0},
    {thing_forest, 178},        {thing_life, 0},            {thing_whirlpool, 15},
    {thing_whirlpool2, 15},     {thing_whirlpool3, 15},     {thing_whirlpool4, 15},
    {thing_ricochet_panel, 0},  {thing_ricochet, 42},       {thing_mine, 0},
    {thing_spike, 0},           {thing_custom_hurt, 255},   {thing_text, 255},
    {thing_shooting_fire, 0},   {thing_seeker, 0},          {thing_snake, 235},
    {thing_eye, 236},           {thing_thief, 5},           {thing_slimeblob, 42},
    {thing_runner, 2},          {thing_ghost, 234},         {thing_dragon, 21},
    {thing_fish, 224},          {thing_shark, 94},          {thing_spider, 15},
    {thing_goblin, 5},          {thing_spitting_tiger, 227}, {thing_bullet_gun, 0},
    {thing_spinning_gun, 0},    {thing_bear, 153},          {thing_bear_cub, 148},
    {thing_missile_gun, 0},     {thing_sensor, 0},          {thing_pushable_robot, 0},
    {thing_robot, 0},           {thing_sign, 226},          {thing_scroll, 232},
    {thing_player, 0},
};

// Single and double box-drawing characters by neighbour mask (N 1, S 2,
// E 4, W 8).
constexpr uint8_t single_lines[16] = {249, 179, 179, 179, 196, 192, 218, 195,
                                      196, 217, 191, 180, 196, 193, 194, 197};
// Indexed by the same mask as single_lines, so the two tables must keep the same order. Neighbours
// to the south and east give 2 + 4 = 6, which picks 201 here and 218 there.
constexpr uint8_t double_lines[16] = {249, 186, 186, 186, 205, 200, 201, 204,
                                      205, 188, 187, 185, 205, 202, 203, 206};

struct range_values {
    // Absolute offset in the 455-byte block, not a thing id.
    int first;
    uint8_t values[32];
    // How many of the 32 values are in use. The rest are zero and must not be copied, or they
    // would overwrite the ranges that follow: ice has 4 values for 160..163, and lava starts at
    // 164.
    int count;
};

// The ranges join without overlap from 160 to 197 and from 230 to 326; the hole at 198..229 is
// filled by a loop in default_appearance. A longer run would spill into its neighbour, so first
// and count have to change together.
constexpr range_values derived[] = {
    {160, {176, 177, 178, 177}, 4},                   // ice
    {164, {176, 177, 178}, 3},                        // lava
    {167, {164, 165}, 2},                             // ammo
    {169, {48, 49, 50, 51, 52, 53, 54}, 7},           // lit bomb countdown
    {176, {9, 10, 11, 12, 13, 14, 15, 8}, 8},         // energizer colours
    {184, {12, 14, 6, 4}, 4},                         // explosion colours
    {188, {196, 179}, 2},                             // door
    {190, {47, 196, 92, 179}, 4},                     // clockwise rotator
    {194, {47, 179, 92, 196}, 4},                     // anticlockwise rotator
    {230, {24, 30, 24, 30, 25, 31, 25, 31, 26, 16, 26, 16, 27, 17, 27, 17, 15, 42, 15, 42}, 20},
    {250, {30, 31, 16, 17}, 4},                       // pusher, missile, spike, missile gun
    {254, {24, 25, 26, 27}, 4},                       // bullet guns
    {258, {179, 179, 179, 179, 196, 196, 196, 196}, 8}, // lazer beams
    {266, {177, 178, 177, 176, 178, 177}, 6},         // fire characters
    {272, {12, 14, 12, 4, 14, 6}, 6},                 // fire colours
    {278, {155, 156, 157, 156}, 4},                   // life characters
    {282, {11, 12, 13, 14}, 4},                       // life colours
    {286, {47, 92}, 2},                               // ricochet panel
    {288, {143, 15}, 2},                              // mine
    {290, {15, 42}, 2},                               // shooting fire characters
    {292, {12, 14}, 2},                               // shooting fire colours
    {294, {47, 45, 92, 124}, 4},                      // seeker characters
    {298, {10, 11, 12, 13}, 4},                       // seeker colours
    {302, {0x1F, 0x1B, 0x19, 0x17}, 4},               // whirlpool colours
    {306, {186, 186, 205, 205, 24, 25, 26, 27, 249, 249, 249, 249}, 12}, // bullets
    {318, {2, 2, 2, 2}, 4},                           // player by facing
    {322, {0x1B}, 1},                                 // player colour
    {323, {8}, 1},                                    // missile hue
    {324, {15, 15, 15}, 3},                           // bullet hues
};

// Ids not listed do 0 damage, which they get from the initial zero fill in default_appearance.
constexpr id_value damage[] = {
    {thing_lava, 10},   {thing_explosion, 10},     {thing_lazer, 10},  {thing_bullet, 10},
    {thing_missile, 10}, {thing_fire, 10},         {thing_mine, 10},   {thing_spike, 5},
    {thing_custom_hurt, 10}, {thing_shooting_fire, 10}, {thing_seeker, 10}, {thing_snake, 10},
    {thing_runner, 10}, {thing_ghost, 10},         {thing_dragon, 10}, {thing_fish, 10},
    {thing_shark, 10},  {thing_spider, 10},        {thing_goblin, 10}, {thing_spitting_tiger, 10},
    {thing_bear, 10},   {thing_bear_cub, 10},      {thing_slimeblob, 10},
};

} // namespace

// The 455 in the parameter is not enforced by the language; the caller must really provide that
// many bytes.
void default_appearance(uint8_t out[455]) {
    std::memset(out, 0, 455);
    // Has to come before base_chars is applied. An id listed there with 0 ends up as 0, while an
    // id left out keeps 32, so removing a zero entry changes the result.
    for (int i = 0; i < 128; i++) out[i] = 32;
    for (const id_value &e : base_chars) out[e.id] = e.value;
    // Each table takes 16 bytes, indexed by mask: mask 6 lands at 134 for single lines and at 150
    // for double ones.
    for (int m = 0; m < 16; m++) {
        out[128 + m] = single_lines[m];
        out[144 + m] = double_lines[m];
    }
    // Even steps get 196 and odd ones 179, so 198 holds 196, 199 holds 179, and the last byte,
    // 229, holds 179.
    for (int i = 0; i < 32; i++) out[198 + i] = (i & 1) ? 179 : 196;
    // The door entry {188, {196, 179}, 2} sets out[188] = 196 and out[189] = 179.
    for (const range_values &r : derived)
        for (int i = 0; i < r.count; i++) out[r.first + i] = r.values[i];
    // The 128 damage bytes start at 327 and are indexed by thing id, so the highest id, 127, uses
    // the final byte, 454.
    for (const id_value &e : damage) out[327 + e.id] = e.value;
}

void default_palette(uint8_t out[world_palette_bytes]) {
    // Three components per colour, so colour n starts at byte 3n: colour 6 is bytes 18..20,
    // holding 42, 21, 0. Colours 8..15 are colours 0..7 with 21 added to each component, except
    // colour 14, whose middle component is 63 rather than 42. No value exceeds 63, the limit for
    // palette components in world_graphics.
    static constexpr uint8_t colours[world_palette_bytes] = {
        0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42, 0,  42, 42, 21, 0,  42, 42, 42,
        21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63};
    std::memcpy(out, colours, world_palette_bytes);
}

} // namespace vtl
