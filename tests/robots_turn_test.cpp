// The turn of a robot: the command limit, wait and cycle timing, the end of
// a program, the second pass, walking into edges, and hostile bytecode.
#include <gtest/gtest.h>

#include "counters/counters.h"
#include "robots/interpreter.h"
#include "robot_run_support.h"
#include "robots/commands.h"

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

namespace {

using vtl_test::counter;
using vtl_test::dump_line;
using vtl_test::load_robot_fixture;
using vtl_test::named;
using vtl_test::robot_cycle;
using vtl_test::robot_cycles;

TEST(RobotTurn, FixtureTimings) {
    auto bw = load_robot_fixture("turn.txt");
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "loops"), 20);
    EXPECT_EQ(counter(*bw, "waited"), 1);
    EXPECT_EQ(counter(*bw, "cycled"), 0); // "cycle 3" ends its first turn
    // "end" as the first command leaves the robot idle; after another command not.
    EXPECT_EQ(named(*bw, "ender")->run_state, 1);
    EXPECT_EQ(named(*bw, "ender")->program_line, 0);
    EXPECT_EQ(named(*bw, "late_ender")->run_state, 0);
    EXPECT_EQ(counter(*bw, "late"), 1);
    // A program of one label runs into its end marker and stops.
    EXPECT_EQ(named(*bw, "label_only")->program_line, 0);
    // Woken by a send while idle: the sleeper (before the caller in the scan)
    // runs in the second pass, the dozer (after it) in its own turn.
    EXPECT_EQ(counter(*bw, "woke"), 1);
    EXPECT_EQ(counter(*bw, "dozed"), 1);

    // wait 5 lets five turns pass before the robot goes on.
    robot_cycles(*bw, 4);
    EXPECT_EQ(counter(*bw, "waited"), 1);
    EXPECT_EQ(named(*bw, "waiter")->line_position, 5);
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "waited"), 2);

    // cycle 3: a turn on every third cycle, idle in between.
    auto fresh = load_robot_fixture("turn.txt");
    int expected[] = {0, 0, 0, 1, 1, 1, 2};
    for (int i = 0; i < 7; i++) {
        robot_cycle(*fresh);
        EXPECT_EQ(counter(*fresh, "cycled"), expected[i]) << "cycle " << i + 1;
        bool turn = i % 3 == 0;
        EXPECT_EQ(named(*fresh, "cycler")->run_state, turn ? 0 : 1) << "cycle " << i + 1;
    }
}

TEST(RobotTurn, RobotsDumpShowsTheState) {
    auto bw = load_robot_fixture("turn.txt");
    robot_cycle(*bw);
    EXPECT_EQ(dump_line(*bw, "waiter"),
              "2 name=\"waiter\" x=2 y=0 line=25 command=\"wait 5\" step=1 cycle=0 waited=0 run_state=0 "
              "locked=0 stack=0 loops=0 walk=0 locals=0");
    EXPECT_EQ(dump_line(*bw, "ender"),
              "4 name=\"ender\" x=6 y=0 line=0 command=- step=0 cycle=0 waited=0 run_state=1 locked=0 "
              "stack=0 loops=0 walk=0 locals=0");
}

} // namespace

namespace {

TEST(RobotTurn, WalkingIntoEdgesAndWalls) {
    auto bw = vtl_test::load_robot_fixture("walking.txt");
    if (!vtl_test::movement_present(*bw)) GTEST_SKIP() << "walking needs the movement operations";
    vtl_test::robot_cycles(*bw, 3);
    EXPECT_EQ(counter(*bw, "edges"), 1);
    EXPECT_EQ(counter(*bw, "edger_thuds"), 0);
    EXPECT_EQ(counter(*bw, "thuds"), 1);
    EXPECT_EQ(counter(*bw, "bumps"), 1);
    EXPECT_EQ(counter(*bw, "bumper_edges"), 0);
    // Without either label nothing happens: it keeps walking into the edge.
    EXPECT_EQ(named(*bw, "neither")->walk_direction, 3);
    EXPECT_EQ(named(*bw, "neither")->pos_x, 5);
    EXPECT_EQ(counter(*bw, "neither_turns"), 3);
    // Walled in on all four sides, RANDNB resolves to NODIR.
    EXPECT_EQ(counter(*bw, "nodir"), 1);
}

} // namespace

