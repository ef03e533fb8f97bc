// The built-in messages movement and the board update send: each reaches
// the robot (or the sensor's robot) it concerns, at the label it names.
#include <gtest/gtest.h>

#include "counters/counters.h"
#include "engine/board_update.h"
#include "engine/movement.h"
#include "engine_support.h"
#include "robots/messages.h"
#include "things/things.h"
#include "world/cells.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// These must agree with where robot 1 stands on the "hall" board of messages.txt, because the
// events below are aimed relative to them.
constexpr int rx = 4, ry = 2; // the listening robot

struct message_case {
    const char *label;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // world as their argument.
    void (*event)(world &w);
};

const message_case message_cases[] = {
    {"playershot", [](world &w) { fire_bullet(w, rx - 1, ry, dir_east, bullet_player); }},
    {"enemyshot", [](world &w) { fire_bullet(w, rx + 1, ry, dir_west, bullet_enemy); }},
    {"lazer", [](world &w) { emit_lazer(w, rx, 0, dir_south, 4, 0x0c); }},
    {"spitfire", [](world &w) { spit_fire(w, rx + 1, ry, dir_west); }},
    {"spitfire",
     [](world &w) {
         // The second way to the same label: fire that already exists moves into the robot. The
         // move is blocked, yet the message must still be sent.
         place_thing(w, rx, ry + 1, thing_shooting_fire, 0, 0);
         EXPECT_EQ(move_thing(w, rx, ry + 1, dir_north, 0xC9C), move_blocked);
     }},
    {"pushed",
     [](world &w) {
         // The pusher at (2, 2) and the boulder at (3, 2) form a chain that ends at the robot at
         // (4, 2), so the robot is pushed by the boulder and not by the mover itself.
         place_thing(w, rx - 2, ry, thing_pusher, 0x0a, dir_east);
         place_thing(w, rx - 1, ry, thing_boulder, 0x06, 0);
         EXPECT_EQ(move_thing(w, rx - 2, ry, dir_east, move_push), move_moved);
     }},
    {"sensorpushed",
     [](world &w) {
         place_thing(w, 4, 3, thing_pusher, 0x0a, dir_east);
         place_thing(w, 5, 3, thing_boulder, 0x06, 0);
         EXPECT_EQ(move_thing(w, 4, 3, dir_east, move_push), move_moved); // boulder pushes the sensor
     }},
    {"sensoron",
     [](world &w) {
         place_thing(w, 4, 3, thing_pusher, 0x0a, dir_east);
         // Lifts the top thing at (1, 1) before a player is put down at (5, 3), beside the sensor.
         remove_top(w, 1, 1);
         place_thing(w, 5, 3, thing_player, 0x1b, 0);
         EXPECT_EQ(move_thing(w, 4, 3, dir_east, move_push), move_moved); // player onto the sensor
     }},
};

TEST(EngineMessages, EachEventSendsItsLabel) {
    engine_world e;
    e.load("messages.txt");
    for (const message_case &c : message_cases) {
        SCOPED_TRACE(c.label);
        board &b = e.use("hall");
        board before = b;
        robot &r = *b.robots[1];
        // Two cases in a row expect "spitfire", so without this reset the second could pass on the
        // line left by the first.
        r.program_line = 1;
        c.event(e.w);
        EXPECT_EQ(r.program_line, label_lookup(r, c.label));
        // The events leave bullets, boulders and fire behind; putting the saved board back gives
        // the next case a clear hall.
        b = before;
    }
}

TEST(EngineMessages, ExplosionBombsTheRobotWhichRunsTheLabelInTheSamePass) {
    engine_world e;
    e.load("messages.txt");
    e.use("hall");
    e.w.slow_tick = 0;
    // The explosion is one row above the robot, so the forward scan reaches it first and the
    // robot's own turn follows in the same update.
    place_thing(e.w, rx, ry - 1, thing_explosion, 0x0c, 0x10);
    board_update(e.w);
    EXPECT_EQ(counter_get(e.w, "bombed", 0), 1);
}

TEST(EngineMessages, IdleRobotBombedLaterInThePassRunsInTheBackwardScan) {
    engine_world e;
    e.load("messages.txt");
    board &b = e.use("hall");
    e.w.slow_tick = 0;
    b.robots[1]->program_line = 0; // stopped: its forward turn leaves it idle
    place_thing(e.w, rx, ry + 1, thing_explosion, 0x0c, 0x10); // reached after the robot's turn
    board_update(e.w);
    // Exactly 1 shows that the label ran within this single update and did not run twice.
    EXPECT_EQ(counter_get(e.w, "bombed", 0), 1);
}

} // namespace
