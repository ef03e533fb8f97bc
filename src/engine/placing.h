// Placing a thing on a cell of the active board and moving the player onto
// one: the engine's rules and robot commands both write cells this way.
#pragma once

namespace vtl {

struct world;

// A colour argument written onto a cell: 0..255 as it is, 256 + f a new
// foreground, 272 + b a new background, 288 the old colour. Anything else
// (a counter can hold any number) is taken by its low byte.
int color_combine(int code, int old_color);

// The parameter a thing gets when placed with "p??" (param_any).
int default_param(int id);
// A parameter argument as placed: "p??" gives the default, anything else
// its low byte.
int placed_param(int id, int param);

// 1 placed, 0 refused (the cell holds the player, or is off the board).
// The robot, scroll or sensor the cell held is deleted.
int put_at(world &w, int id, int color, int param, int x, int y);

// Moves the player onto (x, y), deleting the robot, scroll or sign there; a
// sensor stays under the player and is told. 0 when the player is there.
int player_to(world &w, int x, int y);

} // namespace vtl
