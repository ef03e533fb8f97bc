// Stand-ins for the interpreter and robot messages until they are written;
// they change nothing so that code calling them links. Removed when they
// land.
#include "robots/interpreter.h"
#include "robots/messages.h"

namespace vtl {

void robot_turn(world &, int, int, int) {}
int32_t eval_param(world &, const uint8_t *, int) { return 0; }
char *interpolate(world &, const char *text, int, char *out) {
    int i = 0;
    for (; text[i] && i < 511; i++) out[i] = text[i];
    out[i] = 0;
    return out;
}
void compute_blocked(world &, int, int, int, int blocked[4]) {
    for (int i = 0; i < 4; i++) blocked[i] = 0;
}
void label_scan(robot &) {}
int label_lookup(const robot &, const char *) { return -1; }
void jump_to(robot &, int) {}
int message_robot(robot &, const char *, int, int) { return 2; }
int message_robot_number(world &, int, const char *, int) { return 2; }
int message_self(world &, robot &, const char *) { return 2; }
void message_all(world &, const char *) {}
void message_named(world &, const char *, const char *, int) {}
void raise_builtin(world &, int, int) {}
void message_cell(world &, int, int, int, const char *) {}
int label_zap(robot &, const char *) { return 0; }
int label_restore(robot &, const char *) { return 0; }
void sensor_order(world &, int, const char *) {}
void sensor_notify_on(world &, int) {}
void sensor_notify_pushed(world &, int) {}

} // namespace vtl
