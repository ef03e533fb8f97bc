// Corners of a robot's turn found on review: the global robot's view of the
// player, cycle arithmetic at the ends of the 32-bit range; and a sensor's
// moves onto and under the player with the messages they send its robot.
#include <gtest/gtest.h>

#include <string>

#include "counters/counters.h"
#include "robot_run_support.h"

namespace {

using namespace vtl_test;

// The global robot only, on a board that has lost its player.
std::string global_only(const std::string &source) {
    return "global_robot\n  name \"global\"\n  source\n" + source +
           "  endsource\nend\n"
           "board 0 \"b\"\n  size 4 2\n  legend\n    . = Space 0x07\n    X = Normal 0x07\n  end\n"
           "  map\nX...\n....\nend\n";
}

TEST(RobotTurnReview, TheGlobalRobotsTurnFindsOrMakesThePlayer) {
    auto bw = make_board_world(global_only("inc \"n\" 1\nend\n"));
    ASSERT_TRUE(bw->w.world_robot.in_use);
    ASSERT_EQ(bw->count(vtl::thing_player), 0);
    vtl::robot_turn(bw->w, 0, -1, -1);
    EXPECT_EQ(counter(*bw, "n"), 1);
    // The first floor cell in row order receives the player, as at any turn.
    EXPECT_EQ(bw->find(vtl::thing_player), "1,0");
    EXPECT_EQ(bw->w.player_x, 1);
    EXPECT_EQ(bw->w.player_y, 0);
}

// One robot at (1,1) of a 5 x 3 board, a second one that pokes it.
std::string two_robots(const std::string &first, const std::string &second) {
    return "board 0 \"b\"\n  size 5 3\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
           "    R = Robot 0x0f 1\n    Q = Robot 0x0f 2\n  end\n  map\n.....\n.R.@Q\n.....\n"
           "  robot 1\n    name \"bot\"\n    source\n" +
           first + "    endsource\n  end\n  robot 2\n    name \"poker\"\n    source\n" + second +
           "    endsource\n  end\nend\n";
}

TEST(RobotTurnReview, CycleAtTheLowestValueStillGivesATurnEveryCycle) {
    // A cycle below 1 means every cycle, also when a jump sets the waited
    // count to one less than the cycle and the count goes on from there.
    auto bw = make_board_world(two_robots("cycle \"(0 - 2147483647 - 1)\"\n: \"l\"\ninc \"turns\" 1\nend\n",
                                          "send \"bot\" \"l\"\nend\n"));
    robot_cycle(*bw); // the bot sets its cycle, then the poker sends it back
    EXPECT_EQ(named(*bw, "bot")->cycle, INT32_MIN);
    EXPECT_EQ(named(*bw, "bot")->cycles_waited, INT32_MAX); // one less, in 32 bits
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "turns"), 1);
    EXPECT_EQ(named(*bw, "bot")->program_line, 0);
}

// A sensor at (1,1) beside the player at (2,1); its robot "open" counts
// the messages it gets.
TEST(RobotTurnReview, ASensorSlipsUnderThePlayerAndCarriesOnWithIt) {
    auto bw = make_board_world(
        "board 0 \"b\"\n  size 5 4\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
        "    R = Robot 0x0f 1\n    S = Sensor 0x03 1\n    X = Normal 0x07\n  end\n"
        "  map\n.....\n.S@..\n.....\nR..X.\n"
        "  robot 1\n    name \"open\"\n    source\nend\n: \"SENSORON\"\ninc \"on\" 1\nend\n"
        ": \"SENSORTHUD\"\ninc \"thud\" 1\nend\n    endsource\n  end\n"
        "  sensor 1\n    name \"door\"\n    glyph 249\n    target \"open\"\n  end\nend\n");
    auto order = [&](const char *command) {
        vtl::message_named(bw->w, "door", command, 0);
        vtl::robot_turn(bw->w, 1, 0, 3);
    };
    order("E"); // into the player: its robot hears, the sensor goes under
    EXPECT_EQ(counter(*bw, "on"), 1);
    EXPECT_EQ(bw->id(1, 1), vtl::thing_space);
    EXPECT_EQ(bw->id(2, 1), vtl::thing_player);
    EXPECT_EQ(bw->under_id(2, 1), vtl::thing_sensor);
    EXPECT_EQ(bw->b().under_color_plane[bw->at(2, 1)], 0x03);
    order("S"); // under the player: the player moves and the sensor stays under it
    EXPECT_EQ(bw->find(vtl::thing_player), "2,2");
    EXPECT_EQ(bw->under_id(2, 2), vtl::thing_sensor);
    EXPECT_EQ(bw->id(2, 1), vtl::thing_space);
    EXPECT_EQ(bw->under_id(2, 1), vtl::thing_space);
    order("E");
    EXPECT_EQ(bw->find(vtl::thing_player), "3,2");
    order("S"); // a wall below: the robot hears the thud, nothing moves
    EXPECT_EQ(counter(*bw, "thud"), 1);
    EXPECT_EQ(bw->find(vtl::thing_player), "3,2");
    EXPECT_EQ(counter(*bw, "on"), 1);
    order("COLOR1f"); // the colour of the cell under the player
    EXPECT_EQ(bw->b().under_color_plane[bw->at(3, 2)], 0x1f);
    order("DIE");
    EXPECT_EQ(bw->under_id(3, 2), vtl::thing_space);
    EXPECT_EQ(bw->id(3, 2), vtl::thing_player);
    EXPECT_EQ(bw->count(vtl::thing_sensor), 0);
}

// The target's name is interpolated before the value is evaluated, in
// every command that has both: "#" in the value sees the target's expression.
TEST(RobotTurnReview, TargetNamesAreReadBeforeTheirValues) {
    struct {
        const char *command;
        int32_t expected; // a2 starts at 68; the target's (1 + 1) makes # 2, so the value is 6
    } cases[] = {{"set", 6}, {"inc", 74}, {"dec", 62}, {"multiply", 408}, {"divide", 11}, {"modulo", 2}};
    for (const auto &c : cases) {
        auto bw = make_board_world(two_robots(std::string("set \"a2\" 68\nset \"k\" \"(5)\"\n") + c.command +
                                                  " \"a(1 + 1)\" \"(# * 3)\"\nend\n",
                                              "end\n"));
        vtl::robot_turn(bw->w, 1, 1, 1);
        EXPECT_EQ(counter(*bw, "a2"), c.expected) << c.command;
    }
}

} // namespace
