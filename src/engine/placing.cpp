// Placing a thing on a cell of the active board and moving the player onto
// one, for the engine and for robot commands alike. A cell that loses its
// robot, scroll or sensor loses the record with it.
#include "engine/placing.h"

#include <array>

#include "bytecode/codes.h"
#include "engine/board_cells.h"
#include "engine/robot_hooks.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/robot_names.h"
#include "world/world.h"

namespace vtl {

namespace {

struct default_entry {
    uint8_t id, param;
};
constexpr default_entry default_list[] = {
    {thing_health, 10},      {thing_ammo, 5},         {thing_lit_bomb, 128},
    {thing_explosion, 32},   {thing_pouch, 17},       {thing_bullet, 4},
    {thing_mine, 48},        {thing_seeker, 127},     {thing_snake, 32},
    {thing_eye, 26},         {thing_thief, 2},        {thing_slimeblob, 1},
    {thing_ghost, 2},        {thing_dragon, 65},      {thing_fish, 2},
    {thing_shark, 66},       {thing_spider, 2},       {thing_goblin, 129},
    {thing_spitting_tiger, 34}, {thing_bullet_gun, 66}, {thing_spinning_gun, 66},
    {thing_bear, 12},        {thing_bear_cub, 10},    {thing_missile_gun, 194},
};

constexpr std::array<uint8_t, thing_total> make_defaults() {
    std::array<uint8_t, thing_total> t{};
    for (const default_entry &e : default_list) t[e.id] = e.param;
    return t;
}
constexpr std::array<uint8_t, thing_total> default_params = make_defaults();
static_assert(default_params.size() == 128 && default_params[thing_missile_gun] == 194);

bool is_scroll(int id) { return id == thing_scroll || id == thing_sign; }

// Frees the robot, scroll or sensor record a top-layer cell names. A
// damaged cell naming robot 0 names no record of the board: slot 0 is the
// world's global robot, which no cell may clear.
void delete_record(board &b, int id, int param) {
    if (is_robot_id(id)) {
        if (param > 0) robot_clear(b, param);
    } else if (is_scroll(id))
        scroll_delete(b, param);
    else if (id == thing_sensor)
        sensor_delete(b, param);
}

} // namespace

int color_combine(int code, int old_color) {
    if (code == color_keep_both) return old_color & 0xFF;
    if (code >= color_keep_foreground && code < color_keep_both)
        return (old_color & 0x0F) | ((code - color_keep_foreground) << 4);
    if (code >= color_keep_background && code < color_keep_foreground)
        return (old_color & 0xF0) | (code - color_keep_background);
    return code & 0xFF;
}

int default_param(int id) { return id >= 0 && id < thing_total ? default_params[id] : 0; }

int placed_param(int id, int param) { return param == param_any ? default_param(id) : param & 0xFF; }

int put_at(world &w, int id, int color, int param, int x, int y) {
    board *b = w.active_board;
    if (!b || !on_board(*b, x, y) || id < 0 || id >= thing_total) return 0;
    int at = cell_offset(*b, x, y);
    int old_id = b->id_plane[at];
    if (old_id == thing_player) return 0;
    int old_param = b->param_plane[at];
    if (param == param_any) {
        bool both_show_param = w.thing_chars[old_id] == 255 && w.thing_chars[id] == 255;
        param = both_show_param ? old_param : default_param(id);
    }
    int new_color = color_combine(color, b->color_plane[at]);
    delete_record(*b, old_id, old_param);
    place_thing_at(w, at, id, new_color, param & 0xFF);
    return 1;
}

int player_to(world &w, int x, int y) {
    board *b = w.active_board;
    if (!b || !on_board(*b, x, y)) return 0;
    if (x == w.player_x && y == w.player_y) return 0;
    int at = cell_offset(*b, x, y);
    int id = b->id_plane[at], param = b->param_plane[at];
    if (id == thing_sensor)
        robot_calls().sensor_notify_on(w, param);
    else
        delete_record(*b, id, param);
    // The recorded position may be stale; only a player there is lifted.
    if (on_board(*b, w.player_x, w.player_y) &&
        b->id_plane[cell_offset(*b, w.player_x, w.player_y)] == thing_player)
        remove_top(w, w.player_x, w.player_y);
    place_thing(w, x, y, thing_player, 0, 0);
    w.player_x = x;
    w.player_y = y;
    return 1;
}

} // namespace vtl
