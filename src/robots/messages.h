// Labels, subroutines and messages between robots and from the engine.
#pragma once

#include "engine/robot_hooks.h" // builtin_message
#include "world/robot_labels.h" // label_scan, label_lookup, label_zap, label_restore

namespace vtl {

struct world;
struct robot;

void jump_to(robot &r, int position);
int message_robot(robot &r, const char *label, int ignore_lock, int return_to_next);
int message_robot_number(world &w, int id, const char *label, int ignore_lock);
int message_self(world &w, robot &r, const char *label);
// message_self of a label name not starting with '#' whose label_lookup
// gave position (the interpreter remembers it between jumps).
int message_self_at(robot &r, int position);
void message_all(world &w, const char *label);
void message_named(world &w, const char *name, const char *label, int ignore_lock);
void raise_builtin(world &w, int id, int code);
// Connects the interpreter to what lies below it: the engine's robot calls
// (turns, built-in messages, sensors) and "PLAYERHURT" as the counters'
// notice that the player was hurt. The player does it at start-up.
void install_robots();
void message_cell(world &w, int sender, int x, int y, const char *label);
void sensor_order(world &w, int sensor, const char *command);
void sensor_notify_on(world &w, int sensor);
void sensor_notify_pushed(world &w, int sensor);

} // namespace vtl
