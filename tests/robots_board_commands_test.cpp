// Robot commands for the robot on the board, run through robot turns on
// fixture worlds and checked on the board's planes: placing and changing,
// the cell tests, the robot's own look and kind, copying and duplicating.
#include <gtest/gtest.h>

#include <string>

#include "counters/counters.h"
#include "robot_board_support.h"
#include "robots/interpreter.h"
#include "world/board_dump.h"
#include "world/robot_names.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// One robot (number 1, "bot") at (1,1) of a 5 x 3 board, the player at
// (3,1), with a second robot "other" (number 2) at (0,2).
std::string one_robot(const std::string &source, const std::string &extra = "") {
    return "board 0 \"b\"\n  size 5 3\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
           "    R = Robot 0x0f 1 / Floor 0x04\n    Q = Robot 0x0e 2\n    X = Normal 0x07\n  end\n  map\n"
           ".....\n.R.@.\nQ....\n"
           "  robot 1\n    name \"bot\"\n    source\n" + source + "    endsource\n  end\n"
           "  robot 2\n    name \"other\"\n    source\n      : start\n      inc \"theirs\" 1\n" + extra +
           "      end\n    endsource\n  end\nend\n";
}

// Gives every robot on the board one turn, in row order of their cells
// at the start, as the board scan does.
void run_robots(board_world &bw) {
    struct at { int id, x, y; };
    std::vector<at> list;
    for (int y = 0; y < bw.b().height; y++)
        for (int x = 0; x < bw.b().width; x++)
            if (bw.id(x, y) == thing_robot || bw.id(x, y) == thing_pushable_robot)
                list.push_back({bw.param(x, y), x, y});
    for (const at &a : list)
        if (bw.robot(a.id) && bw.param(a.x, a.y) == a.id) robot_turn(bw.w, a.id, a.x, a.y);
}

TEST(RobotBoardCommands, PlacingAndChangingByCoordinates) {
    auto bw = make_board_world_file("robots/board/place.txt");
    run_robots(*bw);
    struct cell { int x, y, id, color, param; } cells[] = {
        {2, 0, thing_boulder, 0x04, 0},  // c?? keeps the red of the floor
        {3, 0, thing_ammo, 0x0e, 5},     // p?? is the ammo's default
        {0, 0, thing_player, 0x1b, 0},   // nothing is put over the player
        {5, 0, thing_sign, 0x1f, 1},
        {7, 0, thing_sign, 0x1f, 2},     // the scroll became a sign, then was recoloured
        {2, 2, thing_gem, 0x0a, 0},      // a change to a sensor is refused
        {3, 3, thing_lava, 0x07, 0},     // lava's parameter starts over
        {6, 1, thing_carpet, 0x05, 0},   // a boulder changed to space shows what lay under it
        {1, 1, thing_robot, 0x0f, 1},
    };
    for (const cell &c : cells) {
        EXPECT_EQ(bw->id(c.x, c.y), c.id) << c.x << "," << c.y;
        EXPECT_EQ(bw->color(c.x, c.y), c.color) << c.x << "," << c.y;
        EXPECT_EQ(bw->param(c.x, c.y), c.param) << c.x << "," << c.y;
    }
    EXPECT_EQ(bw->under_id(2, 0), thing_floor);
    EXPECT_EQ(bw->robot(1)->program_line, 0); // stopped by its "end"
    // And nothing else on the board changed.
    std::ifstream in(std::string(VTL_SOURCE_DIR) + "/tests/fixtures/robots/board/place.board");
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(board_dump_text(bw->w), expected);
}

TEST(RobotBoardCommands, CellTestsAndIfAnyPerMatchingCell) {
    auto bw = make_board_world_file("robots/board/if_any.txt");
    run_robots(*bw);
    world &w = bw->w;
    EXPECT_EQ(counter_get(w, "found", 1), 3);  // the whole subroutine, once per green gem
    EXPECT_EQ(counter_get(w, "lines", 1), 3);
    EXPECT_EQ(counter_get(w, "lava", 1), 0);   // "if no" lava jumped
    EXPECT_EQ(counter_get(w, "nogems", 1), 0); // there are gems
    EXPECT_EQ(counter_get(w, "red", 1), 1);
    EXPECT_EQ(counter_get(w, "here", 1), 1);
    EXPECT_EQ(bw->robot(1)->stack_depth, 0);
}

