// Copies of robots: a new robot made from another one, and a robot whose
// program and state are replaced by another's.
#pragma once

namespace vtl {

struct board;
struct robot;

// A new slot holding a copy of source placed at (x, y), restarted at its
// first command unless it was stopped; -1 when the board has 255 robots.
// The cell itself is left to the caller.
int robot_duplicate(board &b, const robot &source, int x, int y);
// Robot n (0: the global robot) becomes a copy of source where it stands,
// taking its name too unless it is the global robot.
void robot_copy_into(board &b, const robot &source, int n);

} // namespace vtl
