// Robot commands for the robot on the board: the row table of the group,
// and the commands that move the robot or change its own look and kind.
// Placing, testing and acting on neighbours are in cmd_board_place.cpp and
// cmd_board_act.cpp.
#include "robots/cmd_board.h"

#include <array>
#include <cctype>

#include "engine/movement.h"
#include "robots/board_ops.h"
#include "robots/interpreter.h"
#include "robots/messages.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/robot_names.h"
#include "world/world.h"

namespace vtl {

// The flags are built anew for every step from the record, so lavawalker switched on or off takes
// effect at the next step.
int robot_move_flags(const robot &r) {
    int flags = move_push | move_transport | move_fire | move_water;
    return r.lava_walker ? flags | move_lava : flags;
}

// The id is tested before the parameter, because the parameter is a robot number only under the
// two robot kinds; the same number under another thing proves nothing. Cells off the board answer
// false before a plane is read, so callers may probe freely.
bool holds_self(const turn_state &t, int x, int y) {
    const board &b = *t.w.active_board;
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return false;
    int at = x + y * b.width;
    int id = b.id_plane[at];
    return (id == thing_robot || id == thing_pushable_robot) && b.param_plane[at] == t.id;
}

// Robot 0 has no cell, so it is not counted as gone. For the others only the address of t.r is
// compared with the table entry and no field of it is read, so the test can be made after the
// record was cleared. A matching record must also still be found on its cell.
bool self_gone(const turn_state &t) {
    if (t.id == 0) return false;
    const board &b = *t.w.active_board;
    if (t.id >= static_cast<int>(b.robots.size()) || b.robots[t.id] != &t.r) return true;
    return !holds_self(t, t.x, t.y);
}

void follow_move(turn_state &t, int d) {
    const board &b = *t.w.active_board;
    int nx, ny;
    if (step_dir(b, t.x, t.y, d, nx, ny) != 0) return;
    t.x = nx;
    t.y = ny;
    // Through a transport the robot comes out further along the same line.
    int cx = nx, cy = ny;
    // The position was first set to the neighbour, which is right for a plain step. A robot
    // stepping east from (3, 5) into a transport and coming out at (9, 5) is noted at (4, 5), then
    // sought cell by cell until (9, 5) holds it. Width plus height exceeds any straight line on
    // the board, so the search ends; if it finds nothing, the neighbour stays as the position.
    for (int i = 0; i < b.width + b.height && !holds_self(t, cx, cy); i++)
        if (step_dir(b, cx, cy, d, cx, cy) != 0) return;
    if (holds_self(t, cx, cy)) {
        t.x = cx;
        t.y = cy;
    }
}

// Robot directions run from 1 to 4 and engine directions from 0 to 3, hence the d - 1. On false,
// nx and ny must not be used: the direction was out of range, there is no board, or the step was
// refused.
bool robot_neighbour(const turn_state &t, int d, int &nx, int &ny) {
    if (d < 1 || d > 4 || !t.w.active_board) return false;
    return step_dir(*t.w.active_board, t.x, t.y, d - 1, nx, ny) == 0;
}

namespace {

using result = command_result;
constexpr result done = result::completes;

// One step of the robot; true when it moved.
bool step_robot(turn_state &t, int d) {
    if (move_thing(t.w, t.x, t.y, d, robot_move_flags(t.r)) != move_moved) return false;
    follow_move(t, d);
    return true;
}

result cmd_go(turn_state &t) {
    if (t.id == 0) return done;
    int d = argument_direction(t, 0);
    int n = argument_value(t, 1);
    // line_position counts the turns spent here. With a count of 3 it ends the turn at 0, 1 and 2,
    // and at 3 the command completes without a step. It is raised before the step and whatever the
    // outcome, so a blocked step is used up and not tried again.
    if (n == t.r.line_position) return done;
    t.r.line_position++;
    if (d >= 1 && d <= 4) step_robot(t, d - 1);
    return result::ends_turn;
}

result cmd_walk(turn_state &t) {
    if (t.id == 0) return done;
    int d = argument_direction(t, 0);
    // Stored in robot numbering, 1 to 4; anything else becomes 0.
    t.r.walk_direction = d >= 1 && d <= 4 ? d : 0;
    return done;
}

result cmd_try(turn_state &t) {
    if (t.id == 0) return done;
    int d = argument_direction(t, 0);
    if (d < 1 || d > 4) return done;
    // A step taken lets the command complete but closes the turn; a blocked one jumps to the label
    // and leaves the turn open. A direction outside 1 to 4 does neither.
    if (step_robot(t, d - 1))
        t.turn_over = true;
    else
        goto_label(t, 1);
    return done;
}

int letter_direction(char c) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'N': return dir_north;
    case 'S': return dir_south;
    case 'E': return dir_east;
    case 'W': return dir_west;
    default: return -1;
    }
}

