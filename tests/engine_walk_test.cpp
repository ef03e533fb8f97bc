// The player's own step: what each kind of destination does, board edges,
// the view of the board window and the message line.
#include <gtest/gtest.h>

#include "engine/cycle_steps.h"
#include "engine/movement.h"
#include "engine/player.h"
#include "game_support.h"
#include "robots/interpreter.h"
#include "world/cells.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// A row with the player at (1, 1) and the thing under test east of it.
std::unique_ptr<board_world> beside(const std::string &thing_legend, int restart_when_hurt = 0) {
    return make_game_world("thing_damage Spike 7\n"
                           "board 0 \"a\"\n size 5 3\n exits 1 none none none\n"
                           " restart_when_hurt " + std::to_string(restart_when_hurt) + "\n"
                           " legend\n  . = Floor 7\n  @ = Player 0x1b 0 / Floor 7\n  T = " + thing_legend +
                           "\n end\n map\n.....\n.@T..\n.....\nend\n"
                           "board 1 \"b\"\n size 4 6\nend\n");
}

TEST(WalkPlayer, EachKindOfDestination) {
    struct {
        const char *legend;
        int result;     // of walk_player
        int player_x;   // where the player stands afterwards
        int health;     // of 100
        const char *message;
        int transfer_kind;
    } cases[] = {
        {"Floor 7", 0, 2, 100, "", 0},
        {"Normal 7", 1, 1, 100, "", 0},
        {"Spike 7", 1, 1, 93, "Ouch!", 0},       // harmful: hurts, stays
        {"Snake 2 0", 0, 2, 100 - 3, "Ouch!", 0}, // hostile: hurts, removed, stepped on
        {"Bullet 15 0", 0, 2, 100, "", 0},       // the player's own shot
        {"Bullet 15 8", 1, 1, 100 - 0, "Ouch!", 0},
        {"Stairs 15 1", 1, 2, 100, "", 2},       // a passage to board 1
        {"Stairs 15 0", 1, 2, 100, "", 0},       // a passage to its own board
        {"Stairs 15 9", 1, 2, 100, "", 0},       // to a board that does not exist
        {"Gem 11", 0, 2, 100, "", 0},            // an item taken
        {"Goop 7", 1, 1, 100, "There is goop in your way!", 0},
        {"Transport 15 2", 0, 3, 100, "", 0},    // carried through to its far side
    };
    for (const auto &c : cases) {
        auto bw = beside(c.legend);
        bw->w.thing_damage[thing_snake] = 3;
        bw->w.thing_damage[thing_bullet] = 0;
        int result = walk_player(bw->w, dir_east);
        EXPECT_EQ(result, c.result) << c.legend;
        EXPECT_EQ(bw->w.player_x, c.player_x) << c.legend;
        EXPECT_EQ(bw->id(c.player_x, 1), thing_player) << c.legend;
        EXPECT_EQ(supply(*bw, "HEALTH"), c.health) << c.legend;
        EXPECT_EQ(message(*bw), c.message) << c.legend;
        EXPECT_EQ(bw->w.transfer_kind, c.transfer_kind) << c.legend;
        if (c.player_x != 1) {
            EXPECT_EQ(bw->id(1, 1), thing_floor) << c.legend;
        }
    }
}

TEST(WalkPlayer, PassageRecordsWhereThePlayerArrives) {
    auto bw = beside("Stairs 0x1e 1");
    walk_player(bw->w, dir_east);
    EXPECT_EQ(bw->w.transfer_board, 1);
    EXPECT_EQ(bw->w.transfer_id, thing_stairs);
    EXPECT_EQ(bw->w.transfer_color, 0x1e);
    EXPECT_EQ(bw->under_id(2, 1), thing_stairs); // the player stands on it
}

TEST(WalkPlayer, ATransportThatLetsThePlayerOutOnStairsSendsItThrough) {
    auto bw = make_game_world("board 0 \"a\"\n size 4 1\n legend\n  . = Floor 7\n"
                              "  @ = Player 0x1b 0 / Floor 7\n  t = Transport 15 2\n"
                              "  > = Stairs 0x1e 1\n end\n map\n@t>.\nend\n"
                              "board 1 \"b\"\n size 4 4\nend\n");
    EXPECT_EQ(walk_player(bw->w, dir_east), 0);
    EXPECT_EQ(bw->w.player_x, 2);
    EXPECT_EQ(bw->w.transfer_kind, 2);
    EXPECT_EQ(bw->w.transfer_board, 1);
    EXPECT_EQ(bw->w.transfer_id, thing_stairs);
    EXPECT_EQ(bw->w.transfer_color, 0x1e);
}

