// Labels, subroutines and messages between robots and from the engine.
#pragma once

#include "world/robot_labels.h" // label_scan, label_lookup, label_zap, label_restore

namespace vtl {

struct world;
struct board;
struct robot;

// Built-in messages the engine raises.
enum builtin_message : int {
    msg_touch = 0,
    msg_bombed = 1,
    msg_invinco = 2,
    msg_pushed = 3,
    msg_playershot = 4,
    msg_neutralshot = 5,
    msg_enemyshot = 6,
    msg_playerhit = 7,
    msg_lazer = 8,
    msg_spitfire = 9,
    msg_justloaded = 10,
    msg_justentered = 11,
    msg_goop_touched = 12,
    msg_playerhurt = 13,
};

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
// Installs "PLAYERHURT" as the counters' notice that the player was hurt.
void install_robot_notices();
void message_cell(world &w, int sender, int x, int y, const char *label);
void sensor_order(world &w, int sensor, const char *command);
void sensor_notify_on(world &w, int sensor);
void sensor_notify_pushed(world &w, int sensor);

// The board's robots sorted by name (letter case ignored). name_range finds
// the first and last index holding a name, or where it would go.
struct name_span {
    bool found;
    int first, last; // when not found, first is the insertion index
};
name_span name_range(const board &b, const char *name);
void name_insert(board &b, robot *r);
void name_remove(board &b, robot *r);
void robot_rename(board &b, robot &r, const char *name);
// Frees robot id and empties its slot; for 0 (the global robot) only its
// program, labels and stack go and it is marked unused.
void robot_clear(board &b, int id);
} // namespace vtl