struct self_case {
    const char *what;
    const char *source;
    int id, color, param; // what the robot's cell (1,1) holds afterwards
    int under;            // the thing under it
    bool robot_kept;
};

TEST(RobotBoardCommands, TheRobotsOwnLookAndKind) {
    const self_case cases[] = {
        {"become space", "become c0f space p00\n", thing_space, 0x0f, 0, thing_space, false},
        {"become a gem", "become c?a gem p05\n", thing_gem, 0x0a, 5, thing_floor, false},
        {"become a gem by default", "become c?? ammo p??\n", thing_ammo, 0x0f, 5, thing_floor, false},
        {"become a floor", "become c?? carpet p01\n", thing_carpet, 0x0f, 1, thing_space, false},
        {"become a robot stays", "become c1? pushablerobot p09\ninc \"after\" 1\n", thing_pushable_robot,
         0x1f, 1, thing_floor, true},
        {"become a sign removes it", "become c?? sign p01\n", thing_floor, 0x04, 0, thing_space, false},
        {"color", "color c4?\n", thing_robot, 0x4f, 1, thing_floor, true},
        {"explode", "explode 3\n", thing_explosion, 0x0f, 32, thing_floor, false},
        {"die", "die\ninc \"after\" 1\n", thing_floor, 0x04, 0, thing_space, false},
        {"become pushable", "become pushable\n", thing_pushable_robot, 0x0f, 1, thing_floor, true},
        {"put onto itself", "put c0e gem p00 1 1\ninc \"after\" 1\n", thing_gem, 0x0e, 0, thing_space, false},
        {"gotoxy onto the player is refused", "gotoxy 3 1\n", thing_robot, 0x0f, 1, thing_floor, true},
    };
    for (const self_case &c : cases) {
        auto bw = make_board_world(one_robot(c.source));
        run_robots(*bw);
        EXPECT_EQ(bw->id(1, 1), c.id) << c.what;
        EXPECT_EQ(bw->color(1, 1), c.color) << c.what;
        EXPECT_EQ(bw->param(1, 1), c.param) << c.what;
        EXPECT_EQ(bw->under_id(1, 1), c.under) << c.what;
        EXPECT_EQ(bw->robot(1) != nullptr, c.robot_kept) << c.what;
        if (!c.robot_kept) {
            EXPECT_EQ(counter_get(bw->w, "after", 0), 0) << c.what;
        }
        EXPECT_EQ(bw->id(3, 1), thing_player) << c.what;
    }
}

TEST(RobotBoardCommands, CharLavawalkerAndGotoxy) {
    auto bw = make_board_world(one_robot("char 'A'\nbecome lavawalker\ngotoxy 4 2\ninc \"after\" 1\n"));
    run_robots(*bw);
    robot *r = bw->robot(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->glyph, 'A');
    EXPECT_EQ(r->lava_walker, 1);
    EXPECT_EQ(bw->id(4, 2), thing_robot);
    EXPECT_EQ(bw->id(1, 1), thing_floor); // its floor comes back
    EXPECT_EQ(r->pos_x, 4);
    EXPECT_EQ(r->pos_y, 2);
    // gotoxy ends the turn: the next command waits for the next turn.
    EXPECT_EQ(counter_get(bw->w, "after", 1), 0);
    run_robots(*bw);
    EXPECT_EQ(counter_get(bw->w, "after", 1), 1);
}

TEST(RobotBoardCommands, DieAsAnItemLeavesThePlayerThere) {
    auto bw = make_board_world(one_robot("die as an item\n"));
    run_robots(*bw);
    EXPECT_EQ(bw->robot(1), nullptr);
    EXPECT_EQ(bw->id(1, 1), thing_player);
    EXPECT_EQ(bw->under_id(1, 1), thing_floor);
    EXPECT_EQ(bw->id(3, 1), thing_space);
    EXPECT_EQ(bw->w.player_x, 1);
    EXPECT_EQ(bw->count(thing_player), 1);
}

TEST(RobotBoardCommands, DuplicateSelfAtItsOwnCellRestarts) {
    auto bw = make_board_world(one_robot("inc \"n\" 1\nduplicate self 1 1\n"));
    run_robots(*bw);
    // The limit of 40 commands: inc, duplicate, inc, duplicate ...
    EXPECT_EQ(counter_get(bw->w, "n", 1), 20);
    EXPECT_EQ(bw->b().robots_by_name.size(), 2u);
}