// Through a transport from a sensor laid over carpet, or onto one: each
// sensor stays over its carpet, and a plain floor keeps nothing under it
// once the player walks on.
TEST(WalkPlayer, ThroughATransportFromOrOntoASensorEachCellKeepsWhatLayUnderIt) {
    struct {
        const char *name, *map;
        int sensor_x, floor_x; // the sensor's cell, a plain floor the player crossed
    } cases[] = {
        {"from a sensor", "@t...", 0, 2},
        {"onto a sensor", "@tS..", 2, 0},
    };
    for (const auto &c : cases) {
        auto bw = make_game_world(std::string("board 0 \"a\"\n size 5 1\n legend\n  . = Floor 7\n"
                                              "  @ = Player 0x1b 0 / ") +
                                  (c.sensor_x == 0 ? "Sensor 3 1" : "Floor 7") +
                                  "\n  t = Transport 15 2\n  S = Sensor 3 1 / Carpet 4\n end\n map\n" +
                                  c.map + "\n sensor 1\n  name \"pad\"\n end\nend\n");
        if (c.sensor_x == 0) {
            bw->w.player_under_id = thing_carpet;
            bw->w.player_under_color = 4;
        }
        EXPECT_EQ(walk_player(bw->w, dir_east), 0) << c.name;
        EXPECT_EQ(bw->w.player_x, 2) << c.name;
        // Walk on (off the sensor when the player stands on it).
        walk_player(bw->w, dir_east);
        EXPECT_EQ(bw->w.player_x, 3) << c.name;
        EXPECT_EQ(bw->id(c.sensor_x, 0), thing_sensor) << c.name;
        EXPECT_EQ(bw->under_id(c.sensor_x, 0), thing_carpet) << c.name;
        EXPECT_EQ(bw->b().under_color_plane[bw->at(c.sensor_x, 0)], 4) << c.name;
        EXPECT_EQ(bw->id(c.floor_x, 0), thing_floor) << c.name;
        EXPECT_EQ(bw->under_id(c.floor_x, 0), thing_space) << c.name;
    }
}

// A damaged cell: a Robot or PushableRobot naming no robot of the board.
// Walking into it tells nobody; above all, number 0 is not the global robot.
TEST(WalkPlayer, ARobotCellNamingNoRobotHearsNoTouch) {
    for (int id : {thing_robot, thing_pushable_robot}) {
        for (int number : {0, 9}) {
            auto bw = make_game_world("global_robot\n name \"g\"\n source\n  end\n  : touch\n"
                                      "  set \"heard\" to 1\n  end\n endsource\nend\n"
                                      "board 0 \"a\"\n size 4 1\n legend\n  . = Floor 7\n"
                                      "  @ = Player 0x1b 0 / Floor 7\n end\n map\n@...\nend\n");
            bw->b().id_plane[bw->at(1, 0)] = static_cast<uint8_t>(id);
            bw->b().param_plane[bw->at(1, 0)] = static_cast<uint8_t>(number);
            walk_player(bw->w, dir_east);
            robot_turn(bw->w, 0, -1, -1);
            EXPECT_EQ(supply(*bw, "heard"), 0) << id << " " << number;
        }
    }
    // A robot the cell does name still hears it.
    auto bw = make_game_world("board 0 \"a\"\n size 4 1\n legend\n  . = Floor 7\n"
                              "  @ = Player 0x1b 0 / Floor 7\n  R = Robot 15 1\n end\n map\n@R..\n"
                              " robot 1\n  name \"r\"\n  source\n   end\n   : touch\n   set \"felt\" to 1\n"
                              "   end\n  endsource\n end\nend\n");
    walk_player(bw->w, dir_east);
    robot_turn(bw->w, 1, 1, 0);
    EXPECT_EQ(supply(*bw, "felt"), 1);
}

// A robot's "move player ... else" sees the move through a transport as a
// move, not as staying put.
TEST(WalkPlayer, ARobotMovingThePlayerThroughATransportTakesNoElsePath) {
    auto bw = make_game_world(
        "board 0 \"a\"\n size 6 2\n legend\n  . = Floor 7\n  @ = Player 0x1b 0 / Floor 7\n"
        "  t = Transport 15 2\n  R = Robot 0x0f 1\n end\n map\n.@t...\nR.....\n"
        " robot 1\n  name \"bot\"\n  source\nmove player east else \"no\"\nend\n: \"no\"\n"
        "set \"went\" 1\nend\n  endsource\n end\nend\n");
    robot_turn(bw->w, 1, 0, 1);
    robot_turn(bw->w, 1, 0, 1);
    EXPECT_EQ(bw->w.player_x, 3);
    EXPECT_EQ(supply(*bw, "went"), 0);
}

