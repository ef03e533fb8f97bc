// The cell operations of robot commands: placing over what a cell holds,
// matching with wildcards, copying cells with their records, moving the
// player onto a cell, and the board-wide change and avalanche.
#include <gtest/gtest.h>

#include <cstring>

#include "bytecode/codes.h"
#include "platform/random.h"
#include "robot_board_support.h"
#include "robots/board_ops.h"
#include "world/board_slots.h"
#include "robots/robot_copy.h"
#include "world/robot_names.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// Row 0: player, robot 1 "guard", sign 1, sensor 1, red floor, carpet.
// Row 1: text (char 65), custom block (char 66), space, boulder on floor, stairs, space.
const char *const small_board = R"(
board 0 "b"
  size 6 3
  legend
    . = Space 0x07
    @ = Player 0x1b
    R = Robot 0x0f 1 / Floor 0x04
    s = Sign 0x0e 1
    S = Sensor 0x03 1
    f = Floor 0x04
    c = Carpet 0x06
    T = Text 0x0f 65
    K = CustomBlock 0x0e 66
    o = Boulder 0x06 0 / Floor 0x07
    > = Stairs 0x0f 0
  end
  map
@RsSfc
TK.o>.
......
  robot 1
    name "guard"
    source
      : start
      wait 1
      : later
      end
    endsource
  end
  scroll 1
    line "Hello"
  end
  sensor 1
    name "trap"
    target "guard"
  end
end
)";

// A code up to 0xff sets both halves, background in the high nibble. From 256 only the foreground
// is given, from 272 only the background, and 288 gives neither. color_combine fills an open half
// from the old colour: 0x42 with 256 + 0xc keeps background 4 and takes foreground 12, giving
// 0x4c. color_select reports an open half as 16, one past the largest real colour, so it can't be
// mistaken for colour 0.
TEST(RobotBoardColors, WrittenAndMatchedCodes) {
    struct row {
        int code, old, written, fg, bg;
    } rows[] = {
        {0x1f, 0x42, 0x1f, 15, 1},
        {256 + 0xc, 0x42, 0x4c, 12, 16},  // c?c: new foreground, old background
        {272 + 0x3, 0x42, 0x32, 16, 3},   // c3?: new background, old foreground
        {288, 0x42, 0x42, 16, 16},        // c??
        {0x1234, 0x42, 0x34, 4, 3},       // a counter's value: its low byte
    };
    for (const row &r : rows) {
        EXPECT_EQ(color_combine(r.code, r.old), r.written) << r.code;
        color_selector s = color_select(r.code);
        EXPECT_EQ(s.fg, r.fg) << r.code;
        EXPECT_EQ(s.bg, r.bg) << r.code;
    }
}

// put_at returns 1 when it wrote the cell. param_any asks it to choose the parameter, and the
// choice depends on the thing placed and sometimes on what the cell held before.
TEST(RobotBoardPut, DefaultParametersAndCharacterThings) {
    auto bw = make_board_world(small_board);
    world &w = bw->w;
    EXPECT_EQ(put_at(w, thing_lit_bomb, 0x08, param_any, 2, 2), 1);
    EXPECT_EQ(bw->param(2, 2), 128);
    EXPECT_EQ(put_at(w, thing_missile_gun, 0x08, param_any, 3, 2), 1);
    EXPECT_EQ(bw->param(3, 2), 194);
    EXPECT_EQ(put_at(w, thing_gem, 0x08, param_any, 4, 2), 1);
    EXPECT_EQ(bw->param(4, 2), 0);
    // Both draw their parameter as their character: the character stays.
    EXPECT_EQ(put_at(w, thing_custom_block, 0x0e, param_any, 0, 1), 1);
    EXPECT_EQ(bw->id(0, 1), thing_custom_block);
    EXPECT_EQ(bw->param(0, 1), 65);
    // A thing that does not: the default.
    EXPECT_EQ(put_at(w, thing_ammo, 0x0e, param_any, 1, 1), 1);
    // The cell held a custom block with parameter 66. Ammo isn't drawn from its parameter, so the
    // 66 is dropped for ammo's default of 5.
    EXPECT_EQ(bw->param(1, 1), 5);
}

