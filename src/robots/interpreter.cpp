// A robot's turn: whether it is the robot's cycle, its walk, and the
// command loop with the flags that end or redirect it.
#include "robots/interpreter.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "bytecode/bytecode.h"
#include "counters/counters.h"
#include "engine/movement.h"
#include "robots/cmd_board.h"
#include "robots/commands.h"
#include "robots/position_table.h"
#include "platform/platform.h"
#include "robots/messages.h"
#include "things/things.h"
#include "world/world.h"

namespace vtl {

namespace {

constexpr int robot_move_flags = move_push | move_transport | move_fire | move_water;

robot *robot_of(world &w, int id) {
    if (id == 0) return &w.world_robot;
    board *b = w.active_board;
    if (!b || id < 0 || id >= static_cast<int>(b->robots.size())) return nullptr;
    robot *r = b->robots[id];
    return r && r->in_use ? r : nullptr;
}

void clear_prefixes(world &w) { w.rel_first = w.rel_single = w.rel_last = 0; }

int program_bytes(const robot &r) {
    int size = r.program_size;
    return size > static_cast<int>(r.program.size()) ? static_cast<int>(r.program.size()) : size;
}

// The walk at the start of a turn. False when the turn ends here.
bool walk(world &w, robot &r, int &x, int &y) {
    int d = r.walk_direction;
    if (d < 1 || d > 4) return true;
    int flags = robot_move_flags | (r.lava_walker ? move_lava : 0);
    int result = move_thing(w, x, y, d - 1, flags);
    if (result == move_edge) {
        if (message_robot(r, "edge", 1, 0) == 2) message_robot(r, "thud", 1, 0);
    } else if (result != move_moved) {
        message_robot(r, "thud", 1, 0);
    } else {
        int nx = x, ny = y;
        if (w.active_board) step_dir(*w.active_board, x, y, d - 1, nx, ny);
        x = nx;
        y = ny;
        board &b = *w.active_board;
        if (b.id_plane[static_cast<size_t>(y) * b.width + x] == thing_transport) return false;
    }
    return r.program_line != 0;
}

// How many encoded arguments each command has, from the command table.
struct argument_counts {
    uint8_t count[256];
    argument_counts() {
        for (int i = 0; i < 256; i++) count[i] = static_cast<uint8_t>(command_encoded_count(i));
    }
};
const argument_counts encoded_counts;

static_assert(decoded_argument_total == max_command_types, "a decoded command holds every argument");
static_assert(max_program_size <= UINT16_MAX, "a decoded argument offset takes 16 bits");

// Walks the command at the robot's position into d. False when the command
// is not well formed (command_well_formed's test, made in the same walk
// that finds the arguments): such a command is never run.
bool decode_command(const robot &r, int size, int position, decoded_command &d) {
    const uint8_t *program = r.program.data();
    if (!command_framed(program, size, position)) return false;
    int end = position + 1 + program[position]; // one past the last argument byte
    int number = command_number(program, position);
    int wanted = encoded_counts.count[number];
    int argument = first_argument(position);
    for (int i = 0; i < wanted; i++) {
        if (argument >= end) return false;
        int next = next_argument(program, argument);
        if (next > end) return false;
        if (argument_is_string(program, argument) && program[next - 1] != 0) return false;
        d.arguments[i] = static_cast<uint16_t>(argument);
        argument = next;
    }
    d.position = position;
    d.size = size;
    d.number = static_cast<uint8_t>(number);
    d.count = static_cast<uint8_t>(wanted);
    return true;
}

// The command at the robot's position, walked the first time it runs and
// remembered by the robot until its program or labels change; null when it
// is not well formed. Its arguments are copied into the turn, so that a
// command which drops the robot's memos reads its own as they were.
const decoded_command *read_arguments(turn_state &t) {
    robot &r = t.r;
    int size = program_bytes(r);
    int position = r.program_line;
    decoded_command *d = r.decoded_commands.size() == position_table_total
                             ? position_find(r.decoded_commands, position)
                             : nullptr;
    if (!d || d->size != size) {
        d = &position_claim(r.decoded_commands, position);
        if (!decode_command(r, size, position, *d)) {
            *d = decoded_command{};
            return nullptr;
        }
    }
    static_assert(sizeof t.arguments == sizeof d->arguments, "the turn holds every decoded argument");
    std::memcpy(t.arguments, d->arguments, sizeof t.arguments);
    t.argument_count = d->count;
    t.position = position;
    return d;
}

// locate_player's own first test, without the call when it holds.
bool player_in_place(const world &w) {
    const board *b = w.active_board;
    return b && w.player_x >= 0 && w.player_y >= 0 && w.player_x < b->width && w.player_y < b->height &&
           b->id_plane[static_cast<size_t>(w.player_y) * b->width + w.player_x] == thing_player;
}

enum class loop_end { end_turn, leave };

// After each command that left the turn going: whether the cycle's budget
// ends the turn here. A turn that began past the cap keeps a few commands.
bool cycle_budget_spent(turn_state &t, bool began_past_cap) {
    world &w = t.w;
    w.cycle_work++;
    if (t.count % outside_check_commands == 0 && t.count != 0 &&
        (quit_requested_by_signal() || window_close_pending()))
        w.cycle_work = std::max(w.cycle_work, cycle_work_cap);
    if (w.cycle_work < cycle_work_cap) return false;
    return !began_past_cap || t.count >= after_cap_commands;
}

// The usual case, checked after every command and so kept cheap: the
// robot's record is in its slot and its cell still names it.
inline bool in_place(const turn_state &t) {
    const board *b = t.w.active_board;
    if (t.id == 0) return true;
    if (!b || static_cast<size_t>(t.id) >= b->robots.size() || b->robots[t.id] != &t.r) return false;
    size_t at = static_cast<size_t>(t.x) + static_cast<size_t>(t.y) * static_cast<size_t>(b->width);
    if (t.x < 0 || t.y < 0 || t.x >= b->width || t.y >= b->height) return false;
    uint8_t id = b->id_plane[at];
    return (id == thing_robot || id == thing_pushable_robot) && b->param_plane[at] == t.id;
}

// Whether this robot's record has left its slot (freed) during its turn.
bool record_freed(const turn_state &t) {
    if (t.id == 0) return false;
    const board *b = t.w.active_board;
    return !b || t.id >= static_cast<int>(b->robots.size()) || b->robots[t.id] != &t.r;
}

// A command can move the robot without saying so: its lazer knocks the
// player back into it, and the player pushes it on. The rest of the turn
// must aim from where it stands, not write over it from where it stood.
// False when it stands on no cell at all (its turn ends there).
bool follow_displaced(turn_state &t) {
    if (t.id == 0 || holds_self(t, t.x, t.y)) return true;
    const board &b = *t.w.active_board;
    for (int y = 0; y < b.height; y++)
        for (int x = 0; x < b.width; x++)
            if (holds_self(t, x, y)) {
                t.x = x;
                t.y = y;
                t.moved = true;
                return true;
            }
    return false;
}

loop_end command_loop(turn_state &t) {
    world &w = t.w;
    robot &r = t.r;
    const bool began_past_cap = w.cycle_work >= cycle_work_cap;
    for (;;) {
        if (w.forget_decoded) robot_forget_arguments(r);
        const decoded_command *d = read_arguments(t);
        if (!d) {
            // A hostile or damaged program: the robot stops at the command.
            r.run_state = 1;
            return loop_end::end_turn;
        }
        command_handler handler = command_handler_of(d->number);
        t.keeps_prefix = false;
        t.still = t.unsure = false;
        command_result result = command_result::completes;
        if (handler) result = handler(t);
        else t.still = true; // a command without effect
        // A command that replaced the world must say so; the check keeps a
        // handler that forgot from touching freed records.
        if (result == command_result::returns || w.world_reloaded) return loop_end::leave;
        if (!t.still && !in_place(t) && (record_freed(t) || !follow_displaced(t))) return loop_end::leave;
        if (result == command_result::ends_turn) return loop_end::end_turn;

        if (!t.keeps_prefix) {
            clear_prefixes(w);
            r.line_position = 0;
            t.first = false;
        }
        if (r.program_line == 0) return loop_end::end_turn;
        int size = program_bytes(r);
        // The next command's frame is checked when it is read.
        if (!t.jumped) r.program_line += r.program[r.program_line] + 2;
        if (r.program_line <= 0 || r.program_line >= size || r.program[r.program_line] == 0) {
            r.program_line = 0;
            return loop_end::end_turn;
        }
        if (t.moved) compute_blocked(w, t.x, t.y, t.id, t.blocked);
        if (!t.still && !player_in_place(w)) locate_player(w);
        if (!t.keeps_prefix) t.count++;
        if (t.count >= w.commands || t.turn_over || cycle_budget_spent(t, began_past_cap))
            return loop_end::end_turn;
        t.jumped = false;
    }
}

} // namespace

static void take_turn(world &w, int id, int x, int y) {
    clear_prefixes(w);
    bool second_pass = id < 0;
    robot *rp = robot_of(w, second_pass ? -id : id);
    if (!rp) return;
    robot &r = *rp;
    if (second_pass) {
        if (r.run_state != 2) return;
        id = -id;
        r.pos_x = x;
        r.pos_y = y;
        r.cycles_waited = 0;
        r.run_state = 0;
    } else {
        // In 32 bits, wrapping: a jump leaves cycle - 1 here, which for the
        // lowest cycle is the highest count.
        r.cycles_waited = static_cast<int32_t>(static_cast<uint32_t>(r.cycles_waited) + 1u);
        r.pos_x = x;
        r.pos_y = y;
        if (r.cycles_waited < r.cycle) {
            r.run_state = 1;
            return;
        }
        r.cycles_waited = 0;
        if (r.program_size < 3) return;
        if (id != 0 && w.active_board && !walk(w, r, x, y)) {
            if (r.program_line == 0) r.run_state = 1;
            r.cycles_waited = 0;
            r.pos_x = x;
            r.pos_y = y;
            return;
        }
    }
    if (r.program_line == 0 || program_is_empty(program_bytes(r))) {
        r.run_state = 1;
        r.cycles_waited = 0;
        r.pos_x = x;
        r.pos_y = y;
        return;
    }
    turn_state t{w, r, id, x, y, {0, 0, 0, 0}, true, false, false, false, false, 0, 0, {}, 0};
    compute_blocked(w, x, y, id, t.blocked);
    // The global robot's turn too: a board that lost its player gets one.
    locate_player(w);
    if (command_loop(t) == loop_end::leave) return;
    r.cycles_waited = 0;
    r.pos_x = t.x;
    r.pos_y = t.y;
}

// Whoever gives the turn, the robot taking it is known to the operations
// that may free a robot's record (placing the player into a corner), so
// they never free the record whose commands are running.
void robot_turn(world &w, int id, int x, int y) {
    int32_t outer = w.turn_robot;
    w.turn_robot = id < 0 ? -id : id;
    // Programs choose the sizes of what their commands allocate: a failed
    // allocation ends the turn, never the player.
    try {
        take_turn(w, id, x, y);
    } catch (const std::bad_alloc &) {
        report_memory_failure(w);
    }
    w.turn_robot = outer;
}

void compute_blocked(world &w, int x, int y, int id, int blocked[4]) {
    for (int d = 0; d < 4; d++) blocked[d] = 0;
    if (id == 0 || !w.active_board) return;
    const board &b = *w.active_board;
    // Off the board or not floor. Every turn starts with these four, so
    // the cell's neighbours are read straight from the plane.
    if (x >= 0 && y >= 0 && x < b.width && y < b.height) {
        const uint8_t *at = b.id_plane.data() + static_cast<size_t>(y) * b.width + x;
        blocked[dir_north] = y == 0 || !thing_has(at[-b.width], prop_floor);
        blocked[dir_south] = y + 1 == b.height || !thing_has(at[b.width], prop_floor);
        blocked[dir_east] = x + 1 == b.width || !thing_has(at[1], prop_floor);
        blocked[dir_west] = x == 0 || !thing_has(at[-1], prop_floor);
        return;
    }
    for (int d = 0; d < 4; d++) {
        int nx = x, ny = y;
        if (step_dir(b, x, y, d, nx, ny) != 0) {
            blocked[d] = 1;
            continue;
        }
        int thing = b.id_plane[static_cast<size_t>(ny) * b.width + nx];
        blocked[d] = thing_has(thing, prop_floor) ? 0 : 1;
    }
}

} // namespace vtl
