// A robot's turn: running its commands, evaluating arguments, directions.
#pragma once

#include <cstdint>

namespace vtl {

struct world;

// id > 0 a normal turn, 0 the global robot (x = y = -1), < 0 the
// second-pass turn of robot -id.
void robot_turn(world &w, int id, int x, int y);
int32_t eval_param(world &w, const uint8_t *argument, int id);
char *interpolate(world &w, const char *text, int id, char *out);
void compute_blocked(world &w, int x, int y, int id, int blocked[4]);

} // namespace vtl