// One character of a "/" walk per turn; a persistent walk tries a blocked
// step again next turn.
result walk_string(turn_state &t, bool persistent) {
    if (t.id == 0) return done;
    char text[interp_size];
    argument_interpolated(t, 0, text);
    // line_position is the index of the letter to run this turn. The text is interpolated afresh
    // each turn, so its length is measured again and the index checked against it.
    int at = t.r.line_position;
    int length = 0;
    while (text[length]) length++;
    // Past the end the letter is 0, which letter_direction refuses, and so the command completes.
    // For "nne" the indexes 0, 1 and 2 are steps and 3 completes. An unknown letter ends the walk
    // the same way, with the rest unread, while "i" spends a turn standing still.
    char c = at >= 0 && at < length ? text[at] : 0;
    t.r.line_position++;
    if (c == 'i' || c == 'I') return result::ends_turn;
    int d = letter_direction(c);
    if (d < 0) return done;
    // Taking back the increment makes the next turn read the same letter again; without it a
    // persistent walk would drop the blocked step.
    if (!step_robot(t, d) && persistent) t.r.line_position--;
    return result::ends_turn;
}

result cmd_walk_string(turn_state &t) { return walk_string(t, false); }
result cmd_persistent_go(turn_state &t) { return walk_string(t, true); }

result cmd_gotoxy(turn_state &t) {
    if (t.id == 0) return done;
    int x = argument_value(t, 0), y = argument_value(t, 1);
    rel_apply_single(t.w, t.x, t.y, x, y);
    // The robot's own cell is left out, since remove_top below would delete what had just been put
    // there. Otherwise the new cell is written first and the old one emptied only when that
    // worked, so a refused target leaves the robot where it was.
    if (x != t.x || y != t.y) {
        board &b = *t.w.active_board;
        int at = t.x + t.y * b.width;
        if (put_at(t.w, b.id_plane[at], b.color_plane[at], t.id, x, y)) {
            remove_top(t.w, t.x, t.y);
            t.x = x;
            t.y = y;
        }
    }
    t.turn_over = true;
    return done;
}

result cmd_die(turn_state &t) {
    if (t.id == 0) return result::returns;
    robot_clear(*t.w.active_board, t.id);
    remove_top(t.w, t.x, t.y);
    // From robot_clear on the record must not be used, and this result tells the caller to leave
    // the turn.
    return result::returns;
}

result cmd_die_item(turn_state &t) {
    if (t.id == 0) return result::returns;
    // Position and world are taken out of t before the record is cleared. The robot comes off the
    // cell before the player is moved there.
    int x = t.x, y = t.y;
    world &w = t.w;
    robot_clear(*w.active_board, t.id);
    remove_top(w, x, y);
    player_to(w, x, y);
    return result::returns;
}

result cmd_explode(turn_state &t) {
    if (t.id == 0) return result::returns;
    board &b = *t.w.active_board;
    int at = t.x + t.y * b.width;
    uint32_t size = static_cast<uint32_t>(argument_value(t, 0));
    b.id_plane[at] = thing_explosion;
    // Unsigned arithmetic keeps odd sizes defined: size 1 gives 0, size 4 gives 48, and size 17
    // gives 256, whose low byte is 0 again.
    b.param_plane[at] = static_cast<uint8_t>((size - 1) * 16); // any size: the low byte
    robot_clear(b, t.id);
    return result::returns;
}

result cmd_char(turn_state &t) {
    t.r.glyph = static_cast<uint8_t>(argument_value(t, 0));
    return done;
}

result cmd_color(turn_state &t) {
    if (t.id == 0) return done;
    board &b = *t.w.active_board;
    int at = t.x + t.y * b.width;
    b.color_plane[at] = static_cast<uint8_t>(color_combine(argument_color(t, 0), b.color_plane[at]));
    return done;
}

