// Labels, subroutines and messages on a fixture world: zap and restore of
// equal labels, #return and #top, subroutines sent by others, "all" and the
// lock, built-in messages, sensors, the stack's bound.
#include <gtest/gtest.h>

#include "counters/counters.h"
#include "robot_run_support.h"

namespace {

using namespace vtl_test;

TEST(RobotMessages, EqualLabelsZapFromTheFirstAndRestoreFromTheLastZapped) {
    auto bw = load_robot_fixture("labels.txt");
    vtl::world &w = bw->w;
    auto send = [&](const char *label) {
        vtl::message_named(w, "zapper", label, 0);
        robot_cycle(*bw);
    };
    send("a");
    EXPECT_EQ(counter(*bw, "first"), 1);
    send("zap");
    send("a"); // the first is zapped: the second takes it
    EXPECT_EQ(counter(*bw, "second"), 1);
    send("zap");
    send("a"); // both zapped: nothing happens
    EXPECT_EQ(counter(*bw, "first") + counter(*bw, "second"), 2);
    send("restore"); // the last zapped (the second) comes back first
    send("a");
    EXPECT_EQ(counter(*bw, "second"), 2);
    EXPECT_EQ(counter(*bw, "first"), 1);
    send("restore");
    send("a");
    EXPECT_EQ(counter(*bw, "first"), 2);
}

TEST(RobotMessages, SubroutinesReturnAndTop) {
    auto bw = load_robot_fixture("labels.txt");
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "in_sub"), 1);
    EXPECT_EQ(counter(*bw, "after"), 1);  // #return came back after the call
    EXPECT_EQ(counter(*bw, "after2"), 1); // #top came back after the first call on the stack
    EXPECT_EQ(counter(*bw, "never"), 0);
    EXPECT_EQ(named(*bw, "caller")->stack_depth, 0);
    EXPECT_EQ(named(*bw, "caller")->program_line, 0);
    // #return with nothing on the stack is taken without moving: the robot
    // stays on it, turn after turn.
    robot_cycle(*bw);
    EXPECT_NE(dump_line(*bw, "stuck").find("command=\"goto \\\"#return\\\"\""), std::string::npos)
        << dump_line(*bw, "stuck");
}

TEST(RobotMessages, SubroutineSentByAnotherReturnsToTheSameCommand) {
    auto bw = load_robot_fixture("labels.txt");
    robot_cycle(*bw);
    vtl::robot *host = named(*bw, "host");
    int wait_line = host->program_line;
    ASSERT_EQ(host->line_position, 1);
    vtl::message_named(bw->w, "host", "#visit", 0);
    EXPECT_EQ(host->stack_depth, 1);
    EXPECT_EQ(host->stack[0], wait_line);
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "visited"), 1);
    EXPECT_EQ(host->stack_depth, 0);
    EXPECT_EQ(host->program_line, wait_line); // back on the wait, counting anew
    EXPECT_EQ(host->line_position, 1);
    EXPECT_EQ(counter(*bw, "host"), 0);
}

TEST(RobotMessages, AllSkipsLockedRobotsWhateverTheSenderAsks) {
    auto bw = load_robot_fixture("labels.txt");
    robot_cycle(*bw); // "shut" locks itself
    vtl::message_named(bw->w, "all", "ping", 1);
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "pinged_open"), 1);
    EXPECT_EQ(counter(*bw, "pinged_shut"), 0);
    // By name and ignoring the lock, the locked robot is reached.
    vtl::message_named(bw->w, "shut", "ping", 1);
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "pinged_shut"), 1);
    vtl::message_named(bw->w, "shut", "ping", 0);
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "pinged_shut"), 1);
}

TEST(RobotMessages, BuiltinMessages) {
    auto bw = load_robot_fixture("labels.txt");
    robot_cycle(*bw);
    vtl::robot *open = named(*bw, "open");
    // No PLAYERSHOT label: the robot takes SHOT instead.
    vtl::raise_builtin(bw->w, 5, vtl::msg_playershot);
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "shot"), 1);
    // The player hurt tells every robot through the installed notice.
    vtl::install_robots();
    vtl::counter_set(bw->w, "HEALTH", 100, 0);
    vtl::install_counter_hooks(bw->w);
    vtl::counter_dec(bw->w, "HEALTH", 10, 0);
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "hurt"), 1);
    EXPECT_EQ(open->program_line, 0);
    vtl::raise_builtin(bw->w, 5, 14); // beyond the table: nothing
    EXPECT_EQ(open->program_line, 0);
}

TEST(RobotMessages, SensorObeysCharAndColor) {
    auto bw = load_robot_fixture("labels.txt");
    vtl::message_named(bw->w, "door", "CHAR'x'", 0);
    EXPECT_EQ(bw->b().sensors[1]->glyph, 'x');
    vtl::message_named(bw->w, "door", "char65", 0);
    EXPECT_EQ(bw->b().sensors[1]->glyph, 65);
    vtl::message_named(bw->w, "door", "COLOR1f", 0);
    EXPECT_EQ(bw->color(4, 2), 0x1f);
    vtl::message_named(bw->w, "all", "DIE", 0);
    EXPECT_EQ(bw->id(4, 2), vtl::thing_space);
    EXPECT_EQ(bw->b().sensors[1], nullptr);
}

TEST(RobotMessages, EndlessRecursionStopsGrowingTheStack) {
    auto bw = load_robot_fixture("labels.txt");
    bw->w.commands = 200000;
    robot_cycle(*bw);
    vtl::robot *deep = named(*bw, "deep");
    EXPECT_EQ(deep->stack_capacity, 65536);
    EXPECT_EQ(deep->stack_depth, 65535);
    EXPECT_LE(deep->stack.size(), 65536u);
}

} // namespace
