// What robots remember of their arguments between passes (the counter a
// name found, where a label leads) must never outlive what it stands for:
// counters freed, counters created after a name was found absent, hooks
// attached later, built-in names, labels zapped and restored.
#include <gtest/gtest.h>

#include "robot_run_support.h"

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
