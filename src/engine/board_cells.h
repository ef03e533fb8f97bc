// Small accessors the movement and board-update code share: reading the
// planes of the active board by position, and finding the robot or sensor
// a cell names without trusting the cell (a damaged or hand-made board may
// name records it does not hold).
#pragma once

#include "things/things.h"
#include "world/world.h"

namespace vtl {

inline bool is_direction(int d) { return d >= 0 && d <= 3; }

inline bool on_board(const board &b, int x, int y) {
    return x >= 0 && y >= 0 && x < b.width && y < b.height;
}
inline int cell_offset(const board &b, int x, int y) { return x + y * b.width; }

inline int top_id(const board &b, int x, int y) { return b.id_plane[cell_offset(b, x, y)]; }
inline int top_param(const board &b, int x, int y) { return b.param_plane[cell_offset(b, x, y)]; }
inline int top_color(const board &b, int x, int y) { return b.color_plane[cell_offset(b, x, y)]; }
inline int under_id(const board &b, int x, int y) { return b.under_id_plane[cell_offset(b, x, y)]; }

inline bool is_robot_id(int id) { return id == thing_robot || id == thing_pushable_robot; }
inline bool is_water(int id) { return id >= thing_still_water && id <= thing_w_water; }
inline bool is_whirlpool(int id) { return id >= thing_whirlpool && id <= thing_whirlpool4; }

// The robot numbered n on the board, or null when the board holds none by
// that number (0 is the global robot and never a cell's robot).
inline robot *board_robot(const board &b, int n) {
    if (n < 1 || n > b.robot_count || static_cast<size_t>(n) >= b.robots.size()) return nullptr;
    return b.robots[n];
}
inline bool board_has_sensor(const board &b, int n) {
    return n >= 1 && n <= b.sensor_count && static_cast<size_t>(n) < b.sensors.size() &&
           b.sensors[n] != nullptr;
}

// Raises a built-in message for the robot a cell names, when it exists.
void tell_robot(world &w, int robot_number, int code);
// Passes "SENSORON" / "SENSORPUSHED" to the robot of the sensor a cell
// names, when that sensor exists.
void tell_sensor_on(world &w, int sensor_number);
void tell_sensor_pushed(world &w, int sensor_number);

} // namespace vtl
