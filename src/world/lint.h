// The world lint: what in a world will quietly do nothing when it runs
// (jumps and sends to labels or robots that do not exist, counter names one
// letter away from the engine's own, damaged programs, and board exits and
// passages that lead to boards the world does not have).
#pragma once

#include <string>
#include <vector>

namespace vtl {

struct world;
struct robot;

struct lint_finding {
    int board;              // board number, or -1 for the global robot or the world itself
    std::string board_name;
    int robot;              // robot number on the board (0: the global robot, -1: no robot)
    std::string robot_name;
    int line;               // line of the program's text, from 1
    std::string message;
    int x = -1, y = -1;     // the cell of a finding about a thing on the board
};

// Findings in board order; within a board its links first, then robot
// order, then line order.
void lint_world(const world &w, std::vector<lint_finding> &out);

// Links to boards the world does not have: the world's start, game-over and
// respawn boards (board -1), and each board's exits and passages.
void lint_world_links(const world &w, std::vector<lint_finding> &out);
void lint_board_links(const world &w, int number, std::vector<lint_finding> &out);

// The same for one program on its own: its labels, counter names and
// damage; sends are not checked, since the robots it talks to are unknown.
void lint_program(const robot &r, std::vector<lint_finding> &out);

// "board 1 "Cellar", robot 2 "guard", line 5: <message>", or for a link
// "board 1 "Cellar", cell (3, 4): <message>"
std::string lint_finding_text(const lint_finding &finding);

// True when the name is one the engine gives a meaning of its own (a
// built-in counter, or a counter the engine itself keeps).
bool lint_is_engine_name(const char *name);
// The engine name the given name is one letter away from, or null.
const char *lint_near_engine_name(const char *name);

} // namespace vtl
