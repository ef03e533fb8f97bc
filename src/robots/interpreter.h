// A robot's turn: running its commands, evaluating arguments, directions.
#pragma once

#include <cstdint>

#include "counters/expressions.h" // interpolate

namespace vtl {

struct world;

// The robot work of one game cycle (commands, and bulk string bytes by the
// kilobyte) is capped, whatever the command limit: the turn that reaches the
// cap ends there as at the command limit. Turns given later in the same
// cycle still run, each up to after_cap_commands commands, so the rest of
// the board goes on working. A signal or a closed window, seen every
// outside_check_commands commands of a turn, spends the budget at once.
constexpr int64_t cycle_work_cap = 5000000;
constexpr int after_cap_commands = 40;
constexpr int outside_check_commands = 65536;

// id > 0 a normal turn, 0 the global robot (x = y = -1), < 0 the
// second-pass turn of robot -id.
void robot_turn(world &w, int id, int x, int y);
int32_t eval_param(world &w, const uint8_t *argument, int id);
void compute_blocked(world &w, int x, int y, int id, int blocked[4]);

// Whether condition code (low byte the condition, high byte a direction for
// the conditions that take one) holds for the robot at (x, y).
bool condition_holds(world &w, int id, int x, int y, int walk_direction, const int blocked[4],
                     int code);

// Coordinate prefixes: each adds the offset its "rel" prefix asks for and
// clamps the result into the bounds (the board for the first three).
void rel_apply_single(world &w, int rx, int ry, int &x, int &y);
void rel_apply_pair(world &w, int rx, int ry, int &x1, int &y1, int &x2, int &y2);
void rel_apply_first(world &w, int rx, int ry, int &x, int &y, int width, int height);
void rel_apply_last(world &w, int rx, int ry, int &x, int &y, int width, int height);
void rel_apply_image(world &w, int rx, int ry, int &x, int &y, int width, int height);

} // namespace vtl
