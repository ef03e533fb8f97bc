// Robot commands that place, copy and change things on the board, and the
// "if" commands that test what lies on a cell.
#include <strings.h>

#include <algorithm>
#include <cstdint>

#include "bytecode/codes.h"
#include "counters/sprites.h"
#include "engine/movement.h"
#include "robots/board_ops.h"
#include "robots/cmd_board.h"
#include "robots/cmd_graphics.h"
#include "robots/interpreter.h"
#include "robots/messages.h"
#include "things/things.h"
#include "world/world.h"

namespace vtl {

namespace {

using result = command_result;
constexpr result done = result::completes;

// Thing ids above the last real thing that "put" and "if" know by name.
constexpr int last_placeable = 121;

// After a command that may have written over the robot's own cell.
result after_own_cell_change(turn_state &t) {
    // The check has to come before the write to t.moved, because a turn whose robot is gone must
    // be left alone. The "put", copy and change commands that can reach the robot's own cell end
    // through here.
    if (self_gone(t)) return result::returns;
    t.moved = true;
    return done;
}

} // namespace

result cmd_put_dir(turn_state &t) {
    // With id 0 the command completes without effect, as in the other commands here that start
    // from the robot's own cell.
    if (t.id == 0) return done;
    int kind = argument_code(t, 1);
    // A kind above the limit puts nothing, but t.moved is still set below. The neighbour cell is
    // the target, so the check for a vanished robot is not made here.
    if (kind <= last_placeable)
        put_dir(t.w, kind, argument_color(t, 0), argument_color(t, 2), t.x, t.y, argument_code(t, 3), t.r,
                t.blocked);
    t.moved = true;
    return done;
}

result cmd_put_dir_of_player(turn_state &t) {
    int kind = argument_code(t, 1);
    if (kind > last_placeable) return done;
    world &w = t.w;
    int px = w.player_x, py = w.player_y;
    int blocked[4];
    // The blocked directions are worked out afresh around the player's cell, since this "put"
    // starts there and not at the robot.
    compute_blocked(w, px, py, t.id, blocked);
    put_dir(w, kind, argument_color(t, 0), argument_color(t, 2), px, py, argument_code(t, 3), t.r, blocked);
    // The robot may itself stand next to the player and be written over, hence the check that
    // cmd_put_dir does without.
    return after_own_cell_change(t);
}

result cmd_put_xy(turn_state &t) {
    // For an image file the first argument is not a colour but a text starting with '@', so it is
    // looked at raw before anything reads it as a colour.
    if (argument_code(t, 1) == thing_image_file && argument_raw_text(t, 0)[0] == '@') return cmd_put_image_file(t);
    world &w = t.w;
    int x = argument_value(t, 3), y = argument_value(t, 4);
    int p = argument_color(t, 2);
    int kind = argument_code(t, 1);
    if (kind == thing_sprite) {
        // The parameter is the sprite number; param_any picks the active sprite instead.
        int n = p == param_any ? w.active_sprite : p;
        rel_apply_single(w, t.x, t.y, x, y);
        place_sprite(w, n, argument_color(t, 0), x, y);
        return done;
    }
    // The sprite case has already returned, so this limit applies to the remaining kinds. It also
    // comes before the prefix is applied to x and y.
    if (kind > last_placeable) return done;
    rel_apply_single(w, t.x, t.y, x, y);
    put_at(w, kind, argument_color(t, 0), p, x, y);
    return after_own_cell_change(t);
}

result cmd_copy_xy(turn_state &t) {
    int x1 = argument_value(t, 0), y1 = argument_value(t, 1);
    int x2 = argument_value(t, 2), y2 = argument_value(t, 3);
    // Both pairs go through one call, because the prefixes for the first and the last pair can
    // differ.
    rel_apply_pair(t.w, t.x, t.y, x1, y1, x2, y2);
    copy_cell(t.w, x1, y1, x2, y2);
    return after_own_cell_change(t);
}

result cmd_copy_dir(turn_state &t) {
    if (t.id == 0) return done;
    int d1 = argument_direction(t, 0), d2 = argument_direction(t, 1);
    int x1, y1, x2, y2;
    // Both neighbours must exist or nothing is copied. The second pair is filled in after the
    // first has succeeded, and copy_cell runs when both are set, so no unset coordinate is read.
    if (robot_neighbour(t, d1, x1, y1) && robot_neighbour(t, d2, x2, y2)) copy_cell(t.w, x1, y1, x2, y2);
    t.moved = true;
    return done;
}

result cmd_change(turn_state &t) {
    board_change(t.w, argument_color(t, 0), argument_code(t, 1), argument_color(t, 2), argument_color(t, 3),
                 argument_code(t, 4), argument_color(t, 5));
    // The change runs over the board and can hit the cell of the robot that asked for it.
    return after_own_cell_change(t);
}

result cmd_avalanche(turn_state &t) {
    avalanche(t.w);
    t.moved = true;
    return done;
}

namespace {

// The goto of "if any": once for every matching cell, in row order. A
// subroutine is called once per cell: the first call returns after the
// "if", each further call returns to the subroutine's start, so the whole
// subroutine runs again for every cell.
result if_board(turn_state &t, bool none) {
    const board &b = *t.w.active_board;
    color_selector s = color_select(argument_color(t, 0));
    int kind = argument_code(t, 1), p = argument_color(t, 2);
    int area = b.width * b.height;
    int found = 0;
    char label[interp_size];
    for (int at = 0; at < area; at++) {
        if (!cell_matches(b, kind, s.fg, s.bg, p, at)) continue;
        // For "if no" a single matching cell settles the matter: the program runs on without a
        // jump.
        if (none) return done;
        // With three matching cells found goes 0, 1, 2: one goto_label, then two message_robot
        // calls. If the first goto_label fails the scan stops, so label is filled whenever
        // message_robot reads it.
        if (found++ == 0) {
            if (!goto_label(t, 3)) return done;
            argument_interpolated(t, 3, label);
        } else {
            message_robot(t.r, label, 1, 0);
        }
    }
    // Reached for "if no" when the whole board was scanned without a match.
    if (none) goto_label(t, 3);
    return done;
}

bool covers(const world &w, int n, int x, int y) {
    const sprite *s = sprite_at(w, n);
    return s && sprite_covers(*s, x, y);
}

// An offset from a sprite's position, kept in range: the board clamps it
// afterwards anyway.
int offset_from(int32_t at, int by) {
    // The sum is made in 64 bits because a 32-bit one could overflow: 2147483647 + 5 becomes
    // 2147483652 here and is then clamped back to 2147483647.
    int64_t v = int64_t{at} + by;
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Two tests share this: for thing_sprite, whether a sprite covers the cell; for the other kind,
// whether sprite p collides when tried at x, y. Each path applies the coordinate prefix itself, so
// the caller must not do it first.
bool sprite_test(turn_state &t, int kind, int x, int y) {
    world &w = t.w;
    int c = argument_color(t, 0), p = argument_color(t, 2);
    if (kind == thing_sprite) {
        if (c == color_keep_both) p = w.active_sprite;
        rel_apply_single(w, t.x, t.y, x, y);
        if (p != param_any) return covers(w, p, x, y);
        // With param_any the colour argument is the sprite number to start from. If it is 10 and
        // sprites 4 and 12 both cover the cell, 12 is found and becomes the active sprite. A start
        // above 255 finds nothing.
        for (int n = c < 0 ? 0 : c; n <= 255; n++) {
            if (!covers(w, n, x, y)) continue;
            w.active_sprite = n;
            return true;
        }
        return false;
    }
    if (p > 255) p = w.active_sprite;
    if (p < 0) return false;
    // Here x and y are offsets from the sprite's own place: a sprite at column 20 with an x of 3
    // is tried at 23. This must happen before the prefix is applied. If there is no such sprite
    // they stay as given.
    if (c == color_keep_both)
        if (const sprite *s = sprite_at(w, p)) {
            x = offset_from(s->x, x);
            y = offset_from(s->y, y);
        }
    rel_apply_single(w, t.x, t.y, x, y);
    return sprite_collide(w, p, x, y) != 0;
}

} // namespace

result cmd_if_any(turn_state &t) { return if_board(t, false); }
result cmd_if_no(turn_state &t) { return if_board(t, true); }

result cmd_if_dir(turn_state &t) {
    if (t.id == 0) return done;
    if (dir_matches(t.w, argument_code(t, 1), argument_color(t, 0), argument_color(t, 2), t.x, t.y,
                    argument_code(t, 3), t.r, t.blocked))
        goto_label(t, 4);
    return done;
}

result cmd_if_not_dir(turn_state &t) {
    if (t.id == 0) return done;
    if (!dir_matches(t.w, argument_code(t, 1), argument_color(t, 0), argument_color(t, 2), t.x, t.y,
                     argument_code(t, 3), t.r, t.blocked))
        goto_label(t, 4);
    return done;
}

result cmd_if_xy(turn_state &t) {
    int kind = argument_code(t, 1);
    int x = argument_value(t, 3), y = argument_value(t, 4);
    bool hit;
    if (kind == thing_sprite || kind == thing_sprite_colliding) {
        hit = sprite_test(t, kind, x, y);
    } else {
        rel_apply_single(t.w, t.x, t.y, x, y);
        const board &b = *t.w.active_board;
        color_selector s = color_select(argument_color(t, 0));
        // Cells are numbered row by row: on a board 100 wide, x 3 and y 2 give cell 203.
        hit = cell_matches(b, kind, s.fg, s.bg, argument_color(t, 2), x + y * b.width);
    }
    if (hit) goto_label(t, 5);
    return done;
}

result cmd_if_at(turn_state &t) {
    if (t.id == 0) return done;
    int x = argument_value(t, 0), y = argument_value(t, 1);
    // The prefix is applied before comparing, so that the arguments and the robot's position are
    // both board coordinates.
    rel_apply_single(t.w, t.x, t.y, x, y);
    if (x == t.x && y == t.y) goto_label(t, 2);
    return done;
}

result cmd_if_dir_of_player(turn_state &t) {
    // The direction comes first in this command, so colour, kind and parameter are arguments 1, 2
    // and 3. It starts from the player's cell, so id 0 is not turned away.
    if (dir_matches(t.w, argument_code(t, 2), argument_color(t, 1), argument_color(t, 3), t.w.player_x,
                    t.w.player_y, argument_code(t, 0), t.r, t.blocked))
        goto_label(t, 4);
    return done;
}

} // namespace vtl
