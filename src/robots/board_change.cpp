// The robot commands that sweep the whole board: changing every matching
// cell into another thing, dropping an avalanche, moving every matching
// thing one cell.
#include "bytecode/codes.h"
#include "engine/movement.h"
#include "platform/random.h"
#include "robots/board_ops.h"
#include "robots/messages.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/robot_names.h"
#include "world/world.h"

namespace vtl {

namespace {

bool is_robot(int id) { return id == thing_robot || id == thing_pushable_robot; }
bool is_scroll(int id) { return id == thing_scroll || id == thing_sign; }

// A change searches Whirlpool2 as Whirlpool and a Door as an OpenDoor.
int change_class(int id) {
    if (id == thing_whirlpool2) return thing_whirlpool;
    if (id == thing_open_door) return thing_door;
    return id;
}

bool change_refused(int t1, int t2) {
    if (t2 < 0 || t2 >= thing_total) return true; // no such thing can stand on a board
    if (t1 == thing_player || t2 == thing_player) return true;
    if (t2 == thing_sensor && t1 != thing_sensor) return true;
    if (is_robot(t2) && !is_robot(t1)) return true;
    if (is_scroll(t2) && !is_scroll(t1)) return true;
    return false;
}

// Things whose parameter is a running state that a changed cell starts over.
bool param_restarts(int id) {
    switch (id) {
    case thing_energizer: case thing_ice: case thing_lava: case thing_cw_rotate:
    case thing_ccw_rotate: case thing_life: case thing_fire:
        return true;
    default:
        return false;
    }
}

void change_cell(world &w, board &b, int at, int c2, int t2, int p2) {
    int old_id = b.id_plane[at], old_color = b.color_plane[at], old_param = b.param_plane[at];
    b.color_plane[at] = static_cast<uint8_t>(color_combine(c2, old_color));
    b.id_plane[at] = static_cast<uint8_t>(t2);
    // A damaged cell naming robot 0 names no record: slot 0 is the world's
    // global robot, which no cell may clear.
    if (is_robot(old_id) && !is_robot(t2)) {
        if (old_param > 0) robot_clear(b, old_param);
    }
    else if (is_scroll(old_id) && !is_scroll(t2))
        scroll_delete(b, old_param);
    else if (old_id == thing_sensor && t2 != thing_sensor)
        sensor_delete(b, old_param);
    if (t2 != thing_space) {
        // A robot, scroll or sensor cell keeps the number of its record.
        if (t2 >= thing_sensor || p2 == param_any) return;
        b.param_plane[at] = static_cast<uint8_t>(t2 == thing_explosion ? (p2 & 0xF3) : p2);
        return;
    }
    remove_top_at(w, at);
    if (b.id_plane[at] == thing_space) b.color_plane[at] = static_cast<uint8_t>(color_combine(c2, old_color));
}

} // namespace

void board_change(world &w, int c1, int t1, int p1, int c2, int t2, int p2) {
    board *b = w.active_board;
    if (!b || change_refused(t1, t2)) return;
    if (param_restarts(t2)) p2 = 0;
    if (p2 != param_any) p2 &= 0xFF;
    color_selector s = color_select(c1);
    int want = change_class(t1);
    int area = b->width * b->height;
    for (int at = 0; at < area; at++) {
        int id = b->id_plane[at], color = b->color_plane[at];
        if (change_class(id) != want) continue;
        if (s.fg != 16 && (color & 15) != s.fg) continue;
        if (s.bg != 16 && (color >> 4) != s.bg) continue;
        if (p1 != param_any && b->param_plane[at] != p1) continue;
        change_cell(w, *b, at, c2, t2, p2);
    }
}

void avalanche(world &w) {
    board *b = w.active_board;
    if (!b) return;
    int area = b->width * b->height;
    for (int at = 0; at < area; at++) {
        int id = b->id_plane[at];
        if (!thing_has(id, prop_floor) || thing_has(id, prop_passage)) continue;
        if (random_below(18) == 0) place_thing_at(w, at, thing_boulder, 7, 0);
    }
}

void move_all(world &w, int id, int color, int param, int d) {
    board *b = w.active_board;
    if (!b || d < 0 || d > 3) return;
    color_selector s = color_select(color);
    const int flags = move_push | move_transport | move_lava | move_fire | move_water;
    // Moving toward the scan's start means a moved thing lands on a cell
    // already visited, so none moves twice.
    bool forward = d == dir_north || d == dir_west;
    int area = b->width * b->height;
    for (int i = 0; i < area; i++) {
        int at = forward ? i : area - 1 - i;
        int cell = b->id_plane[at], c = b->color_plane[at];
        if (cell != id) continue;
        if ((s.fg != 16 && (c & 15) != s.fg) || (s.bg != 16 && (c >> 4) != s.bg)) continue;
        if (param != param_any && b->param_plane[at] != param) continue;
        move_thing(w, at % b->width, at / b->width, d, flags);
    }
}

} // namespace vtl
