// What robots remember of their arguments between passes (the counter a
// name found, where a label leads) must never outlive what it stands for:
// counters freed, counters created after a name was found absent, hooks
// attached later, built-in names, labels zapped and restored.
#include <gtest/gtest.h>

#include <vector>

#include "robot_run_support.h"
#include "counters/counter_dump.h"
#include "robots/position_table.h"

namespace {

using namespace vtl_test;

const char *const memo_board = R"(board 0 "memo"
  size 3 1
  legend
    . = Space 0x07
    @ = Player 0x1b
    1 = Robot 0x0f 1
  end
  map
1.@
  robot 1
    name "memo"
    source
end
: "count"
inc "n" 1
inc "N" 10
inc "lives" 5
inc "local" 1
if "absent" = 7 then "seen"
end
: "seen"
inc "saw" 1
end
: "jump"
goto "target"
end
: "target"
inc "first" 1
end
: "target"
inc "second" 1
end
: "zap"
zap "target" 1
end
: "restore"
restore "target" 1
end
    endsource
  end
end
)";

void send(board_world &bw, const char *label) {
    vtl::message_named(bw.w, "memo", label, 0);
    robot_cycle(bw);
}

TEST(RobotMemos, CounterNamesFollowTheStore) {
    auto bw = make_board_world(memo_board);
    robot_cycle(*bw);
    send(*bw, "count");
    EXPECT_EQ(counter(*bw, "n"), 11); // letter case ignored, as the store does
    EXPECT_EQ(counter(*bw, "saw"), 0);
    // Created from outside after the robot found it absent.
    vtl::counter_set(bw->w, "absent", 7, 0);
    // Hooks attached to a counter the robot has already found.
    bw->w.max_lives = 8;
    vtl::install_counter_hooks(bw->w);
    send(*bw, "count");
    EXPECT_EQ(counter(*bw, "n"), 22);
    EXPECT_EQ(counter(*bw, "saw"), 1);
    EXPECT_EQ(counter(*bw, "lives"), 8);
    // "local" is the robot's own: never a counter of the list.
    EXPECT_EQ(bw->robot(1)->local_counters[0], 2);
    EXPECT_EQ(vtl::counter_find(bw->w, "local", nullptr), nullptr);

    // Every counter freed (a new game): the robot starts from nothing again
    // rather than writing to the counters it had found.
    vtl::world_clear_state(bw->w);
    send(*bw, "count");
    EXPECT_EQ(counter(*bw, "n"), 11);
    EXPECT_EQ(counter(*bw, "lives"), 5);
    EXPECT_EQ(counter(*bw, "saw"), 0); // "absent" went too
}

TEST(RobotMemos, JumpsFollowZappedAndRestoredLabels) {
    auto bw = make_board_world(memo_board);
    robot_cycle(*bw);
    const struct {
        const char *before; // sent before the jump, or null
        int first, second;
    } steps[] = {{nullptr, 1, 0}, {nullptr, 2, 0}, {"zap", 2, 1}, {nullptr, 2, 2},
                 {"restore", 3, 2}, {"zap", 3, 3}, {"zap", 3, 3}, {"restore", 3, 4}};
    for (const auto &s : steps) {
        if (s.before) send(*bw, s.before);
        send(*bw, "jump");
        EXPECT_EQ(counter(*bw, "first"), s.first) << (s.before ? s.before : "-");
        EXPECT_EQ(counter(*bw, "second"), s.second) << (s.before ? s.before : "-");
    }
}

} // namespace

namespace {

// Two robots that read, create and rename counters and strings, follow
// labels they zap and restore, and send each other there. Each program is
// run twice, one command a turn: in one world the robots keep what they
// remember, in the other they forget it before every turn, so that every
// argument is worked out afresh. Whatever the memos hold must never show.
const char *const memo_pair_board = R"text(board 0 "memo pair"
  size 4 1
  legend
    . = Space 0x07
    @ = Player 0x1b
    1 = Robot 0x0f 1
    2 = Robot 0x0f 2
  end
  map
12.@
  robot 1
    name "reader"
    source
: "top"
inc "pass" 1
inc "seen" "later"
inc "Seen" "LATER"
set "$s" "&seen&x"
inc "fromtext" "$s"
inc "local" "seen"
inc "bylocal" "local"
inc "c&local&" 1
if "pass" = 3 then "zapit"
if "pass" = 6 then "restoreit"
goto "again"
: "zapit"
zap "again" 1
goto "top"
: "restoreit"
restore "again" 1
goto "top"
: "again"
inc "first" 1
goto "top"
: "again"
inc "second" 1
goto "top"
    endsource
  end
  robot 2
    name "writer"
    source
: "loop"
inc "later" 1
set "$s" "(&later& * 3)"
send "reader" "top"
wait 12
set "c3" "('seen' + 1)"
goto "loop"
    endsource
  end
end
)text";