TEST(RobotBoardPut, KeepsOldColourHalvesAndFloorsUnderneath) {
    auto bw = make_board_world(small_board);
    world &w = bw->w;
    // c?? on a red floor: a boulder keeps the red, the floor goes under it.
    EXPECT_EQ(put_at(w, thing_boulder, 288, param_any, 4, 0), 1);
    EXPECT_EQ(bw->id(4, 0), thing_boulder);
    EXPECT_EQ(bw->color(4, 0), 0x04);
    EXPECT_EQ(bw->under_id(4, 0), thing_floor);
    // The carpet was 0x06, so its background 0 stays and the new foreground 10 gives 0x0a. An
    // explicit parameter is stored as given.
    EXPECT_EQ(put_at(w, thing_gem, 256 + 0xa, 3, 5, 0), 1);
    EXPECT_EQ(bw->color(5, 0), 0x0a);
    EXPECT_EQ(bw->param(5, 0), 3);
}

TEST(RobotBoardPut, RefusesThePlayerAndDeletesRecords) {
    auto bw = make_board_world(small_board);
    world &w = bw->w;
    // A refusal returns 0 and leaves the cell as it was. Writing here would take the player off
    // the board while the world still held its position.
    EXPECT_EQ(put_at(w, thing_gem, 0x0a, 0, 0, 0), 0);
    EXPECT_EQ(bw->id(0, 0), thing_player);
    EXPECT_EQ(put_at(w, thing_gem, 0x0a, 0, 9, 0), 0); // off the board

    ASSERT_NE(bw->robot(1), nullptr);
    // Overwriting a cell that names a record must delete that record too. Robots also have to
    // leave robots_by_name, which holds plain pointers and would otherwise point at a deleted
    // robot.
    EXPECT_EQ(put_at(w, thing_gem, 0x0a, 0, 1, 0), 1);
    EXPECT_EQ(bw->robot(1), nullptr);
    EXPECT_EQ(bw->b().robots_by_name.size(), 0u);
    EXPECT_EQ(bw->under_id(1, 0), thing_space); // a gem does not keep a floor: not stacked
    EXPECT_EQ(put_at(w, thing_gem, 0x0a, 0, 2, 0), 1);
    // The slot is emptied rather than removed from the table, so the parameters of other cells go
    // on naming the right records.
    EXPECT_EQ(bw->b().scrolls[1], nullptr);
    EXPECT_EQ(put_at(w, thing_gem, 0x0a, 0, 3, 0), 1);
    EXPECT_EQ(bw->b().sensors[1], nullptr);
}

// The arguments after the thing are foreground, background, parameter and cell offset. 16 accepts
// any value of a colour half and param_any any parameter. The cell under test is 0x04 with
// parameter 0, so foreground 5, background 1 or parameter 1 each make the match fail on their own.
TEST(RobotBoardMatch, CellsWithWildcardsAndWhirlpools) {
    auto bw = make_board_world(small_board);
    board &b = bw->b();
    int red_floor = bw->at(4, 0);
    EXPECT_EQ(cell_matches(b, thing_floor, 4, 0, param_any, red_floor), 1);
    EXPECT_EQ(cell_matches(b, thing_floor, 16, 16, 0, red_floor), 1);
    EXPECT_EQ(cell_matches(b, thing_floor, 5, 16, param_any, red_floor), 0);
    EXPECT_EQ(cell_matches(b, thing_floor, 16, 1, param_any, red_floor), 0);
    EXPECT_EQ(cell_matches(b, thing_floor, 16, 16, 1, red_floor), 0);
    EXPECT_EQ(cell_matches(b, thing_carpet, 16, 16, param_any, red_floor), 0);
    b.id_plane[red_floor] = thing_whirlpool2;
    // Searching for the first whirlpool also finds the second one, but searching for the third
    // doesn't. The widening belongs to the first id, not to whirlpools in general.
    EXPECT_EQ(cell_matches(b, thing_whirlpool, 16, 16, param_any, red_floor), 1);
    EXPECT_EQ(cell_matches(b, thing_whirlpool2, 16, 16, param_any, red_floor), 1);
    EXPECT_EQ(cell_matches(b, thing_whirlpool3, 16, 16, param_any, red_floor), 0);
}