result cmd_become(turn_state &t) {
    if (t.id == 0) return done;
    int kind = argument_code(t, 1);
    if (kind >= thing_total) return done; // no such thing can stand on a board
    board &b = *t.w.active_board;
    int at = t.x + t.y * b.width;
    b.color_plane[at] = static_cast<uint8_t>(color_combine(argument_color(t, 0), b.color_plane[at]));
    b.id_plane[at] = static_cast<uint8_t>(kind);
    // A robot that becomes either robot kind keeps its record and number, so the parameter is left
    // alone and the program runs on. For other kinds the record goes, and the last argument is
    // read before that happens.
    if (kind == thing_robot || kind == thing_pushable_robot) return done;
    b.param_plane[at] = static_cast<uint8_t>(placed_param(kind, argument_color(t, 2)));
    world &w = t.w;
    int x = t.x, y = t.y;
    robot_clear(b, t.id);
    if (kind >= thing_sensor) remove_top(w, x, y);
    // A floor thing now stands where the robot stood, so whatever lay beneath is replaced by plain
    // space and two floors are not stacked in one cell.
    if (thing_has(kind, prop_floor)) {
        b.under_id_plane[at] = thing_space;
        b.under_color_plane[at] = 7;
        b.under_param_plane[at] = 0;
    }
    return result::returns;
}

result set_own_id(turn_state &t, int id) {
    if (t.id == 0) return done;
    board &b = *t.w.active_board;
    // Only the kind changes; the parameter still holds the robot's number, so the record stays
    // tied to the cell.
    b.id_plane[t.x + t.y * b.width] = static_cast<uint8_t>(id);
    return done;
}

result cmd_become_pushable(turn_state &t) { return set_own_id(t, thing_pushable_robot); }
result cmd_become_nonpushable(turn_state &t) { return set_own_id(t, thing_robot); }

result cmd_lavawalker(turn_state &t) {
    if (t.id != 0) t.r.lava_walker = 1;
    return done;
}

result cmd_nonlavawalker(turn_state &t) {
    if (t.id != 0) t.r.lava_walker = 0;
    return done;
}

// Each row joins a command number to its handler. The handlers not defined above come from the
// other two files of the group through cmd_board.h.
constexpr command_row rows[] = {
    {1, cmd_die},
    {4, cmd_go},
    {5, cmd_walk},
    {6, cmd_become},
    {7, cmd_char},
    {8, cmd_color},
    {9, cmd_gotoxy},
    {20, cmd_if_any},
    {21, cmd_if_no},
    {22, cmd_if_dir},
    {23, cmd_if_not_dir},
    {24, cmd_if_xy},
    {25, cmd_if_at},
    {26, cmd_if_dir_of_player},
    {31, cmd_explode},
    {32, cmd_put_dir},
    {50, cmd_open},
    {68, cmd_try},
    {69, cmd_rotatecw},
    {70, cmd_rotateccw},
    {71, cmd_switch},
    {72, cmd_shoot},
    {73, cmd_laybomb},
    {74, cmd_laybomb_high},
    {75, cmd_shootmissile},
    {76, cmd_shootseeker},
    {77, cmd_spitfire},
    {78, cmd_lazerwall},
    {79, cmd_put_xy},
    {80, cmd_die_item},
    {82, cmd_copyrobot_named},
    {83, cmd_copyrobot_xy},
    {84, cmd_copyrobot_dir},
    {85, cmd_duplicate_dir},
    {86, cmd_duplicate_xy},
    {100, cmd_put_dir_of_player},
    {101, cmd_walk_string},
    {118, cmd_move_all},
    {119, cmd_copy_xy},
    {124, cmd_become_pushable},
    {125, cmd_become_nonpushable},
    {131, cmd_avalanche},
    {132, cmd_copy_dir},
    {133, cmd_lavawalker},
    {134, cmd_nonlavawalker},
    {135, cmd_change},
    {203, cmd_push},
    {232, cmd_persistent_go},
};
// Adding or removing a row means changing this count too, so a row lost by accident stops the
// build.
static_assert(std::size(rows) == 48);

} // namespace

std::span<const command_row> board_command_rows() { return rows; }

} // namespace vtl