std::string memo_state(board_world &bw) {
    return vtl::counters_dump_text(bw.w) + vtl::robots_dump_text(bw.w);
}

// A robot's local counters reached through what it remembers: every
// arithmetic command, numbers past 32 coming round to the same slot, a zero
// divisor leaving the value, and the values read back by other commands;
// the second pass runs on the remembered slots.
TEST(RobotMemos, LocalCountersKeepTheirArithmetic) {
    auto bw = make_board_world(R"(board 0 "locals"
  size 2 1
  legend
    1 = Robot 0x0f 1
    @ = Player 0x1b
  end
  map
1@
  robot 1
    name "memo"
    source
end
: "go"
set "local5" 7
multiply "local37" 3
divide "local5" "local9"
modulo "local5" 8
dec "local" 2
inc "local33" 10
set "local3" -5
half "local3"
double "local4"
inc "local4" "local5"
set "out1" "local1"
set "out4" "local4"
if "local37" = 5 then "seen"
end
: "seen"
inc "seen" 1
end
    endsource
  end
end
)");
    robot_cycle(*bw);
    for (int pass = 1; pass <= 2; pass++) {
        send(*bw, "go");
        const int32_t *local = bw->robot(1)->local_counters;
        EXPECT_EQ(local[4], 5) << pass;         // 7 * 3 = 21, / 0 kept, % 8
        EXPECT_EQ(local[0], 8 * pass) << pass;  // "local", "local1" and "local33"
        EXPECT_EQ(local[2], -2) << pass;        // -5 / 2 rounds toward zero
        EXPECT_EQ(local[3], pass == 1 ? 5 : 15) << pass;
        EXPECT_EQ(counter(*bw, "out1"), 8 * pass) << pass;
        EXPECT_EQ(counter(*bw, "out4"), local[3]) << pass;
        EXPECT_EQ(counter(*bw, "seen"), pass) << pass;
    }
    EXPECT_EQ(vtl::counter_find(bw->w, "local5", nullptr), nullptr);
}

TEST(RobotMemos, RememberedArgumentsMatchAFreshReading) {
    auto kept = make_board_world(memo_pair_board);
    auto fresh = make_board_world(memo_pair_board);
    kept->w.commands = fresh->w.commands = 1;
    for (int cycle = 0; cycle < 150; cycle++) {
        for (vtl::robot *r : fresh->b().robots)
            if (r) vtl::robot_forget_arguments(*r);
        // A new game frees the counters under the robots' feet.
        if (cycle == 75) {
            vtl::world_clear_state(kept->w);
            vtl::world_clear_state(fresh->w);
        }
        robot_cycle(*kept);
        robot_cycle(*fresh);
        ASSERT_EQ(memo_state(*kept), memo_state(*fresh)) << "cycle " << cycle;
    }
    EXPECT_GT(counter(*kept, "seen"), 0);
    EXPECT_GT(counter(*kept, "first"), 0);
    EXPECT_GT(counter(*kept, "second"), 0);
}

// Positions sharing a pair: two of them both stay, each with its own
// contents; a third pushes out the one that came first, never answers
// for another position.
TEST(RobotMemos, PositionTablePairsKeepTwoPositionsApart) {
    struct entry {
        int32_t position = -1;
        int value = 0;
    };
    std::vector<int> same;
    for (int p = 0; same.size() < 3; p++)
        if (vtl::position_pair(p) == vtl::position_pair(0)) same.push_back(p);
    std::vector<entry> table;
    vtl::position_claim(table, same[0]).value = 10;
    vtl::position_claim(table, same[1]).value = 11;
    ASSERT_EQ(table.size(), vtl::position_table_total);
    for (int round = 0; round < 3; round++)
        for (int k = 0; k < 2; k++) {
            entry *e = vtl::position_find(table, same[k]);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->value, 10 + k);
            EXPECT_EQ(&vtl::position_claim(table, same[k]), e); // held: claimed in place
        }
    vtl::position_claim(table, same[2]).value = 12;
    EXPECT_EQ(vtl::position_find(table, same[2])->value, 12);
    EXPECT_EQ(vtl::position_find(table, same[1])->value, 11);
    EXPECT_EQ(vtl::position_find(table, same[0]), nullptr);
    EXPECT_EQ(vtl::position_claim(table, same[0]).value, 0); // made afresh
}

} // namespace