TEST(RobotBoardCopy, RobotCellMakesAnIndependentRobot) {
    auto bw = make_board_world(small_board);
    world &w = bw->w;
    robot &guard = *bw->robot(1);
    // These fields get values unlike those of a fresh robot, so the checks below can tell what the
    // copy resets from what it carries over.
    guard.program_line = 9;
    guard.stack_depth = 2;
    guard.run_state = 2;
    guard.line_position = 3;
    guard.local_counters[4] = 77;
    copy_cell(w, 1, 0, 2, 2);
    ASSERT_EQ(bw->id(2, 2), thing_robot);
    int n = bw->param(2, 2);
    // Robot 1 is the only one on the board, so the copy gets slot 2 and the new cell's parameter
    // names it.
    ASSERT_EQ(n, 2);
    robot &copy = *bw->robot(n);
    EXPECT_STREQ(copy.name, "guard");
    EXPECT_EQ(copy.program, guard.program);
    // Equal bytes in separate storage: changing or deleting one robot must not affect the program
    // of the other.
    EXPECT_NE(copy.program.data(), guard.program.data());
    EXPECT_EQ(copy.program_line, 1);
    EXPECT_EQ(copy.stack_depth, 0);
    EXPECT_EQ(copy.stack_capacity, 4);
    EXPECT_EQ(copy.run_state, 0);
    EXPECT_EQ(copy.line_position, 0);
    EXPECT_EQ(copy.local_counters[4], 77);
    EXPECT_EQ(copy.pos_x, 2);
    EXPECT_EQ(copy.pos_y, 2);
    EXPECT_EQ(copy.in_use, 1);
    // The label cache points into the copy's own program.
    ASSERT_EQ(copy.labels.size(), guard.labels.size());
    // Label names are pointers into the program bytes. Had they been copied as they are, they
    // would still point into the guard's program and dangle once the guard is deleted, so each one
    // must fall inside the copy's own buffer.
    const char *base = reinterpret_cast<const char *>(copy.program.data());
    for (size_t i = 0; i < copy.labels.size(); i++) {
        EXPECT_GE(copy.labels[i].name, base);
        EXPECT_LT(copy.labels[i].name, base + copy.program.size());
        EXPECT_STREQ(copy.labels[i].name, guard.labels[i].name);
    }
    EXPECT_EQ(bw->b().robots_by_name.size(), 2u);
    // The source keeps its cell and its record.
    EXPECT_EQ(bw->id(1, 0), thing_robot);
    EXPECT_EQ(bw->param(1, 0), 1);
}

TEST(RobotBoardCopy, ScrollsSensorsAndPlainThings) {
    auto bw = make_board_world(small_board);
    world &w = bw->w;
    copy_cell(w, 2, 0, 0, 2);
    ASSERT_EQ(bw->id(0, 2), thing_sign);
    int s = bw->param(0, 2);
    ASSERT_EQ(s, 2);
    EXPECT_EQ(bw->b().scrolls[s]->text, bw->b().scrolls[1]->text);
    // The text is the same but the record is a second one, so deleting either sign leaves the
    // other with its text.
    EXPECT_NE(bw->b().scrolls[s], bw->b().scrolls[1]);
    copy_cell(w, 3, 0, 1, 2);
    ASSERT_EQ(bw->id(1, 2), thing_sensor);
    int n = bw->param(1, 2);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(bw->b().sensors[n]->target_robot, "guard");
    // The source boulder stands on a floor. That floor is not carried along, so the target has
    // space underneath.
    copy_cell(w, 3, 1, 2, 2); // a boulder: only the top moves over
    EXPECT_EQ(bw->id(2, 2), thing_boulder);
    EXPECT_EQ(bw->under_id(2, 2), thing_space);
    EXPECT_EQ(bw->id(3, 1), thing_boulder);
}

