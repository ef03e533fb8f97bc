// Shared by the files of the commands for the robot on the board: the
// handlers each file defines for the row table in cmd_board.cpp, and the
// small steps several of them take.
#pragma once

#include "robots/commands.h"

namespace vtl {

struct board;

// Push, enter transports, fire and water; lava too for a lavawalker.
int robot_move_flags(const robot &r);
// After the robot moved in engine direction d: (x, y) becomes its new cell
// (beyond a transport when it went through one).
void follow_move(turn_state &t, int d);
// True when the cell holds this turn's robot.
bool holds_self(const turn_state &t, int x, int y);
// True when the robot was deleted or replaced during the command: the turn
// must be left without touching it again.
bool self_gone(const turn_state &t);
// The neighbour of the robot's cell in robot direction d (1..4).
bool robot_neighbour(const turn_state &t, int d, int &nx, int &ny);

// cmd_board_place.cpp
command_result cmd_put_dir(turn_state &t);
command_result cmd_put_dir_of_player(turn_state &t);
command_result cmd_put_xy(turn_state &t);
command_result cmd_copy_xy(turn_state &t);
command_result cmd_copy_dir(turn_state &t);
command_result cmd_change(turn_state &t);
command_result cmd_avalanche(turn_state &t);
command_result cmd_if_any(turn_state &t);
command_result cmd_if_no(turn_state &t);
command_result cmd_if_dir(turn_state &t);
command_result cmd_if_not_dir(turn_state &t);
command_result cmd_if_xy(turn_state &t);
command_result cmd_if_at(turn_state &t);
command_result cmd_if_dir_of_player(turn_state &t);

// cmd_board_act.cpp
command_result cmd_shoot(turn_state &t);
command_result cmd_laybomb(turn_state &t);
command_result cmd_laybomb_high(turn_state &t);
command_result cmd_shootmissile(turn_state &t);
command_result cmd_shootseeker(turn_state &t);
command_result cmd_spitfire(turn_state &t);
command_result cmd_lazerwall(turn_state &t);
command_result cmd_push(turn_state &t);
command_result cmd_rotatecw(turn_state &t);
command_result cmd_rotateccw(turn_state &t);
command_result cmd_switch(turn_state &t);
command_result cmd_move_all(turn_state &t);
command_result cmd_open(turn_state &t);
command_result cmd_copyrobot_named(turn_state &t);
command_result cmd_copyrobot_xy(turn_state &t);
command_result cmd_copyrobot_dir(turn_state &t);
command_result cmd_duplicate_dir(turn_state &t);
command_result cmd_duplicate_xy(turn_state &t);

} // namespace vtl
