// Robot commands that act on the robot's neighbours (shooting, bombs,
// pushing, rotating, swapping, opening doors), move things board-wide, and
// copy or duplicate robots.
#include <strings.h>

#include "engine/items.h"
#include "engine/movement.h"
#include "robots/board_ops.h"
#include "robots/cmd_board.h"
#include "robots/interpreter.h"
#include "robots/messages.h"
#include "robots/robot_copy.h"
#include "things/things.h"
#include "world/robot_names.h"
#include "world/world.h"

namespace vtl {

namespace {

using result = command_result;
constexpr result done = result::completes;

// A neighbour marked so: a shot toward it already went off this turn.
constexpr int shot_fired = 3;

// Runs a projectile toward a resolved direction of the robot.
template <typename Launch>
result launch(turn_state &t, Launch fire) {
    // The callable gets an engine direction, 0 to 3. A direction that resolves to none launches
    // nothing, yet the command still completes and sets moved.
    if (t.id == 0) return done;
    int d = argument_direction(t, 0);
    if (d >= 1 && d <= 4) fire(t.w, t.x, t.y, d - 1);
    t.moved = true;
    return done;
}

result lay_bomb(turn_state &t, int param) {
    if (t.id == 0) return done;
    // Both bombs are laid with colour 8 and differ only in the parameter, 0 or 128. The direction
    // goes in as its raw code, not as a resolved 1 to 4, together with the robot and its blocked
    // list.
    put_dir(t.w, thing_lit_bomb, 8, param, t.x, t.y, argument_code(t, 0), t.r, t.blocked);
    t.moved = true;
    return done;
}

result rotate(turn_state &t, int ccw) {
    if (t.id == 0) return done;
    rotate_ring(t.w, t.x, t.y, ccw);
    t.moved = true;
    return done;
}

// A result of 0 or more can be used as an index into b.robots and has a record there. Cells off
// the board, things of other kinds and numbers without a record give -1.
int robot_at(const turn_state &t, int x, int y) {
    const board &b = *t.w.active_board;
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return -1;
    int at = x + y * b.width;
    int id = b.id_plane[at];
    if (id != thing_robot && id != thing_pushable_robot) return -1;
    int n = b.param_plane[at];
    return n < static_cast<int>(b.robots.size()) && b.robots[n] ? n : -1;
}

// This robot becomes a copy of the source (when it is another robot); the
// copy runs from its first command next turn. Without a source the turn
// ends on the command, so the robot tries again next turn: it waits for a
// robot to copy, as a persistent walk waits for its way to clear.
result copy_from(turn_state &t, const robot *source) {
    // A robot told to copy itself is left unchanged, but its turn ends on the command all the
    // same.
    if (source && source != &t.r) robot_copy_into(*t.w.active_board, *source, t.id);
    return result::ends_turn;
}

// Takes the -1 of robot_at as it comes and turns it into a null record, which copy_from treats as
// having no source.
const robot *robot_record(const turn_state &t, int n) {
    const board &b = *t.w.active_board;
    return n >= 0 && n < static_cast<int>(b.robots.size()) ? b.robots[n] : nullptr;
}

// A copy of this robot at (x, y); a copy that cannot stand there is dropped.
void duplicate_to(turn_state &t, int x, int y) {
    board &b = *t.w.active_board;
    // Robot 0 has no cell to take a look from, so its copies are plain robots in colour 7. Other
    // robots pass on the kind and colour of their own cell, so a pushable robot makes pushable
    // copies.
    int kind = thing_robot, color = 7;
    if (t.id != 0) {
        int at = t.x + t.y * b.width;
        kind = b.id_plane[at];
        color = b.color_plane[at];
    }
    // The record comes first, because its number is the parameter put_at writes into the cell. If
    // the cell refuses it, the new record is cleared again, or it would keep a slot without
    // standing on the board.
    int n = robot_duplicate(b, t.r, x, y);
    if (n < 0) return;
    if (!put_at(t.w, kind, color, n, x, y)) robot_clear(b, n);
}

} // namespace

result cmd_shoot(turn_state &t) {
    if (t.id == 0) return done;
    int d = argument_direction(t, 0);
    if (d < 1 || d > 4) return done;
    // Toward an open side, where blocked is 0, each shot fires. Toward a blocked side the first
    // shot fires and the entry becomes 3, so a second one in the same turn is skipped. The mark
    // must be set after the test, or the first shot would be lost too.
    if (t.blocked[d - 1] != shot_fired) fire_bullet(t.w, t.x, t.y, d - 1, t.r.bullet_kind);
    if (t.blocked[d - 1]) t.blocked[d - 1] = shot_fired;
    return done;
}

result cmd_laybomb(turn_state &t) { return lay_bomb(t, 0); }
result cmd_laybomb_high(turn_state &t) { return lay_bomb(t, 128); }
result cmd_shootmissile(turn_state &t) { return launch(t, launch_missile); }
result cmd_shootseeker(turn_state &t) { return launch(t, launch_seeker); }
result cmd_spitfire(turn_state &t) { return launch(t, spit_fire); }

result cmd_lazerwall(turn_state &t) {
    if (t.id == 0) return done;
    int d = argument_direction(t, 0);
    int length = argument_value(t, 1);
    if (d >= 1 && d <= 4) {
        const board &b = *t.w.active_board;
        // The wall takes the colour of the robot's own cell.
        emit_lazer(t.w, t.x, t.y, d - 1, length, b.color_plane[t.x + t.y * b.width]);
    }
    t.moved = true;
    return done;
}

result cmd_push(turn_state &t) {
    if (t.id == 0) return done;
    int d = argument_direction(t, 0);
    int nx, ny;
    if (robot_neighbour(t, d, nx, ny)) {
        int id = t.w.active_board->id_plane[nx + ny * t.w.active_board->width];
        // Directions 1 and 2 are checked against north-south sliding, 3 and 4 against east-west.
        // The player and pushable robots pass without that property. Any other neighbour stops the
        // push before push_chain is called.
        uint32_t slides = d <= 2 ? prop_slides_ns : prop_slides_ew;
        if (id == thing_player || id == thing_pushable_robot || thing_has(id, slides))
            push_chain(t.w, t.x, t.y, d - 1, 0);
    }
    t.moved = true;
    return done;
}

result cmd_rotatecw(turn_state &t) { return rotate(t, 0); }
result cmd_rotateccw(turn_state &t) { return rotate(t, 1); }

result cmd_switch(turn_state &t) {
    if (t.id == 0) return done;
    int d1 = argument_direction(t, 0), d2 = argument_direction(t, 1);
    int x1, y1, x2, y2;
    // The order matters: the coordinates are valid only once both neighbour tests have passed.
    // Equal directions name one cell and leave nothing to swap.
    if (robot_neighbour(t, d1, x1, y1) && robot_neighbour(t, d2, x2, y2) && d1 != d2) {
        board &b = *t.w.active_board;
        int a = x1 + y1 * b.width, c = x2 + y2 * b.width;
        // Kind, colour and parameter travel together, since a parameter has meaning only beside
        // its kind: for a robot it is the number of its record. What lies under the two cells
        // stays in place.
        std::swap(b.id_plane[a], b.id_plane[c]);
        std::swap(b.color_plane[a], b.color_plane[c]);
        std::swap(b.param_plane[a], b.param_plane[c]);
    }
    t.moved = true;
    return done;
}

result cmd_move_all(turn_state &t) {
    int d = argument_direction(t, 3);
    if (d >= 1 && d <= 4) {
        // The arguments are colour, kind, parameter and direction in that order, while move_all
        // wants the kind first. Robot 0 may run this, as the move does not start from a cell of
        // its own.
        move_all(t.w, argument_code(t, 1), argument_color(t, 0), argument_color(t, 2), d - 1);
        // The robot may have been among the things moved.
        if (t.id != 0 && !holds_self(t, t.x, t.y)) {
            // The move carries things in direction d, so only the neighbour on that side is looked
            // at. If the robot is not there either, its noted position is left as it was.
            int nx, ny;
            if (robot_neighbour(t, d, nx, ny) && holds_self(t, nx, ny)) {
                t.x = nx;
                t.y = ny;
            }
        }
    }
    t.turn_over = true;
    return done;
}

result cmd_open(turn_state &t) {
    if (t.id == 0) return done;
    int d = argument_direction(t, 0);
    int nx, ny;
    board &b = *t.w.active_board;
    if (robot_neighbour(t, d, nx, ny)) {
        int target = b.id_plane[nx + ny * b.width];
        if (target == thing_door || target == thing_gate) {
            int at = t.x + t.y * b.width;
            // The true kind is kept for the whole opening and written back at the end, because the
            // mark would otherwise leave an ordinary robot pushable.
            int own = b.id_plane[at];
            // Opening a door may push the opener aside; the mark finds it.
            b.id_plane[at] = thing_pushable_robot;
            touch_item(t.w, nx + ny * b.width, 0);
            // If the mark has left the cell, the robot was pushed and its four neighbours are
            // searched. The number must match as well as the kind, since another pushable robot
            // may stand beside it. Pushed from (5, 5) to (5, 6), the robot is found there and t.y
            // becomes 6.
            if (b.id_plane[at] != thing_pushable_robot || b.param_plane[at] != t.id) {
                for (int dir = 0; dir < 4; dir++) {
                    int cx, cy;
                    if (step_dir(b, t.x, t.y, dir, cx, cy) != 0) continue;
                    int c = cx + cy * b.width;
                    if (b.id_plane[c] == thing_pushable_robot && b.param_plane[c] == t.id) {
                        t.x = cx;
                        t.y = cy;
                        break;
                    }
                }
            }
            // Uses t.x and t.y, not the earlier index, so that the kind returns to the cell the
            // robot now stands on.
            b.id_plane[t.x + t.y * b.width] = static_cast<uint8_t>(own);
        }
    }
    t.moved = true;
    return done;
}

result cmd_copyrobot_named(turn_state &t) {
    char name[interp_size];
    argument_interpolated(t, 0, name);
    world &w = t.w;
    board &b = *w.active_board;
    // The world's robot is compared first and wins over board robots of the same name; case is
    // ignored. Among those on the board the first of the name range is taken.
    if (w.world_robot.in_use && strcasecmp(w.world_robot.name, name) == 0) return copy_from(t, &w.world_robot);
    name_span s = name_range(b, name);
    return copy_from(t, s.found ? b.robots_by_name[s.first] : nullptr);
}

result cmd_copyrobot_xy(turn_state &t) {
    int x = argument_value(t, 0), y = argument_value(t, 1);
    rel_apply_single(t.w, t.x, t.y, x, y);
    return copy_from(t, robot_record(t, robot_at(t, x, y)));
}

result cmd_copyrobot_dir(turn_state &t) {
    int d = argument_direction(t, 0);
    int nx, ny;
    // A direction without a neighbour is handled like a cell without a robot: the turn ends on the
    // command and it is tried again.
    if (!robot_neighbour(t, d, nx, ny)) return copy_from(t, nullptr);
    return copy_from(t, robot_record(t, robot_at(t, nx, ny)));
}

result cmd_duplicate_dir(turn_state &t) {
    if (t.id == 0) return done;
    int d = argument_direction(t, 0);
    int nx, ny;
    if (robot_neighbour(t, d, nx, ny)) duplicate_to(t, nx, ny);
    t.moved = true;
    return done;
}

result cmd_duplicate_xy(turn_state &t) {
    int x = argument_value(t, 0), y = argument_value(t, 1);
    rel_apply_single(t.w, t.x, t.y, x, y);
    // Duplicating onto its own cell does not make a second robot: the program starts over from its
    // first command. Robot 0 is left out of this test because it stands on no cell.
    if (t.id != 0 && x == t.x && y == t.y) {
        t.r.program_line = 1; // the first command
        t.jumped = true;
        return done;
    }
    duplicate_to(t, x, y);
    t.moved = true;
    return done;
}

} // namespace vtl