TEST(RobotBoardCopy, NothingWithThePlayerOrAFullTable) {
    auto bw = make_board_world(small_board);
    world &w = bw->w;
    copy_cell(w, 0, 0, 2, 2); // the player is not copied
    EXPECT_EQ(bw->id(2, 2), thing_space);
    copy_cell(w, 1, 0, 0, 0); // onto the player: no copy, no stray record
    EXPECT_EQ(bw->id(0, 0), thing_player);
    EXPECT_EQ(bw->b().robots_by_name.size(), 1u);
    // The count and the name list both still show one robot, so the refused copy left no record
    // without a cell.
    EXPECT_EQ(bw->b().robot_count, 1);
    // Fill every robot slot, then try once more.
    board &b = bw->b();
    // Slots are handed out in rising order from 2 up to and including max_board_objects. Slot 0
    // stands for the global robot and is not given to a board robot.
    for (int i = 2; i <= max_board_objects; i++)
        ASSERT_EQ(robot_duplicate(b, *b.robots[1], 0, 2), i);
    EXPECT_EQ(robot_new_slot(b), -1);
    // With no slot free, the target cell has to stay untouched. A robot cell written without a
    // record would name nothing.
    copy_cell(w, 1, 0, 4, 2);
    EXPECT_EQ(bw->id(4, 2), thing_space);
    // A freed slot is the one taken next.
    robot_clear(b, 17);
    EXPECT_EQ(robot_new_slot(b), 17);
}

TEST(RobotBoardCopy, CopyIntoKeepsPlaceAndTakesTheName) {
    auto bw = make_board_world(small_board + std::string(""));
    board &b = bw->b();
    world &w = bw->w;
    int n = robot_duplicate(b, *b.robots[1], 5, 2);
    ASSERT_EQ(n, 2);
    // Renaming goes through robot_rename because the name list is kept sorted. Writing the name
    // directly would leave the record in the wrong place, and name_range would miss it.
    robot_rename(b, *b.robots[n], "other");
    // Program, size and labels are changed together: the old labels point into the bytes just
    // replaced, and program_size has to agree with the new length of 2.
    b.robots[n]->program.assign({0xff, 0x00});
    b.robots[n]->program_size = 2;
    b.robots[n]->labels.clear();
    b.robots[1]->program_line = 0; // a stopped source gives a stopped copy
    robot_copy_into(b, *b.robots[1], n);
    robot &r = *b.robots[n];
    EXPECT_STREQ(r.name, "guard");
    EXPECT_EQ(r.pos_x, 5);
    EXPECT_EQ(r.pos_y, 2);
    EXPECT_EQ(r.program, b.robots[1]->program);
    EXPECT_EQ(r.program_line, 0);
    // Lookup ignores case, and last is inclusive, so the two robots now called "guard" give a
    // difference of 1.
    name_span s = name_range(b, "GUARD");
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.last - s.first, 1);
    EXPECT_FALSE(name_range(b, "other").found);
    // The global robot keeps its own name.
    copy_field(w.world_robot.name, robot_name_size, "global");
    w.world_robot.pos_x = w.world_robot.pos_y = -1;
    b.robots[1]->program_line = 5;
    // Target 0 is the world's global robot. It takes the program but keeps its name and its
    // position of -1, and it stays out of robots_by_name, which still holds two entries.
    robot_copy_into(b, *b.robots[1], 0);
    EXPECT_STREQ(w.world_robot.name, "global");
    EXPECT_EQ(w.world_robot.program_line, 1);
    EXPECT_EQ(w.world_robot.pos_x, -1);
    EXPECT_EQ(w.world_robot.in_use, 1);
    EXPECT_EQ(b.robots_by_name.size(), 2u);
}

