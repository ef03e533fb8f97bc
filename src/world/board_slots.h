// Free slots in a board's robot, scroll and sensor tables: the lowest empty
// number, or one past the last, never above 255.
#pragma once

namespace vtl {

struct board;

// The number of an empty slot (the table has grown to hold it), or -1 when
// all 255 are taken. The slot stays empty until the caller fills it.
int robot_new_slot(board &b);
int scroll_new_slot(board &b);
int sensor_new_slot(board &b);

} // namespace vtl
