// The turn of a robot: the command limit, wait and cycle timing, the end of
// a program, the second pass, walking into edges, and hostile bytecode.
#include <gtest/gtest.h>

#include "counters/counters.h"
#include "robots/interpreter.h"
#include "robot_board_support.h"

namespace {

using vtl_test::make_board_world;

// One robot (number 1, named "bot") at (1,1) of a 5 x 3 board, the player at
// (3,1), running the given source.
std::string one_robot(const std::string &source, const std::string &map = ".....\n.R.@.\n.....\n") {
    return "board 0 \"b\"\n  size 5 3\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
           "    R = Robot 0x0f 1\n    X = Normal 0x07\n  end\n  map\n" +
           map + "  robot 1\n    name \"bot\"\n    source\n" + source + "    endsource\n  end\nend\n";
}

TEST(RobotTurn, LoopWithoutWaitIsCutByTheCommandLimit) {
    auto bw = make_board_world(one_robot(": \"loop\"\ninc \"counter\" 1\ngoto \"loop\"\n"));
    vtl::robot_turn(bw->w, 1, 1, 1);
    // Forty commands: the label once, then 20 incs and 19 gotos (the jump
    // lands after the label); the robot is left on the goto.
    EXPECT_EQ(vtl::counter_get(bw->w, "counter", 1), 20);
    bw->w.commands = 7;
    vtl::robot_turn(bw->w, 1, 1, 1);
    // goto, inc, goto, inc, goto, inc, goto.
    EXPECT_EQ(vtl::counter_get(bw->w, "counter", 1), 23);
}

} // namespace