TEST(RobotBoardNames, SortedRangesSurviveInsertRemoveAndRename) {
    auto bw = make_board_world(small_board);
    board &b = bw->b();
    const char *names[] = {"b", "A", "c", "a", "B"};
    for (const char *name : names) {
        int n = robot_duplicate(b, *b.robots[1], 0, 2);
        ASSERT_GT(n, 0);
        robot_rename(b, *b.robots[n], name);
    }
    // Five new names and "guard". Ignoring case, the order is two a's, two b's, c, guard, so "a"
    // spans entries 0 to 1. The order within a pair of equal names is not checked.
    ASSERT_EQ(b.robots_by_name.size(), 6u);
    for (size_t i = 1; i < b.robots_by_name.size(); i++)
        EXPECT_LE(strcasecmp(b.robots_by_name[i - 1]->name, b.robots_by_name[i]->name), 0);
    name_span a = name_range(b, "a");
    EXPECT_TRUE(a.found);
    EXPECT_EQ(a.first, 0);
    EXPECT_EQ(a.last, 1);
    name_span none = name_range(b, "bz");
    EXPECT_FALSE(none.found);
    // When nothing matches, first is the place where the name would be inserted.
    EXPECT_EQ(none.first, 4); // after a, A, b, B
    robot *first_a = b.robots_by_name[0];
    // name_remove takes the robot off the list but doesn't delete the record, so the same pointer
    // can be inserted again below.
    name_remove(b, first_a);
    EXPECT_EQ(b.named_robot_count, 5);
    EXPECT_EQ(name_range(b, "A").last - name_range(b, "A").first, 0);
    name_insert(b, first_a);
    EXPECT_EQ(b.named_robot_count, 6);
}

TEST(RobotBoardPlayer, PlayerToClearsRecordsAndStandsOnSensors) {
    auto bw = make_board_world(small_board);
    world &w = bw->w;
    EXPECT_EQ(player_to(w, 0, 0), 0); // already there
    // The robot stood where the player now goes, so its record is deleted with its cell. The cell
    // the player left shows space again, and the world's player position follows.
    EXPECT_EQ(player_to(w, 1, 0), 1);
    EXPECT_EQ(bw->id(1, 0), thing_player);
    EXPECT_EQ(bw->robot(1), nullptr);
    EXPECT_EQ(bw->id(0, 0), thing_space);
    EXPECT_EQ(w.player_x, 1);
    // A sensor is not deleted like a robot or a sign. It moves to the under layer with its record
    // and comes back to the top once the player steps off.
    EXPECT_EQ(player_to(w, 3, 0), 1); // the sensor stays, under the player
    EXPECT_EQ(bw->id(3, 0), thing_player);
    EXPECT_EQ(bw->under_id(3, 0), thing_sensor);
    EXPECT_NE(bw->b().sensors[1], nullptr);
    EXPECT_EQ(player_to(w, 2, 0), 1); // the sign is deleted; the sensor surfaces
    EXPECT_EQ(bw->b().scrolls[1], nullptr);
    EXPECT_EQ(bw->id(3, 0), thing_sensor);
}

// c1, t1 and p1 are the colour, thing and parameter searched for, and c2, t2 and p2 are what
// matching cells become. Colours use the same codes as put_at, so 288 matches any colour or keeps
// the old one.
struct change_case {
    const char *what;
    int c1, t1, p1, c2, t2, p2;
    int x, y;          // a cell to look at afterwards
    int id, color, param;
};