TEST(WalkPlayer, HostileWithRestartWhenHurtIsRemovedButNotEntered) {
    auto bw = beside("Snake 2 0", 1);
    bw->w.thing_damage[thing_snake] = 3;
    EXPECT_EQ(walk_player(bw->w, dir_east), 1);
    EXPECT_EQ(bw->id(2, 1), thing_space);
}

TEST(WalkPlayer, EdgesLeadToTheExitBoardOnItsOppositeSide) {
    auto bw = beside("Floor 7");
    bw->w.player_y = 0;
    place_thing(bw->w, 1, 0, thing_player, 0, 0);
    remove_top(bw->w, 1, 1);
    EXPECT_EQ(walk_player(bw->w, dir_north), 0);
    EXPECT_EQ(bw->w.transfer_kind, 1);
    EXPECT_EQ(bw->w.transfer_board, 1);
    EXPECT_EQ(bw->w.transfer_x, 1);
    EXPECT_EQ(bw->w.transfer_y, 5); // board 1 is 6 high
    EXPECT_EQ(bw->b().player_dirs & player_moved_mask, dir_north + 1);
    bw->w.transfer_kind = 0;
    // No exit west: blocked, nothing requested.
    bw->w.player_x = 0;
    EXPECT_EQ(walk_player(bw->w, dir_west), 1);
    EXPECT_EQ(bw->w.transfer_kind, 0);
}

TEST(WalkPlayer, ADirectionOutsideTheFourStaysPut) {
    auto bw = beside("Floor 7");
    EXPECT_EQ(walk_player(bw->w, 7), 1);
    EXPECT_EQ(bw->w.player_x, 1);
    EXPECT_EQ(bw->id(1, 1), thing_player);
}

TEST(ViewOrigin, FollowsThePlayerWithinTheBoardOrStaysLocked) {
    auto bw = make_game_world("board 0 \"a\"\n size 100 50\n view 0 0 20 10\nend\n");
    board &b = bw->b();
    struct {
        int px, py, lock_x, lock_y, scroll_x, scroll_y, x, y;
    } cases[] = {
        {50, 25, -1, -1, 0, 0, 40, 20}, // centred
        {3, 2, -1, -1, 0, 0, 0, 0},     // held at the top-left
        {99, 49, -1, -1, 0, 0, 80, 40}, // held at the bottom-right
        {50, 25, -1, -1, 5, -3, 45, 17},
        {50, 25, 10, 4, 2, 1, 12, 5},   // locked, scrolled
        {50, 25, 95, 45, 0, 0, 80, 40}, // a lock past the end is limited
    };
    for (const auto &c : cases) {
        bw->w.player_x = c.px;
        bw->w.player_y = c.py;
        b.view_lock_x = c.lock_x;
        b.view_lock_y = c.lock_y;
        b.view_scroll_x = c.scroll_x;
        b.view_scroll_y = c.scroll_y;
        int x, y;
        view_origin(bw->w, x, y);
        EXPECT_EQ(x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(y, c.y) << c.px << "," << c.py;
    }
}

TEST(MessageLine, ShownOnlyWhileBuiltInMessagesAreOn) {
    auto bw = make_game_world("board 0 \"a\"\n size 4 4\nend\n");
    show_message_num(bw->w, "You have ", 12, " gems.");
    EXPECT_EQ(message(*bw), "You have 12 gems.");
    EXPECT_EQ(bw->b().message_timer, 160);
    bw->w.builtin_messages_on = 0;
    show_message(bw->w, "hidden");
    EXPECT_EQ(message(*bw), "You have 12 gems.");
    set_bottom_message(bw->b(), std::string(100, 'x').c_str());
    EXPECT_EQ(std::string(bw->b().bottom_message).size(), 80u);
}

TEST(MessageLine, ColourCodesTakeNoRoom) {
    EXPECT_EQ(visible_length("plain"), 5);
    EXPECT_EQ(visible_length("~eyellow@1 on blue"), 14);
    EXPECT_EQ(visible_length("@@ and ~~"), 7); // the doubled marks show one mark
    EXPECT_EQ(visible_length("~g"), 1);
    EXPECT_EQ(visible_length("end@"), 3); // a mark at the very end ends the text
    EXPECT_EQ(visible_length("end~"), 3);
}

} // namespace
