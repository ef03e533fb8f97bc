// Hostile robot programs played by the player itself: each lifts the command
// limit and loops for ever in its own way. The player must stay answerable,
// bound every cycle's robot work and its memory, and end cleanly.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <regex>

#include "player_run.h"
#include "robots/interpreter.h"

using namespace vtl_test;

namespace {

struct hostile_case {
    const char *name;
    const char *program;        // robot 1's, and robot 2's when `both`
    bool both;                  // else robot 2, scanned later, counts its turns
    int commands_per_count;     // commands the robots run for each "n" counted
    long least_peak;            // a cycle must count at least this many
    bool fills_memory;          // shows the counters-and-strings error once
};

void PrintTo(const hostile_case &c, std::ostream *os) { *os << c.name; }

const hostile_case hostile_cases[] = {
    {"string_bomb",
     "set \"commands\" \"(2147483647)\"\n: \"a\"\nset \"$s&i&+16777000\" \"x\"\ninc \"i\" by 1\n"
     "inc \"n\" by 1\ngoto \"a\"\n",
     false, 4, 1, true},
    // A loop of millions of commands still finishes within its cycle, and
    // the robot after it still takes its turns.
    {"command_limit_freeze", "set \"commands\" \"(2147483647)\"\n: \"a\"\ninc \"n\" by 1\ngoto \"a\"\n",
     false, 2, 2000000, false},
    {"self_copying", "set \"commands\" \"(2147483647)\"\n: \"a\"\ninc \"n\" by 1\nduplicate self randany\ngoto \"a\"\n",
     false, 3, 1000000, false},
    {"deep_recursion", "set \"commands\" \"(2147483647)\"\n: \"#r\"\ninc \"n\" by 1\ngoto \"#r\"\n", false, 2,
     2000000, false},
    // Both robots are "ring": each send reaches the other and itself.
    {"messages_in_a_circle",
     "set \"commands\" \"(2147483647)\"\n: \"#go\"\ninc \"n\" by 1\nsend \"ring\" \"#go\"\ngoto \"#go\"\n", true, 2,
     1000000, false},
};

// The global robot, whose turn comes first in every cycle, keeps the most
// "n" counted in one cycle and shows it on the message line. Its counters
// exist before any other robot runs (the string bomb leaves no room).
const char *monitor = "set \"peak\" to 0\nset \"n\" to 0\n: \"l\"\nif \"n\" > \"peak\" then \"p\"\n: \"z\"\nset \"n\" to 0\ninc \"cycles\" by 1\n"
                      "* \"peak &peak& cycles &cycles& later &later&\"\ncycle 1\ngoto \"l\"\n: \"p\"\nset \"peak\" to \"n\"\n"
                      "goto \"z\"\n";

const char *later_robot = ": \"l\"\ninc \"later\" by 1\ncycle 1\ngoto \"l\"\n";

std::string indented(const std::string &program) {
    std::string out;
    std::istringstream in(program);
    for (std::string line; std::getline(in, line);) out += "   " + line + "\n";
    return out;
}

std::string hostile_world(const hostile_case &c) {
    std::string map = "@R..................................Q...\n";
    for (int i = 0; i < 11; i++) map += std::string(40, '.') + "\n";
    auto robot = [](int n, const std::string &program) {
        return " robot " + std::to_string(n) + "\n  name \"ring\"\n  source\n" + indented(program) +
               "  endsource\n end\n";
    };
    return "world \"t\"\nstart_board 1\nglobal_robot\n name \"monitor\"\n source\n" + indented(monitor) +
           " endsource\nend\nboard 0 \"title\"\n size 3 1\n legend\n  . = Floor 7\n end\n map\n...\nend\n"
           "board 1 \"room\"\n size 40 12\n view 0 0 40 12\n legend\n  . = Floor 7\n"
           "  @ = Player 0x1b 0 / Floor 7\n  R = Robot 0x0f 1\n  Q = Robot 0x0f 2\n end\n map\n" +
           map + robot(1, c.program) + robot(2, c.both ? c.program : later_robot) + "end\n";
}

struct shown_counts {
    long peak = -1, cycles = -1, later = -1;
};

shown_counts shown(const screen_dump &d) {
    std::smatch m;
    for (int y = 0; y < 25; y++) {
        std::string row = d.text(y);
        if (std::regex_search(row, m, std::regex("peak (\\d+) cycles (\\d+) later (\\d*)")))
            return {std::stol(m[1]), std::stol(m[2]), m[3].length() ? std::stol(m[3]) : 0};
    }
    return {};
}

class HostileRobots : public ::testing::TestWithParam<hostile_case> {};

TEST_P(HostileRobots, ThePlayerAnswersBoundsEachCycleAndItsMemoryAndEndsCleanly) {
    const hostile_case &c = GetParam();
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world("w", hostile_world(c)));
    // Into play, a few cycles, then (after the error box, where one is
    // shown) the quit confirmation, cancelled, and the game menu.
    std::string script = "wait 5\ntap p\nwait 2\nscreen s1.txt\n";
    if (c.fills_memory) script += "tap return\nwait 2\nscreen s2.txt\n";
    script += "tap escape\nwait 1\nscreen quit.txt\ntap escape\ntap return\nwait 1\nscreen menu.txt\nquit\n";
    ASSERT_NO_FATAL_FAILURE(run.play("w", script));
    EXPECT_EQ(run.status, 0) << run.errors();
    EXPECT_EQ(run.errors().find("Sanitizer"), std::string::npos) << run.errors();
    EXPECT_EQ(run.errors().find("runtime error"), std::string::npos) << run.errors();

    const char *box = "robots can make no more";
    screen_dump first = run.screen("s1.txt");
    EXPECT_EQ(first.shows(box), c.fills_memory);
    screen_dump later = run.screen(c.fills_memory ? "s2.txt" : "s1.txt");
    if (c.fills_memory) {
        EXPECT_FALSE(later.shows(box)) << "shown again";
    }
    EXPECT_TRUE(run.screen("menu.txt").shows(" Game Menu "));
    EXPECT_FALSE(run.screen("menu.txt").shows(box));
    EXPECT_TRUE(run.screen("quit.txt").shows("Are you sure?"));

    shown_counts counts = shown(later);
    long peak = counts.peak;
    ASSERT_GE(peak, c.least_peak);
    if (!c.both) {
        EXPECT_GE(counts.later, counts.cycles - 2) << "the robot after the hostile one lost its turns";
    }
    // Past the cap, each later turn of the cycle runs a few commands more.
    long slack = vtl::after_cap_commands * 600L;
    EXPECT_LE(peak * c.commands_per_count, vtl::cycle_work_cap + slack);

    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 1024L * 1024) << "kilobytes at most";
}

INSTANTIATE_TEST_SUITE_P(Table, HostileRobots, ::testing::ValuesIn(hostile_cases),
                         [](const ::testing::TestParamInfo<hostile_case> &i) { return std::string(i.param.name); });

} // namespace