// A change that would need a record the cell doesn't have is refused, as with floor to sign. Sign
// to scroll works because both name the same table, so parameter 1 stays. Some parameters are
// adjusted: an explosion's 0xff is stored as 0xf3 and an energizer's 9 as 0. Changing a boulder to
// space uncovers the floor with its own colour 0x07, not the 0x01 asked for. Parameter 512 must
// not match, although its low byte equals the floor's 0.
TEST(RobotBoardChange, BoardWideChanges) {
    const change_case cases[] = {
        {"recolour signs", 288, thing_sign, param_any, 0x1f, thing_sign, param_any, 2, 0, thing_sign, 0x1f, 1},
        {"signs to scrolls", 288, thing_sign, param_any, 288, thing_scroll, param_any, 2, 0, thing_scroll, 0x0e, 1},
        {"to a sensor refused", 288, thing_floor, param_any, 288, thing_sensor, param_any, 4, 0, thing_floor, 0x04, 0},
        {"to a robot refused", 288, thing_sign, param_any, 288, thing_robot, param_any, 2, 0, thing_sign, 0x0e, 1},
        {"to a sign refused", 288, thing_floor, param_any, 288, thing_sign, param_any, 4, 0, thing_floor, 0x04, 0},
        {"foreground selects", 256 + 4, thing_floor, param_any, 0x02, thing_gem, 7, 4, 0, thing_gem, 0x02, 7},
        {"foreground misses", 256 + 5, thing_floor, param_any, 0x02, thing_gem, 7, 4, 0, thing_floor, 0x04, 0},
        {"parameter misses", 288, thing_floor, 3, 0x02, thing_gem, 7, 4, 0, thing_floor, 0x04, 0},
        // A parameter from a counter is compared whole, not by its low byte.
        {"parameter 512 misses", 288, thing_floor, 512, 0x02, thing_gem, 7, 4, 0, thing_floor, 0x04, 0},
        {"parameter -256 misses", 288, thing_floor, -256, 0x02, thing_gem, 7, 4, 0, thing_floor, 0x04, 0},
        {"explosion parameter", 288, thing_carpet, param_any, 288, thing_explosion, 0xff, 5, 0, thing_explosion, 0x06, 0xf3},
        {"energizer restarts", 288, thing_carpet, param_any, 288, thing_energizer, 9, 5, 0, thing_energizer, 0x06, 0},
        {"to space shows the floor", 288, thing_boulder, param_any, 0x01, thing_space, 0, 3, 1, thing_floor, 0x07, 0},
        {"to space on space", 288, thing_carpet, param_any, 256 + 1, thing_space, 0, 5, 0, thing_space, 0x01, 0},
    };
    for (const change_case &c : cases) {
        // A change reaches the whole board, so each case starts from a new one.
        auto bw = make_board_world(small_board);
        board_change(bw->w, c.c1, c.t1, c.p1, c.c2, c.t2, c.p2);
        EXPECT_EQ(bw->id(c.x, c.y), c.id) << c.what;
        EXPECT_EQ(bw->color(c.x, c.y), c.color) << c.what;
        EXPECT_EQ(bw->param(c.x, c.y), c.param) << c.what;
    }
}

TEST(RobotBoardChange, RecordsGoWithTheirCells) {
    auto bw = make_board_world(small_board);
    // The requested parameter 9 is ignored. Between the two robot kinds the cell keeps its own
    // parameter, since that names the record, and 9 would name a robot that doesn't exist.
    board_change(bw->w, 288, thing_robot, param_any, 288, thing_pushable_robot, 9);
    EXPECT_EQ(bw->id(1, 0), thing_pushable_robot);
    EXPECT_EQ(bw->param(1, 0), 1); // still robot 1
    EXPECT_NE(bw->robot(1), nullptr);
    board_change(bw->w, 288, thing_pushable_robot, param_any, 288, thing_gem, 0);
    EXPECT_EQ(bw->id(1, 0), thing_gem);
    EXPECT_EQ(bw->robot(1), nullptr);
    EXPECT_EQ(bw->b().robots_by_name.size(), 0u);
    board_change(bw->w, 288, thing_sensor, param_any, 288, thing_space, 0);
    EXPECT_EQ(bw->b().sensors[1], nullptr);
    board_change(bw->w, 288, thing_sign, param_any, 288, thing_space, 0);
    EXPECT_EQ(bw->b().scrolls[1], nullptr);
    EXPECT_EQ(bw->count(thing_player), 1);
    // A door is searched as an open door too.
    bw->b().id_plane[bw->at(0, 2)] = thing_open_door;
    board_change(bw->w, 288, thing_door, param_any, 288, thing_gem, 0);
    EXPECT_EQ(bw->id(0, 2), thing_gem);
}

