// Sending robots to labels: the jump, subroutine calls and returns, sends by
// name, to all robots and to a cell, and the built-in messages of the engine.
#include "robots/messages.h"

#include <strings.h>

#include "bytecode/bytecode.h"
#include "counters/counters.h"
#include "robots/interpreter.h"
#include "things/things.h"
#include "world/world.h"

namespace vtl {

namespace {

// Delivers messages by moving a robot's program position to a label; the commands there run later,
// when the interpreter gives the robot its turn. Sends by number, name, cell or to all robots find
// their targets and end in message_robot, which checks the lock, looks the label up and calls
// jump_to. Labels starting with '#' also use the robot's return stack. Sends by name reach sensors
// too, through sensor_order, which may send messages back through message_named. install_robots
// must run before the engine's calls can arrive here.
constexpr int stack_limit = 65536;

// Message texts a sensor obeys instead of jumping.
bool has_sensors(const board &b) { return b.sensor_count > 0; }

// The capacity doubles while one slot is still spare: at capacity 4 and depth 3 it becomes 8. It
// can reach stack_limit, which leaves room for 65535 positions; beyond that the position is
// dropped and the caller still jumps.
void push_return(robot &r, int position) {
    if (r.stack_depth + 1 >= r.stack_capacity) {
        if (2 * (r.stack_depth + 1) > stack_limit) return;
        r.stack_capacity = 2 * (r.stack_depth + 1);
    }
    // The vector may be shorter than the recorded capacity, so it is brought up to size before the
    // write.
    if (static_cast<int>(r.stack.size()) < r.stack_capacity) r.stack.resize(r.stack_capacity);
    r.stack[r.stack_depth++] = position;
}

// The recorded size is cut to the bytes really held, so that the search for the next command stays
// inside the program.
int next_after(const robot &r) {
    int size = r.program_size < static_cast<int>(r.program.size()) ? r.program_size
                                                                  : static_cast<int>(r.program.size());
    return next_command(r.program.data(), size, r.program_line);
}

} // namespace

// Position 0 means stopped, so jumping there halts the robot; a return does this when the call
// found it stopped.
void jump_to(robot &r, int position) {
    r.line_position = 0;
    r.program_line = position;
    // The next normal turn adds one and compares with cycle, so the robot acts on that turn
    // instead of waiting: with cycle 5 this stores 4, which becomes 5 and passes.
    r.cycles_waited = static_cast<int32_t>(static_cast<uint32_t>(r.cycle) - 1u); // wraps for the lowest cycle
    // State 2 is what a second-pass turn requires, so a robot that had already ended its turn as
    // idle can still answer in the same cycle.
    if (r.run_state == 1) r.run_state = 2;
}

// Gives 0 when the message was accepted, 1 when the lock refused it and 2 when there is no program
// or no such label. Callers use the difference: the walk tries "thud" only when "edge" gave 2.
int message_robot(robot &r, const char *label, int ignore_lock, int return_to_next) {
    if (r.locked && !ignore_lock) return 1;
    if (program_is_empty(r.program_size)) return 2;
    if (label[0] != '#') {
        int p = label_lookup(r, label);
        if (p < 0) return 2;
        jump_to(r, p);
        return 0;
    }
    if (strcasecmp(label + 1, "return") == 0) {
        // A return with nothing to return to counts as accepted but leaves the robot where it is.
        if (r.stack_depth <= 0) return 0;
        r.stack_depth--;
        jump_to(r, r.stack[r.stack_depth]);
        return 0;
    }
    if (strcasecmp(label + 1, "top") == 0) {
        if (r.stack_depth <= 0) return 0;
        // Goes back to the outermost caller and forgets the calls in between.
        jump_to(r, r.stack[0]);
        r.stack_depth = 0;
        return 0;
    }
    // The label is looked up with its '#', so a subroutine is a different label from the plain
    // name.
    int p = label_lookup(r, label);
    if (p < 0) return 2;
    int back = 0;
    // A message from elsewhere returns to the command it interrupted, while a robot's own call
    // returns to the one after it, since returning to the call itself would repeat it. A stopped
    // robot saves 0 and stops again on return.
    if (r.program_line != 0) back = return_to_next ? next_after(r) : r.program_line;
    // This must come before the jump, which overwrites the position that back was taken from.
    push_return(r, back);
    jump_to(r, p);
    return 0;
}

int message_robot_number(world &w, int id, const char *label, int ignore_lock) {
    if (id == 0) return w.world_robot.in_use ? message_robot(w.world_robot, label, ignore_lock, 0) : 2;
    board *b = w.active_board;
    if (!b || id < 0 || id >= static_cast<int>(b->robots.size())) return 2;
    robot *r = b->robots[id];
    if (!r || !r->in_use) return 2;
    return message_robot(*r, label, ignore_lock, 0);
}

// A robot's messages to itself pass its own lock and return to the command after the send.
int message_self(world &, robot &r, const char *label) { return message_robot(r, label, 1, 1); }

int message_self_at(robot &r, int position) {
    // What message_robot does for such a name when the lock is ignored.
    if (program_is_empty(r.program_size) || position < 0) return 2;
    jump_to(r, position);
    return 0;
}

// Respects each robot's lock. Sensors are not reached from here; message_named adds them for
// "all".
void message_all(world &w, const char *label) {
    if (w.world_robot.in_use) message_robot(w.world_robot, label, 0, 0);
    board *b = w.active_board;
    if (!b) return;
    for (size_t i = 0; i < b->robots_by_name.size(); i++)
        if (robot *r = b->robots_by_name[i]) message_robot(*r, label, 0, 0);
}

void message_named(world &w, const char *name, const char *label, int ignore_lock) {
    board *b = w.active_board;
    if (strcasecmp(name, "all") == 0) {
        message_all(w, label);
    } else {
        if (w.world_robot.in_use && strcasecmp(w.world_robot.name, name) == 0)
            message_robot(w.world_robot, label, ignore_lock, 0);
        if (b) {
            // The list is sorted by name: find the run of this name.
            auto &list = b->robots_by_name;
            // Finds the first entry not below the name, so that duplicates are all visited: for B
            // in A, B, B, C, lo and hi meet at 1 and the loop below sends to 1 and 2.
            size_t lo = 0, hi = list.size();
            while (lo < hi) {
                size_t mid = (lo + hi) / 2;
                if (strcasecmp(list[mid]->name, name) < 0) lo = mid + 1;
                else hi = mid;
            }
            for (size_t i = lo; i < list.size() && strcasecmp(list[i]->name, name) == 0; i++)
                message_robot(*list[i], label, ignore_lock, 0);
        }
    }
    if (!b || !has_sensors(*b)) return;
    bool everyone = strcasecmp(name, "all") == 0;
    // Sensor slots count from 1. Each slot is tested again when reached, because an order can
    // delete a sensor.
    for (int n = 1; n <= b->sensor_count && n < static_cast<int>(b->sensors.size()); n++) {
        sensor *s = b->sensors[n];
        if (!s || !s->in_use) continue;
        if (everyone || strcasecmp(s->name, name) == 0) sensor_order(w, n, label);
    }
}

void message_cell(world &w, int sender, int x, int y, const char *label) {
    board *b = w.active_board;
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return;
    size_t at = static_cast<size_t>(y) * b->width + x;
    int thing = b->id_plane[at];
    if (thing != thing_robot && thing != thing_pushable_robot) return;
    int id = b->param_plane[at];
    // A robot that aims at its own cell is treated as messaging itself, so its lock does not stop
    // it. Sender 0 is the global robot, which stands on no cell.
    if (id == sender && sender != 0 && id < static_cast<int>(b->robots.size()) && b->robots[id]) {
        message_self(w, *b->robots[id], label);
        return;
    }
    message_robot_number(w, id, label, 0);
}

void raise_builtin(world &w, int id, int code) {
    static constexpr const char *labels[] = {
        "TOUCH",   "BOMBED",     "INVINCO",    "PUSHED",      "PLAYERSHOT",
        "NEUTRALSHOT", "ENEMYSHOT", "PLAYERHIT", "LAZER",     "SPITFIRE",
        "JUSTLOADED", "JUSTENTERED", "GOOPTOUCHED", "PLAYERHURT",
    };
    // Checks the number of labels only; their order must follow the message codes by hand.
    static_assert(sizeof labels / sizeof labels[0] == msg_playerhurt + 1);
    if (code < 0 || code > msg_playerhurt) return;
    switch (code) {
    case msg_invinco:
    case msg_playerhit:
    case msg_justloaded:
    case msg_justentered:
    case msg_goop_touched:
    case msg_playerhurt:
        // These go to every robot, so id is ignored.
        message_all(w, labels[code]);
        return;
    case msg_playershot:
    case msg_neutralshot:
    case msg_enemyshot:
        // The general "SHOT" is tried when the specific label was not accepted. A locked robot
        // refuses both.
        if (message_robot_number(w, id, labels[code], 0) != 0) message_robot_number(w, id, "SHOT", 0);
        return;
    default:
        message_robot_number(w, id, labels[code], 0);
        return;
    }
}

void install_robots() {
    set_robot_hooks({robot_turn, raise_builtin, sensor_notify_on, sensor_notify_pushed});
    set_player_hurt_notice([](world &w) { raise_builtin(w, 0, msg_playerhurt); });
}

} // namespace vtl
