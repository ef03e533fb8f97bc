// Board commands under the board update's scan: a robot placed ahead of the
// scan waits for the next cycle, and multi-cycle commands count cycles.
#include <gtest/gtest.h>

#include <string>

#include "counters/counters.h"
#include "engine/board_update.h"
#include "robot_board_support.h"

using namespace vtl;
using namespace vtl_test;

namespace {

std::string scan_board(const std::string &map, const std::string &source) {
    int width = static_cast<int>(map.find('\n'));
    int height = 0;
    for (char c : map) height += c == '\n';
    return "board 0 \"b\"\n  size " + std::to_string(width) + " " + std::to_string(height) +
           "\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n    R = Robot 0x0f 1\n    X = Normal 0x07\n"
           "  end\n  map\n" + map + "  robot 1\n    name \"bot\"\n    source\n" + source +
           "    endsource\n  end\nend\n";
}

TEST(RobotBoardScan, ADuplicateAheadOfTheScanRunsNextCycle) {
    auto bw = make_board_world(scan_board("R...@\n", "inc \"n\" 1\nduplicate self east\nend\n"));
    board_update(bw->w);
    EXPECT_EQ(counter_get(bw->w, "n", 0), 1);
    EXPECT_EQ(bw->count(thing_robot), 2);
    board_update(bw->w);
    board_update(bw->w);
    EXPECT_EQ(counter_get(bw->w, "n", 0), 3);
    EXPECT_EQ(bw->count(thing_robot), 4);
    EXPECT_EQ(bw->id(4, 0), thing_player); // the last copy is not put over the player
    board_update(bw->w);
    EXPECT_EQ(counter_get(bw->w, "n", 0), 4);
    EXPECT_EQ(bw->count(thing_robot), 4);
    EXPECT_EQ(bw->b().robots_by_name.size(), 4u);
}

TEST(RobotBoardScan, GoAndSlashWalksTakeOneCellPerCycle) {
    auto bw = make_board_world(scan_board("R..X..\n......\n.....@\n", "go east 3\n/ ssi\ninc \"done\" 1\nend\n"));
    // Two steps, a blocked one, then "go" completes and the walk's first
    // step comes in the same turn; the i waits a cycle.
    const char *cells[] = {"1,0", "2,0", "2,0", "2,1", "2,2", "2,2"};
    for (const char *cell : cells) {
        board_update(bw->w);
        EXPECT_EQ(bw->find(thing_robot), cell);
    }
    EXPECT_EQ(counter_get(bw->w, "done", 0), 0);
    board_update(bw->w);
    EXPECT_EQ(counter_get(bw->w, "done", 0), 1);
}

} // namespace
