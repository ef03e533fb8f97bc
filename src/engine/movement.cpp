// Directions, the single-step move with its rules about what a mover may
// enter, the chain push and passing through transports.
#include "engine/movement.h"

#include <cstring>

#include "audio/sound_effects.h"
#include "counters/counters.h"
#include "engine/board_cells.h"
#include "engine/robot_hooks.h"
#include "platform/random.h"
#include "world/cells.h"

namespace vtl {

namespace {

// Moves a thing one cell and settles what stands in its way. move_thing looks at the top of the
// target cell and refuses, steps onto floor, goes through a transport or pushes a line. A push
// first has check_chain decide whether the line can go, then move_chain shifts it cell by cell.
// Transports and pushes call each other, so a depth travels with them. What lies under the player
// is held in the world's player_under fields, and much of the ordering here protects them while
// the player changes cells.
constexpr int effect_hurt = 21;
constexpr int effect_push = 26;
constexpr int effect_transport = 27;
constexpr int ouch_message_cycles = 160;

// A chain of transports each followed by a pushable line recurses once per
// transport; past this depth the push is refused rather than risking the
// stack on a huge hand-made board.
constexpr int max_transport_depth = 256;

// The low three bits hold the facing: 0 to 3 are directions, and 4 accepts any direction.
int transport_dir(int param) { return param & 7; }

// Declared ahead because exit_ok pushes a line at the exit, and that push may meet another
// transport and come back to exit_ok.
int push_chain_at(world &w, int x, int y, int d, int check_only, int depth);

// Whether a thing of the given id moving in direction d may come out of a
// transport into cell (cx, cy).
bool exit_ok(world &w, int cx, int cy, int d, int id, int can_push, int check_only, int depth) {
    board &b = *w.active_board;
    int t = top_id(b, cx, cy);
    // Goop is refused before the floor test, which would otherwise let it through.
    if (t == thing_goop || t == thing_transport) return false;
    if (thing_has(t, prop_floor)) return true;
    uint32_t mask = (d == dir_north || d == dir_south) ? prop_slides_ns : prop_slides_ew;
    if (!thing_has(t, mask | prop_push_any_way)) return false;
    // The player may step onto a sensor even when the mover is not allowed to push.
    if (t == thing_sensor && id == thing_player) return true;
    if (!can_push) return false;
    int bx = 0, by = 0;
    // The push starts from the pusher's cell, not from the first thing pushed. For an exit at (12,
    // 5) heading east it therefore starts at (11, 5).
    if (step_dir(b, cx, cy, reverse_dir(d), bx, by) != 0) return false;
    return push_chain_at(w, bx, by, d, check_only, depth + 1) == 0;
}

// Returns 0 when the thing got through and 1 when it was refused. The cell it came from is left
// alone; clearing it is the caller's job.
int pass_transport_at(world &w, int tx, int ty, int d, int id, int param, int color, int can_push,
                      int check_only, int depth) {
    board &b = *w.active_board;
    if (!is_direction(d) || depth > max_transport_depth) return 1;
    int tdir = transport_dir(top_param(b, tx, ty));
    if (tdir != d && tdir != 4) return 1;
    int cx = 0, cy = 0;
    if (step_dir(b, tx, ty, d, cx, cy) != 0) return 1;
    bool ok = exit_ok(w, cx, cy, d, id, can_push, check_only, depth);
    // When the cell right behind the transport is no use, the search goes on in the same direction
    // for a transport facing back or any way, and tries the cell beyond it. With an east transport
    // at (5, 3), a wall at (6, 3) and a west transport at (8, 3), it tries (6, 3) and then (9, 3).
    // Reaching the board's edge refuses the passage.
    while (!ok) {
        int left_x = cx, left_y = cy;
        if (step_dir(b, left_x, left_y, d, cx, cy) != 0) return 1;
        int left = top_id(b, left_x, left_y);
        if (left == thing_transport) {
            int ld = transport_dir(top_param(b, left_x, left_y));
            if (ld == 4 || ld == reverse_dir(d)) ok = exit_ok(w, cx, cy, d, id, can_push, check_only, depth);
        }
    }
    // Id 0 is how check_chain asks whether a passage is possible: nothing is placed and no sound
    // plays.
    if (id != 0) {
        play_effect(effect_transport);
        place_thing(w, cx, cy, id, color, param);
    }
    return 0;
}

uint32_t slide_mask(int d) { return (d == dir_north || d == dir_south) ? prop_slides_ns : prop_slides_ew; }

// Walks the chain without changing anything; 0 when it can be pushed.
int check_chain(world &w, int x, int y, int d, int check_only, int depth) {
    board &b = *w.active_board;
    uint32_t mask = slide_mask(d);
    // The pusher itself is not counted as the previous thing, so the sensor rule below applies
    // only to a player inside the line.
    int prev = -1;
    int cx = x, cy = y;
    for (;;) {
        int nx = 0, ny = 0;
        if (step_dir(b, cx, cy, d, nx, ny) != 0) return 1;
        cx = nx;
        cy = ny;
        int t = top_id(b, cx, cy);
        // The first floor ends the line. Goop and lava refuse it, although a lone mover may be
        // allowed onto them by its flags.
        if (thing_has(t, prop_floor)) return (t == thing_goop || t == thing_lava) ? 1 : 0;
        if (!thing_has(t, mask)) {
            if (!thing_has(t, prop_push_any_way)) return 1;
            // A pushed player steps onto the sensor rather than pushing it, so whatever lies
            // beyond the sensor does not matter.
            if (t == thing_sensor && prev == thing_player) return 0;
            // With check_only 0, a line standing at the transport's exit is already pushed during
            // this test, so the exit is open when move_chain sends the carried thing through.
            if (t == thing_transport)
                return pass_transport_at(w, cx, cy, d, 0, 0, 0, 1, check_only, depth) == 0 ? 0 : 1;
        }
        prev = t;
    }
}

// The thing lifted from the previous cell, waiting to be put down in the next one.
struct carried_thing {
    int id = -1; // -1: nothing carried yet
    int color = 0, param = 0;
};

// A sensor found in a cell's under layer. Its param is the sensor's number, used to notify it.
struct sensor_memory {
    bool present = false;
    int color = 0, param = 0;
};

// The player leaves a cell whose under layer is a sensor: the cell keeps
// what lay under the sensor, and the sensor goes along under the player.
void swap_in_sensor(world &w, int new_offset, const sensor_memory &s) {
    board &b = *w.active_board;
    int under = b.under_id_plane[new_offset];
    int under_color = b.under_color_plane[new_offset];
    int under_param = b.under_param_plane[new_offset];
    // What lay under the player here is now two layers down, so it goes into the player_under
    // fields before the sensor takes its place in the under plane.
    w.player_under_id = under;
    w.player_under_color = under_color;
    w.player_under_param = under_param;
    b.under_id_plane[new_offset] = thing_sensor;
    b.under_color_plane[new_offset] = static_cast<uint8_t>(s.color);
    b.under_param_plane[new_offset] = static_cast<uint8_t>(s.param);
    tell_sensor_pushed(w, s.param);
}

// Puts back what lay beneath the sensor in the cell the player left. It must run before
// swap_in_sensor or placing the player overwrites the player_under fields.
void restore_left_under(world &w, int left_offset) {
    board &b = *w.active_board;
    b.under_id_plane[left_offset] = static_cast<uint8_t>(w.player_under_id);
    b.under_color_plane[left_offset] = static_cast<uint8_t>(w.player_under_color);
    b.under_param_plane[left_offset] = static_cast<uint8_t>(w.player_under_param);
}

// Shifts the line hand over hand. With A and B ahead of the pusher and floor after them, A is
// lifted, then put in B's cell while B is picked up, and B lands on the floor. A's old cell is
// left open for the pusher.
int move_chain(world &w, int x, int y, int d, int depth) {
    board &b = *w.active_board;
    uint32_t mask = slide_mask(d);
    carried_thing carried;
    sensor_memory here, before;
    bool sensor_rides = false; // the head player's sensor, already lifted off its cell
    int cx = x, cy = y;
    int left_offset = -1;
    for (;;) {
        int nx = 0, ny = 0;
        if (step_dir(b, cx, cy, d, nx, ny) != 0) return 1; // the check phase rules this out
        cx = nx;
        cy = ny;
        int offset = cell_offset(b, cx, cy);
        // The sensor of the cell just left is kept one step longer, because swap_in_sensor needs
        // it after the walk has moved on.
        before = here;
        here = sensor_memory{};
        if (b.under_id_plane[offset] == thing_sensor)
            here = {true, b.under_color_plane[offset], b.under_param_plane[offset]};
        int t = b.id_plane[offset];
        if (thing_has(t, prop_floor) || (carried.id == thing_player && t == thing_sensor)) break;
        if (!thing_has(t, mask | prop_push_any_way)) return 1;
        if (t == thing_transport) {
            // Nothing is carried yet when the transport is the very first cell, so there is
            // nothing to send through.
            if (carried.id >= 0)
                pass_transport_at(w, cx, cy, d, carried.id, carried.param, carried.color, 1, 0, depth);
            play_effect(effect_push);
            return 0;
        }
        carried_thing former{t, b.color_plane[offset], b.param_plane[offset]};
        if (carried.id < 0 && t == thing_player && here.present) {
            // The player at the head of the chain stands on a sensor: the
            // sensor goes along under it, as it does further down a chain,
            // instead of surfacing where the pusher is about to step.
            b.id_plane[offset] = static_cast<uint8_t>(w.player_under_id);
            b.color_plane[offset] = static_cast<uint8_t>(w.player_under_color);
            b.param_plane[offset] = static_cast<uint8_t>(w.player_under_param);
            b.under_id_plane[offset] = thing_space;
            b.under_color_plane[offset] = 7;
            b.under_param_plane[offset] = 0;
            sensor_rides = true;
        } else if (carried.id < 0) {
            remove_top_at(w, offset);
        } else {
            // Inside the line one thing replaces another in the top layer only, so the under layer
            // stays as it was.
            b.id_plane[offset] = static_cast<uint8_t>(carried.id);
            b.color_plane[offset] = static_cast<uint8_t>(carried.color);
            b.param_plane[offset] = static_cast<uint8_t>(carried.param);
            if (t == thing_pushable_robot) tell_robot(w, former.param, msg_pushed);
            if (carried.id == thing_player && sensor_rides) {
                swap_in_sensor(w, offset, before);
                sensor_rides = false;
            } else if (carried.id == thing_player && left_offset >= 0 &&
                       b.under_id_plane[left_offset] == thing_sensor) {
                // The old cell takes its contents from the player_under fields first; the swap
                // then refills them for the new cell.
                restore_left_under(w, left_offset);
                swap_in_sensor(w, offset, before);
            }
        }
        carried = former;
        if (t == thing_sensor) tell_sensor_pushed(w, former.param);
        left_offset = offset;
    }
    int offset = cell_offset(b, cx, cy);
    // Read before the carried thing covers the cell, so that a sensor there can still be told.
    int stop_top = b.id_plane[offset];
    int stop_param = b.param_plane[offset];
    bool left_on_sensor = left_offset >= 0 && b.under_id_plane[left_offset] == thing_sensor;
    // If the player stops on another sensor, that one is stepped on and the sensor left behind
    // does not follow.
    bool swap = carried.id == thing_player && (sensor_rides || left_on_sensor) && stop_top != thing_sensor;
    if (swap && !sensor_rides) restore_left_under(w, left_offset);
    // Placing the player pushes the floor into the under plane and overwrites the player_under
    // fields. The old cell must therefore be restored before this, and the sensor slipped in after
    // it.
    if (carried.id >= 0) place_thing_at(w, offset, carried.id, carried.color, carried.param);
    if (swap) swap_in_sensor(w, offset, before);
    if (stop_top == thing_sensor) tell_sensor_on(w, stop_param);
    play_effect(effect_push);
    return 0;
}

int push_chain_at(world &w, int x, int y, int d, int check_only, int depth) {
    if (!w.active_board || !is_direction(d) || depth > max_transport_depth) return 1;
    if (check_chain(w, x, y, d, check_only, depth) != 0) return 1;
    if (check_only) return 0;
    return move_chain(w, x, y, d, depth);
}

} // namespace

// A number the board does not hold is dropped silently, here and in the two sensor methods below.
void tell_robot(world &w, int robot_number, int code) {
    if (w.active_board && board_robot(*w.active_board, robot_number))
        robot_calls().raise_builtin(w, robot_number, code);
}

void tell_sensor_on(world &w, int sensor_number) {
    if (w.active_board && board_has_sensor(*w.active_board, sensor_number))
        robot_calls().sensor_notify_on(w, sensor_number);
}

void tell_sensor_pushed(world &w, int sensor_number) {
    if (w.active_board && board_has_sensor(*w.active_board, sensor_number))
        robot_calls().sensor_notify_pushed(w, sensor_number);
}

// Takes the only useful axis when the row or column matches, and otherwise tosses for it: from (5,
// 5) towards a player at (9, 2) the answer is east or north. On the player's own cell it is east.
int seek_dir(world &w, int x, int y) {
    int px = w.player_x, py = w.player_y;
    int horizontal = px >= x ? dir_east : dir_west;
    if (y == py) return horizontal;
    bool vertical = x == px || random_below(2) != 0;
    if (vertical) return py < y ? dir_north : dir_south;
    return horizontal;
}

namespace {

int clockwise(int d) {
    constexpr int turn[4] = {dir_east, dir_west, dir_south, dir_north};
    return is_direction(d) ? turn[d] : d;
}

// The r-th direction (north, south, east, west order) whose blocked flag
// equals want; 14 ("no direction") when there is none.
int pick_direction(const int blocked[4], bool want_blocked) {
    int count = 0;
    for (int i = 0; i < 4; i++)
        if ((blocked[i] != 0) == want_blocked) count++;
    // No match gives -1 here; resolve_dir is what turns it into 14.
    if (count == 0) return -1;
    int r = static_cast<int>(random_below(static_cast<uint32_t>(count)));
    // r counts down over the matches: with blocked {1, 0, 0, 1}, free wanted and r 1, south is
    // passed over and east returned.
    for (int i = 0; i < 4; i++)
        if ((blocked[i] != 0) == want_blocked && r-- == 0) return i;
    return -1;
}

} // namespace

// The low four bits choose a base direction and the higher bits modify it in the order below.
// Results are stored plus one: 0x21 is north turned clockwise, so d becomes 2 and the answer is 3
// for east. Bases 0, 11, 12 and 14 come back at once, without their modifier bits.
int resolve_dir(world &w, int dir, int x, int y, int walk_dir, const int blocked[4]) {
    constexpr int no_direction = 14;
    int base = dir & 15;
    int d = 0;
    switch (base) {
    case 0: case 11: case 12: case 14: return base;
    case 1: case 2: case 3: case 4: d = base - 1; break;
    case 5: d = static_cast<int>(random_below(2)); break;
    case 6: d = 2 + static_cast<int>(random_below(2)); break;
    case 7: d = 2 * static_cast<int>(random_below(2)); break;
    case 8: d = pick_direction(blocked, false); if (d < 0) return no_direction; break;
    case 9: d = seek_dir(w, x, y); break;
    case 10: d = static_cast<int>(random_below(4)); break;
    // walk_dir is also stored plus one, and 0 means not walking.
    case 13: if (walk_dir == 0) return 0; d = walk_dir - 1; break;
    case 15: d = pick_direction(blocked, true); if (d < 0) return no_direction; break;
    }
    if (dir & 0x20) d = clockwise(d);
    if (dir & 0x40) d = reverse_dir(d);
    // Both results lie across d: north, 0, becomes west or east, and east, 2, becomes south or
    // north.
    if (dir & 0x10) d = random_below(2) == 1 ? d ^ 3 : d ^ 2;
    if (dir & 0x80) {
        int r = static_cast<int>(random_below(4));
        d = r != d ? r : 4;
    }
    return d + 1;
}

void hurt_by_thing(world &w, int id) {
    counter_dec(w, "health", w.thing_damage[id & 127], 0);
    play_effect(effect_hurt);
    if (w.builtin_messages_on && w.active_board) {
        board &b = *w.active_board;
        std::strncpy(b.bottom_message, "Ouch!", line_text_size - 1);
        b.bottom_message[line_text_size - 1] = 0;
        b.message_timer = ouch_message_cycles;
    }
}

namespace {

// The floor rule: whether a mover with these flags may step onto floor t.
bool floor_refuses(int t, int flags) {
    int web = (flags >> move_web_shift) & 3;
    int is_web = (t == thing_web || t == thing_thick_web) ? 1 : 0;
    if (web != 0 && (web & is_web) == 0) return true;
    if ((flags & move_only_water) && !is_water(t)) return true;
    if ((flags & move_only_lava_goop) && t != thing_lava && t != thing_goop) return true;
    if (t == thing_lava && !(flags & move_lava)) return true;
    if (t == thing_fire && !(flags & move_fire)) return true;
    if (is_water(t) && !(flags & move_water)) return true;
    if (t == thing_goop && !(flags & move_goop)) return true;
    return false;
}

} // namespace

int move_thing(world &w, int x, int y, int d, int flags) {
    if (!w.active_board) return move_blocked;
    board &b = *w.active_board;
    if (!on_board(b, x, y)) return move_edge;
    // A direction outside 0..3 would name the mover's own cell.
    if (!is_direction(d)) return move_blocked;
    int nx = 0, ny = 0;
    if (step_dir(b, x, y, d, nx, ny) != 0) return move_edge;
    int from = cell_offset(b, x, y);
    int id = b.id_plane[from], color = b.color_plane[from], param = b.param_plane[from];
    int to = cell_offset(b, nx, ny);
    int t = b.id_plane[to];
    // Tested before the push rule, so an attacker reports the hit instead of shoving the player.
    // The board is unchanged.
    if (t == thing_player && (flags & move_attack_player)) return move_hit_player;
    if ((flags & move_spitfire) && is_robot_id(t)) {
        tell_robot(w, b.param_plane[to], msg_spitfire);
        return move_blocked;
    }
    if (thing_has(t, prop_floor)) {
        if (floor_refuses(t, flags)) return move_blocked;
        // The mover is lifted before it is placed, because placing the player would overwrite the
        // player_under fields that its old cell still needs.
        remove_top_at(w, from);
        place_thing_at(w, to, id, color, param);
        return move_moved;
    }
    if (t == thing_transport) {
        if (!(flags & move_transport)) return move_blocked;
        // The player's under-memory belongs to the cell it leaves until it
        // has left; placing it at the exit first would overwrite it.
        int memory[3] = {w.player_under_id, w.player_under_color, w.player_under_param};
        // The mover stays in its cell until the passage succeeds, so a refusal needs no undoing.
        if (pass_transport(w, nx, ny, d, id, param, color, flags & move_push) != 0) return move_blocked;
        if (id == thing_player) {
            int arrived[3] = {w.player_under_id, w.player_under_color, w.player_under_param};
            w.player_under_id = memory[0];
            w.player_under_color = memory[1];
            w.player_under_param = memory[2];
            remove_top_at(w, from);
            // The old cell has now been served, so the fields go back to describing the cell the
            // player arrived on.
            w.player_under_id = arrived[0];
            w.player_under_color = arrived[1];
            w.player_under_param = arrived[2];
        } else {
            remove_top_at(w, from);
        }
        return move_moved;
    }
    if (thing_has(t, prop_slides_ns | prop_slides_ew | prop_push_any_way) && (flags & move_push)) {
        // The push starts from the mover's own cell. Once it succeeds the target is clear of the
        // line, and the mover steps in using the values read at the start.
        if (push_chain(w, x, y, d, 0) != 0) return move_blocked;
        remove_top_at(w, from);
        place_thing_at(w, to, id, color, param);
        return move_moved;
    }
    return move_blocked;
}

// Returns 0 when the line can go and 1 when it is refused; a nonzero check_only asks without
// moving it. This and pass_transport check the starting cell and begin the depth at 0.
int push_chain(world &w, int x, int y, int d, int check_only) {
    if (!w.active_board || !on_board(*w.active_board, x, y)) return 1;
    return push_chain_at(w, x, y, d, check_only, 0);
}

int pass_transport(world &w, int tx, int ty, int d, int id, int param, int color, int can_push) {
    if (!w.active_board || !on_board(*w.active_board, tx, ty)) return 1;
    return pass_transport_at(w, tx, ty, d, id, param, color, can_push, 0, 0);
}

} // namespace vtl