// A damaged robot cell naming slot 0 names no record of the board; changing
// it leaves the world's global robot alone.
TEST(RobotBoardChange, ADamagedRobotCellNamingZeroLeavesTheGlobalRobot) {
    auto bw = make_board_world(small_board);
    robot &global = bw->w.world_robot;
    // The global robot gets a program and is marked in use, so clearing it by mistake would show
    // in both checks at the end.
    global.program = bw->robot(1)->program;
    global.program_size = bw->robot(1)->program_size;
    global.in_use = 1;
    bw->b().param_plane[bw->at(1, 0)] = 0;
    board_change(bw->w, 288, thing_robot, param_any, 288, thing_gem, 0);
    EXPECT_EQ(bw->id(1, 0), thing_gem);
    EXPECT_EQ(global.in_use, 1);
    // Robot 1's record is still there to compare with: its cell now names slot 0, so the change
    // had no reason to delete it.
    EXPECT_EQ(global.program_size, bw->robot(1)->program_size);
}

TEST(RobotBoardAvalanche, BouldersOnlyOnOpenFloor) {
    std::string map;
    // Rows 0 to 4 are space, 5 to 7 stairs and 8 to 9 solid, which makes 100, 60 and 40 cells.
    for (int y = 0; y < 10; y++) map += std::string(20, y < 5 ? '.' : y < 8 ? '>' : 'X') + "\n";
    auto bw = make_board_world("board 0 \"b\"\n  size 20 10\n  legend\n    . = Space 0x07\n"
                               "    > = Stairs 0x0f 0\n    X = Normal 0x07\n  end\n  map\n" + map + "end\n");
    // A fixed seed makes the same boulders fall on each run. At one in 18, about 5 or 6 of the 100
    // open cells are expected, so the bound of 30 leaves plenty of room.
    random_set_seed(12345);
    avalanche(bw->w);
    int boulders = bw->count(thing_boulder);
    // About one cell in 18 of the 100 open ones; never 0 or all of them.
    EXPECT_GT(boulders, 0);
    EXPECT_LT(boulders, 30);
    EXPECT_EQ(bw->count(thing_stairs), 60);
    EXPECT_EQ(bw->count(thing_normal), 40);
    for (int y = 5; y < 10; y++)
        for (int x = 0; x < 20; x++) EXPECT_NE(bw->id(x, y), thing_boulder);
}

} // namespace

// The same rule as for board_change, checked through put_at, which deletes the old cell's record
// on its own call.
TEST(RobotBoardPut, DamagedRobotCellNamingZeroLeavesTheGlobalRobot) {
    auto bw = make_board_world(small_board);
    world &w = bw->w;
    robot &global = w.world_robot;
    global.program = bw->robot(1)->program;
    global.program_size = bw->robot(1)->program_size;
    global.in_use = 1;
    // The plane is stored row by row, so offset 1 is x 1 in row 0.
    bw->b().param_plane[1] = 0; // the robot cell at (1, 0) now names slot 0
    // The damaged cell is still replaced and reported as written. Only the deletion of a record is
    // skipped, because slot 0 belongs to the world and not to this board.
    EXPECT_EQ(put_at(w, thing_gem, 0x0a, 0, 1, 0), 1);
    EXPECT_EQ(bw->id(1, 0), thing_gem);
    EXPECT_EQ(global.in_use, 1);
    EXPECT_EQ(global.program_size, bw->robot(1)->program_size);
}
