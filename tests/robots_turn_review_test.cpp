// Corners of a robot's turn found on review: the global robot's view of the
// player, cycle arithmetic at the ends of the 32-bit range.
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

} // namespace
