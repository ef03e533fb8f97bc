// The few calls the engine makes into the robot interpreter: running a
// robot's turn and telling robots and sensors what happened to them. The
// interpreter lies above the engine (its commands move things, hurt the
// player and change boards), so it fills this table at start-up, as the ui
// fills the error reporter. Until then robots neither run nor hear anything,
// which is what a run of the engine alone wants.
#pragma once

namespace vtl {

struct world;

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

struct robot_hooks {
    // id > 0 a normal turn, 0 the global robot (x = y = -1), < 0 the
    // second-pass turn of robot -id.
    void (*robot_turn)(world &w, int id, int x, int y);
    // Robot id (0 the global robot) is sent the label of code.
    void (*raise_builtin)(world &w, int id, int code);
    // The player stepped onto sensor n, or sensor n was pushed.
    void (*sensor_notify_on)(world &w, int sensor);
    void (*sensor_notify_pushed)(world &w, int sensor);
};

// Every entry must be set; nullptr entries are refused and keep the old one.
void set_robot_hooks(const robot_hooks &hooks);
const robot_hooks &robot_calls();

} // namespace vtl
