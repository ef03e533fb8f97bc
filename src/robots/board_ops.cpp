// Placing things beside a robot, testing cells for robot commands, copying
// cells with their records. Every write goes through the cell operations.
#include "robots/board_ops.h"

#include "bytecode/codes.h"
#include "engine/movement.h"
#include "world/board_slots.h"
#include "robots/robot_copy.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/world.h"

namespace vtl {

namespace {

bool on_board(const board &b, int x, int y) {
    return x >= 0 && y >= 0 && x < b.width && y < b.height;
}
int offset_of(const board &b, int x, int y) { return x + y * b.width; }

bool is_robot(int id) { return id == thing_robot || id == thing_pushable_robot; }
bool is_scroll(int id) { return id == thing_scroll || id == thing_sign; }

bool matches_parts(int id, int color, int param, int want_id, color_selector s, int want_param) {
    return id == want_id && (s.fg == 16 || (color & 15) == s.fg) &&
           (s.bg == 16 || (color >> 4) == s.bg) && (want_param == param_any || want_param == param);
}

// The direction a robot command means, as the robot sees it from (x, y).
int resolve_for(world &w, int d, int x, int y, const robot &r, const int blocked[4]) {
    return resolve_dir(w, d, x, y, r.walk_direction, blocked);
}


} // namespace

// A copy of the record the source cell names, in a new slot; -1 when the
// table is full or there is nothing to copy.
int copy_record(board &b, int id, int param, int x2, int y2) {
    if (is_robot(id)) {
        if (param < 1 || param >= static_cast<int>(b.robots.size()) || !b.robots[param]) return -1;
        return robot_duplicate(b, *b.robots[param], x2, y2);
    }
    if (is_scroll(id)) {
        if (param < 1 || param >= static_cast<int>(b.scrolls.size()) || !b.scrolls[param]) return -1;
        int n = scroll_new_slot(b);
        if (n > 0) b.scrolls[n] = new scroll(*b.scrolls[param]);
        return n;
    }
    if (param < 1 || param >= static_cast<int>(b.sensors.size()) || !b.sensors[param]) return -1;
    int n = sensor_new_slot(b);
    if (n > 0) b.sensors[n] = new sensor(*b.sensors[param]);
    return n;
}

color_selector color_select(int code) {
    if (code == color_keep_both) return {16, 16};
    if (code >= color_keep_foreground && code < color_keep_both) return {16, code - color_keep_foreground};
    if (code >= color_keep_background && code < color_keep_foreground)
        return {code - color_keep_background, 16};
    return {code & 15, (code >> 4) & 15};
}

int put_dir(world &w, int id, int color, int param, int x, int y, int d, const robot &r,
            const int blocked[4]) {
    board *b = w.active_board;
    if (!b || !on_board(*b, x, y) || id < 0 || id >= thing_total) return 0;
    int dir = resolve_for(w, d, x, y, r, blocked);
    if (dir == rdir_beneath) {
        int at = offset_of(*b, x, y);
        b->under_color_plane[at] = static_cast<uint8_t>(color_combine(color, b->under_color_plane[at]));
        if (b->under_id_plane[at] == thing_sensor) sensor_delete(*b, b->under_param_plane[at]);
        b->under_id_plane[at] = static_cast<uint8_t>(id);
        if (param != param_any) b->under_param_plane[at] = static_cast<uint8_t>(param);
        return 1;
    }
    if (dir < 1 || dir > 4) return 0;
    int nx, ny;
    if (step_dir(*b, x, y, dir - 1, nx, ny) != 0) return 0;
    return put_at(w, id, color, param, nx, ny);
}

int cell_matches(const board &b, int id, int fg, int bg, int param, int offset) {
    int cell = b.id_plane[offset];
    if (cell == thing_whirlpool2 && id == thing_whirlpool) cell = thing_whirlpool;
    return matches_parts(cell, b.color_plane[offset], b.param_plane[offset], id, {fg, bg}, param);
}

int dir_matches(world &w, int id, int color, int param, int x, int y, int d, const robot &r,
                const int blocked[4]) {
    board *b = w.active_board;
    if (!b || !on_board(*b, x, y)) return 0;
    color_selector s = color_select(color);
    int dir = resolve_for(w, d, x, y, r, blocked);
    int at = offset_of(*b, x, y);
    if (dir == rdir_beneath)
        return matches_parts(b->under_id_plane[at], b->under_color_plane[at], b->under_param_plane[at], id,
                             s, param);
    // Any other direction that is not one of the four tests the robot's own
    // cell: a step without a direction stays where it is.
    int nx = x, ny = y;
    if (dir >= 1 && dir <= 4 && step_dir(*b, x, y, dir - 1, nx, ny) != 0) return 0;
    return cell_matches(*b, id, s.fg, s.bg, param, offset_of(*b, nx, ny));
}

void copy_cell(world &w, int x1, int y1, int x2, int y2) {
    board *b = w.active_board;
    if (!b || !on_board(*b, x1, y1) || !on_board(*b, x2, y2)) return;
    int from = offset_of(*b, x1, y1), to = offset_of(*b, x2, y2);
    int id = b->id_plane[from], color = b->color_plane[from], param = b->param_plane[from];
    // A copy refused at the destination would leave its new record on no cell.
    if (id == thing_player || b->id_plane[to] == thing_player) return;
    if (is_robot(id) || is_scroll(id) || id == thing_sensor) {
        param = copy_record(*b, id, param, x2, y2);
        if (param < 0) return;
    }
    put_at(w, id, color, param, x2, y2);
}

} // namespace vtl