TEST(RobotBoardCommands, DuplicateAndCopyMakeRobotsThatRun) {
    auto bw = make_board_world(one_robot("duplicate self 4 0\ncopy 0 2 2 0\nend\n"));
    run_robots(*bw);
    ASSERT_EQ(bw->id(4, 0), thing_robot);
    int dup = bw->param(4, 0);
    ASSERT_GT(dup, 2);
    EXPECT_STREQ(bw->robot(dup)->name, "bot");
    EXPECT_EQ(bw->robot(dup)->program_line, 1);
    ASSERT_EQ(bw->id(2, 0), thing_robot);
    int copy = bw->param(2, 0);
    EXPECT_STREQ(bw->robot(copy)->name, "other");
    EXPECT_EQ(bw->color(2, 0), 0x0e);
    EXPECT_EQ(bw->b().robots_by_name.size(), 4u);
    // Robot 2 had not run when it was copied: the copy starts at its first
    // command on the next turn, while robot 2 itself has ended.
    EXPECT_EQ(counter_get(bw->w, "theirs", 0), 1);
    run_robots(*bw);
    EXPECT_EQ(counter_get(bw->w, "theirs", 0), 2);
    EXPECT_EQ(bw->robot(copy)->program_line, 0);
}

TEST(RobotBoardCommands, CopyRobotTakesTheOthersProgramAndName) {
    auto bw = make_board_world(one_robot("copyrobot \"other\"\ninc \"mine\" 1\n", "      wait 1\n"));
    run_robots(*bw); // the copy is made and the turn ends
    robot *r = bw->robot(1);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "other");
    EXPECT_EQ(r->program, bw->robot(2)->program);
    EXPECT_EQ(r->pos_x, 1);
    EXPECT_EQ(counter_get(bw->w, "mine", 1), 0);
    EXPECT_EQ(counter_get(bw->w, "theirs", 1), 1);
    run_robots(*bw); // both run the copied program from its start
    EXPECT_EQ(counter_get(bw->w, "theirs", 1), 2);
    EXPECT_EQ(name_range(bw->b(), "other").last - name_range(bw->b(), "other").first, 1);
    EXPECT_FALSE(name_range(bw->b(), "bot").found);
}

TEST(RobotBoardCommands, CopyRobotFromCoordinatesIgnoresItself) {
    auto bw = make_board_world(one_robot("copyrobot 1 1\ninc \"mine\" 1\n"));
    for (int i = 0; i < 3; i++) run_robots(*bw); // its own cell: nothing is copied, the turn ends there
    EXPECT_STREQ(bw->robot(1)->name, "bot");
    EXPECT_EQ(bw->robot(1)->program_line, 1);
    EXPECT_EQ(counter_get(bw->w, "mine", 1), 0);
    auto other = make_board_world(one_robot("copyrobot 0 2\ninc \"mine\" 1\n"));
    run_robots(*other);
    EXPECT_STREQ(other->robot(1)->name, "other");
}

// With nothing to copy the robot stays on the command and tries again every
// turn, so it copies a robot as soon as one is there to copy.
TEST(RobotBoardCommands, CopyRobotWithNothingToCopyWaitsOnTheCommand) {
    const char *forms[] = {"copyrobot \"nobody\"", "copyrobot \"bot\"", "copyrobot 2 1", "copyrobot from east",
                           "copyrobot from north", "copyrobot from idle"};
    for (const char *form : forms) {
        auto bw = make_board_world(one_robot(std::string(form) + "\ninc \"mine\" 1\n"));
        for (int i = 0; i < 3; i++) run_robots(*bw);
        EXPECT_EQ(counter_get(bw->w, "mine", 1), 0) << form;
        EXPECT_EQ(bw->robot(1)->program_line, 1) << form;
        EXPECT_STREQ(bw->robot(1)->name, "bot") << form;
    }
    auto bw = make_board_world(one_robot("copyrobot \"nobody\"\ninc \"mine\" 1\n"));
    run_robots(*bw);
    robot_rename(bw->b(), *bw->robot(2), "nobody");
    run_robots(*bw);
    EXPECT_STREQ(bw->robot(1)->name, "nobody");
    EXPECT_EQ(bw->robot(1)->program, bw->robot(2)->program);
}

} // namespace
