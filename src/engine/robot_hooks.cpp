// The table of robot calls, doing nothing until the interpreter fills it.
#include "engine/robot_hooks.h"

namespace vtl {

namespace {

void no_turn(world &, int, int, int) {}
void no_message(world &, int, int) {}
void no_notice(world &, int) {}

robot_hooks connected = {no_turn, no_message, no_notice, no_notice};

} // namespace

void set_robot_hooks(const robot_hooks &hooks) {
    if (hooks.robot_turn) connected.robot_turn = hooks.robot_turn;
    if (hooks.raise_builtin) connected.raise_builtin = hooks.raise_builtin;
    if (hooks.sensor_notify_on) connected.sensor_notify_on = hooks.sensor_notify_on;
    if (hooks.sensor_notify_pushed) connected.sensor_notify_pushed = hooks.sensor_notify_pushed;
}

const robot_hooks &robot_calls() { return connected; }

} // namespace vtl
