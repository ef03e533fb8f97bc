// The world record's tidy and clear operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "things/things.h"
#include "world/world.h"

using namespace vtl;

namespace {

// A 5 x 1 board whose cell x holds robot (or scroll) x + 1.
board *board_with_robots(int n, bool scrolls_too) {
    board *b = board_new();
    // With a height of 1, the plane index of a cell equals its x.
    board_allocate_planes(*b, n, 1);
    // Numbering starts at 1 because slot 0 of the list is not one of these robots; robot i lands
    // in slot i and in cell i - 1.
    for (int i = 1; i <= n; i++) {
        robot *r = robot_new();
        r->in_use = 1;
        std::snprintf(r->name, sizeof r->name, "r%d", i);
        r->pos_x = 40 + i; // deliberately not the cell
        b->robots.push_back(r);
        // The name list shares the pointers of the number list, so a robot has to leave both when
        // it is freed.
        b->robots_by_name.push_back(r);
        b->id_plane[i - 1] = thing_robot;
        b->param_plane[i - 1] = static_cast<uint8_t>(i);
        if (scrolls_too) {
            b->scrolls.push_back(scroll_new());
            b->under_id_plane[i - 1] = thing_sign; // the under layer is never renumbered
            b->under_param_plane[i - 1] = static_cast<uint8_t>(i);
        }
    }
    // The counts leave out slot 0, so the list is one entry longer than the count.
    b->robot_count = b->robot_capacity = n;
    b->named_robot_count = n;
    if (scrolls_too) b->scroll_count = b->scroll_capacity = n;
    return b;
}

TEST(WorldModel, CompactClosesGapsAndRenumbersCells) {
    board *b = board_with_robots(5, false);
    // Robots 2 and 4 are gone (as records read with in_use 0 would be).
    for (int gone : {2, 4}) {
        auto &list = b->robots_by_name;
        // The name list entry is found by pointer, so it goes before the slot is cleared; left in,
        // it would point to a freed robot.
        list.erase(std::find(list.begin(), list.end(), b->robots[gone]));
        robot_free(b->robots[gone]);
        // A null slot is the gap that compacting closes; the cell is emptied too, so that nothing
        // on the board names the lost robot.
        b->robots[gone] = nullptr;
        b->id_plane[gone - 1] = thing_space;
        b->param_plane[gone - 1] = 0;
    }
    b->named_robot_count = 3;
    // Robots 1, 3 and 5 move to slots 1, 2 and 3, and the cells that named them have to follow.
    compact_board_lists(*b);
    EXPECT_EQ(b->robot_count, 3);
    EXPECT_EQ(b->robot_capacity, 3);
    // Three robots plus slot 0.
    ASSERT_EQ(b->robots.size(), 4u);
    EXPECT_STREQ(b->robots[1]->name, "r1");
    EXPECT_STREQ(b->robots[2]->name, "r3");
    EXPECT_STREQ(b->robots[3]->name, "r5");
    // The cell that held robot 5 now names robot 3, which stands there.
    EXPECT_EQ(b->param_plane[4], 3);
    EXPECT_EQ(b->param_plane[2], 2);
    // Robot 5 was stored with pos_x 45; the renumbering pass replaces that with the cell where it
    // was found, x 4.
    EXPECT_EQ(b->robots[3]->pos_x, 4);
    EXPECT_EQ(b->robots[3]->pos_y, 0);
    EXPECT_EQ(b->named_robot_count, 3);
    board_free(b);
}

// With no null slot there is nothing to renumber, so the stored position 40 + 2 = 42 stays
// although the robot's cell is x 1.
TEST(WorldModel, CompactWithoutGapsLeavesPositionsAlone) {
    board *b = board_with_robots(3, true);
    compact_board_lists(*b);
    EXPECT_EQ(b->robot_count, 3);
    EXPECT_EQ(b->robots[2]->pos_x, 42); // as stored, not the cell
    board_free(b);
}

TEST(WorldModel, CompactLeavesTheUnderLayerAlone) {
    board *b = board_with_robots(3, true);
    // Makes a gap in the scrolls alone, so scroll 3 moves down to slot 2 while the under layer
    // keeps the number 3.
    delete b->scrolls[1];
    b->scrolls[1] = nullptr;
    compact_board_lists(*b);
    EXPECT_EQ(b->scroll_count, 2);
    EXPECT_EQ(b->under_param_plane[2], 3);
    board_free(b);
}

// Two names differ only in case, and the lookup returns the lower index, 1 and not 2.
TEST(WorldModel, BoardByNameIgnoresCase) {
    world w;
    world_init(w);
    for (const char *name : {"Start", "Cellar", "cellar"}) {
        board *b = board_new();
        copy_field(b->name, sizeof b->name, name);
        w.boards.push_back(b);
    }
    // The boards were added by hand, so the count and the loaded flag have to be set to match.
    w.board_count = 3;
    w.loaded = 1;
    EXPECT_EQ(board_by_name(w, "CELLAR"), 1);
    EXPECT_EQ(board_by_name(w, "start"), 0);
    EXPECT_EQ(board_by_name(w, "Attic"), no_board);
    world_shutdown(w);
}

// Fills board data and run-time state together, then clears them in two steps to show which step
// empties what.
TEST(WorldModel, ClearingEmptiesBoardsThenState) {
    world w;
    world_init(w);
    EXPECT_EQ(w.scroll_color_base, 143);
    EXPECT_EQ(w.scroll_color_arrow, 142);
    // The world takes over the board: clearing the boards disposes of it, so the test does not
    // call board_free.
    w.boards.push_back(board_with_robots(2, true));
    w.board_count = 1;
    w.loaded = 1;
    robot_resize_program(w.world_robot, 10);
    std::strcpy(w.world_sfx[3], "abc");
    w.vlayer_chars.assign(100, 32);
    w.vlayer_size = 100;
    w.sprite_list.assign(sprite_total, sprite{});
    w.sprite_count = sprite_total;
    // Set away from its default: the state clear has to bring back 1, so it restores starting
    // values and does not just zero the fields.
    w.bomb_strength = 0;
    w.game_over = 1;
    std::strcpy(w.read_file_name, "notes.txt");

    world_clear_boards(w);
    EXPECT_EQ(w.loaded, 0);
    EXPECT_EQ(w.board_count, 0);
    EXPECT_TRUE(w.boards.empty());
    EXPECT_EQ(w.world_robot.program_size, 0);
    EXPECT_STREQ(w.world_sfx[3], "abc"); // only the state clear touches these
    world_clear_state(w);
    EXPECT_EQ(w.world_sfx[3][0], 0);
    EXPECT_EQ(w.vlayer_size, 0);
    EXPECT_TRUE(w.vlayer_chars.empty());
    EXPECT_EQ(w.sprite_count, 0);
    EXPECT_EQ(w.bomb_strength, 1);
    EXPECT_EQ(w.game_over, 0);
    EXPECT_EQ(w.read_file_name[0], 0);
    world_shutdown(w);
}

TEST(WorldModel, ScrollTextKeepsAHiddenTerminator) {
    scroll *s = scroll_new();
    scroll_resize_text(*s, 3);
    // Copies three letters without a terminator, so the string comparison below relies on the zero
    // that the resize keeps after the text and leaves out of text_size.
    std::memcpy(s->text.data(), "abc", 3);
    EXPECT_EQ(s->text_size, 3);
    EXPECT_STREQ(reinterpret_cast<const char *>(s->text.data()), "abc");
    delete s;
}

} // namespace