namespace {

// A robot whose program is given as bytes.
std::string byte_robot(const std::string &bytes) {
    return "board 0 \"b\"\n  size 3 1\n  legend\n    . = Space 0x07\n    R = Robot 0x0f 1\n  end\n"
           "  map\nR..\n  robot 1\n    name \"bot\"\n    program " + bytes + "\n  end\nend\n";
}

TEST(RobotTurn, HostileProgramsStopTheRobotWithoutHarm) {
    // inc "c" 1, then an inc whose string claims 200 bytes, then inc "c" 1.
    const std::string good = "07 0b 02 63 00 00 01 00 07";
    auto bw = make_board_world(byte_robot("ff " + good + " 05 0b c8 41 42 43 05 " + good + " 00"));
    vtl::robot &r = *bw->robot(1);
    vtl::robot_turn(bw->w, 1, 0, 0);
    EXPECT_EQ(vtl::counter_get(bw->w, "c", 0), 1);
    EXPECT_EQ(r.program_line, 10); // stopped at the bad command, which never ran
    EXPECT_EQ(r.run_state, 1);
    vtl::robot_turn(bw->w, 1, 0, 0);
    EXPECT_EQ(vtl::counter_get(bw->w, "c", 0), 1);
    EXPECT_NE(vtl_test::dump_line(*bw, "bot").find("command=?"), std::string::npos);

    // Positions from a damaged save: outside the program, inside a command,
    // and a return address beyond the end.
    for (int line : {9999, -5, 3, 12}) {
        r.program_line = line;
        vtl::robot_turn(bw->w, 1, 0, 0);
        EXPECT_EQ(vtl::counter_get(bw->w, "c", 0), 1) << line;
    }
    r.program_line = 1;
    r.stack[0] = 60000;
    r.stack_depth = 1;
    EXPECT_EQ(vtl::message_robot(r, "#return", 0, 0), 0);
    vtl::robot_turn(bw->w, 1, 0, 0);
    EXPECT_EQ(r.program_line, 60000);
    EXPECT_EQ(vtl::counter_get(bw->w, "c", 0), 1);
}

TEST(RobotTurn, ProgramsTooShortNeverRun) {
    for (const char *bytes : {"ff 00", "ff", "00 00 00"}) {
        auto bw = make_board_world(byte_robot(bytes));
        vtl::robot_turn(bw->w, 1, 0, 0);
        vtl::robot_turn(bw->w, -1, 0, 0);
        EXPECT_EQ(bw->robot(1)->label_count, 0) << bytes;
    }
}

TEST(RobotTurn, EveryNumberHasAtMostOneHandler) {
    int counts[256];
    vtl::command_row_census(counts);
    for (int i = 0; i < 256; i++) EXPECT_LE(counts[i], 1) << "command " << i;
}

} // namespace

namespace {

TEST(RobotTurn, WaitCountsModulo256) {
    auto bw = make_board_world(one_robot("wait 0\nwait 256\ninc \"a\" 1\nwait 300\ninc \"a\" 1\n"));
    vtl::robot_turn(bw->w, 1, 1, 1); // wait 0 and wait 256 do not wait
    EXPECT_EQ(vtl::counter_get(bw->w, "a", 0), 1);
    for (int i = 0; i < 43; i++) vtl::robot_turn(bw->w, 1, 1, 1);
    EXPECT_EQ(vtl::counter_get(bw->w, "a", 0), 1); // wait 300 is wait 44
    vtl::robot_turn(bw->w, 1, 1, 1);
    EXPECT_EQ(vtl::counter_get(bw->w, "a", 0), 2);
    // A count from a damaged save beyond the byte comes round.
    auto again = make_board_world(one_robot("wait 3\ninc \"b\" 1\n"));
    again->robot(1)->line_position = 1000;
    for (int i = 0; i < 300; i++) vtl::robot_turn(again->w, 1, 1, 1);
    EXPECT_EQ(vtl::counter_get(again->w, "b", 0), 1);
}

} // namespace
