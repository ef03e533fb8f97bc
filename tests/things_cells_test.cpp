// Placing and removing things on the two cell layers, and the character
// and colour a cell is drawn with.
#include <gtest/gtest.h>

#include "engine/cells.h"
#include "engine/things.h"
#include "world/world.h"

using namespace vtl;

namespace {

struct CellsTest : ::testing::Test {
    world w;
    board *b = nullptr;
    void SetUp() override {
        world_init(w);
        b = board_new();
        board_allocate_planes(*b, 5, 4);
        w.boards.push_back(b);
        w.board_count = 1;
        w.active_board = b;
        w.loaded = 1;
        w.cell_marks.assign(20, 0);
        w.cell_marks_size = 20;
        w.player_under_color = 7;
    }
    void TearDown() override { world_shutdown(w); }
    int at(int x, int y) const { return x + y * b->width; }
    void expect_under(int x, int y, int id, int color, int param) {
        EXPECT_EQ(b->under_id_plane[at(x, y)], id);
        EXPECT_EQ(b->under_color_plane[at(x, y)], color);
        EXPECT_EQ(b->under_param_plane[at(x, y)], param);
    }
};

TEST_F(CellsTest, NonFloorOnFloorKeepsTheFloorUnderneath) {
    place_thing(w, 1, 1, thing_floor, 0x17, 3);
    place_thing(w, 1, 1, thing_boulder, 0x06, 0);
    EXPECT_EQ(b->id_plane[at(1, 1)], thing_boulder);
    expect_under(1, 1, thing_floor, 0x17, 3);
    EXPECT_EQ(w.cell_marks[at(1, 1)], 1);
}

TEST_F(CellsTest, FloorOnFloorReplacesItAndClearsTheUnderLayer) {
    place_thing(w, 1, 1, thing_carpet, 0x04, 0);
    place_thing(w, 1, 1, thing_floor, 0x07, 0);
    EXPECT_EQ(b->id_plane[at(1, 1)], thing_floor);
    expect_under(1, 1, thing_space, 7, 0);
}

TEST_F(CellsTest, PlayerOnSensorOnCarpetAndBackAgain) {
    place_thing(w, 2, 2, thing_carpet, 0x04, 0);
    place_thing(w, 2, 2, thing_sensor, 0x03, 1); // the carpet goes under the sensor
    expect_under(2, 2, thing_carpet, 0x04, 0);
    place_thing(w, 2, 2, thing_player, 0x1b, 0);
    expect_under(2, 2, thing_sensor, 0x03, 1);
    EXPECT_EQ(w.player_under_id, thing_carpet);
    EXPECT_EQ(w.player_under_color, 0x04);
    remove_top(w, 2, 2);
    EXPECT_EQ(b->id_plane[at(2, 2)], thing_sensor);
    expect_under(2, 2, thing_carpet, 0x04, 0);
    EXPECT_EQ(w.player_under_id, thing_space);
    EXPECT_EQ(w.player_under_color, 7);
}

TEST_F(CellsTest, PlaceClampsIntoTheBoardAndRemoveUnderClears) {
    place_thing(w, 99, -3, thing_floor, 0x07, 0);
    place_thing(w, 99, -3, thing_gem, 0x0a, 0);
    EXPECT_EQ(b->id_plane[at(4, 0)], thing_gem);
    remove_under(w, 4, 0);
    expect_under(4, 0, thing_space, 7, 0);
    remove_under(w, 40, 40); // outside: nothing happens, nothing breaks
}

TEST_F(CellsTest, LineConnectsToNeighboursAndTheBoardEdge) {
    for (int i = 0; i < 16; i++) w.thing_chars[144 + i] = static_cast<uint8_t>(100 + i);
    place_thing(w, 0, 0, thing_line, 7, 0);
    // North and west lie beyond the edge.
    EXPECT_EQ(cell_char(w, *b, at(0, 0)), 100 + (1 | 8));
    place_thing(w, 1, 0, thing_line, 7, 0);
    EXPECT_EQ(cell_char(w, *b, at(0, 0)), 100 + (1 | 4 | 8));
}

TEST_F(CellsTest, DerivedCharactersFollowTheParameter) {
    w.thing_chars[thing_custom_block] = 255;
    place_thing(w, 0, 0, thing_custom_block, 7, 'Q');
    EXPECT_EQ(cell_char(w, *b, at(0, 0)), 'Q');
    w.thing_chars[167] = 'a';
    w.thing_chars[168] = 'A';
    place_thing(w, 1, 0, thing_ammo, 7, 9);
    EXPECT_EQ(cell_char(w, *b, at(1, 0)), 'a');
    place_thing(w, 1, 0, thing_ammo, 7, 10);
    EXPECT_EQ(cell_char(w, *b, at(1, 0)), 'A');
    // A parameter beyond every table reads nothing outside it.
    place_thing(w, 2, 0, thing_bullet, 7, 250);
    EXPECT_EQ(cell_char(w, *b, at(2, 0)), 0);
}

TEST_F(CellsTest, RobotAndSensorCellsDrawTheirRecordsGlyph) {
    robot *r = robot_new();
    r->glyph = 'r';
    r->in_use = 1;
    b->robots.push_back(r);
    b->robot_count = 1;
    place_thing(w, 0, 1, thing_robot, 7, 1);
    EXPECT_EQ(cell_char(w, *b, at(0, 1)), 'r');
    place_thing(w, 1, 1, thing_robot, 7, 9); // no such robot
    EXPECT_EQ(cell_char(w, *b, at(1, 1)), 0);
}

TEST_F(CellsTest, ColourTakesTheUnderBackgroundWhenItsOwnIsBlack) {
    w.thing_chars[322] = 0x0f; // player colour without a background
    place_thing(w, 3, 3, thing_floor, 0x40, 0);
    place_thing(w, 3, 3, thing_player, 0, 0);
    EXPECT_EQ(cell_color(w, *b, at(3, 3)), 0x4f);
    // A special colour with a background of its own is taken whole.
    w.thing_chars[272] = 0x2c;
    place_thing(w, 0, 3, thing_fire, 0x07, 0);
    EXPECT_EQ(cell_color(w, *b, at(0, 3)), 0x2c);
    // Without one, the cell keeps its background and takes the foreground.
    w.thing_chars[272] = 0x0c;
    place_thing(w, 0, 3, thing_fire, 0x37, 0);
    EXPECT_EQ(cell_color(w, *b, at(0, 3)), 0x3c);
}

TEST_F(CellsTest, AppearanceIndexSpaceCoversTheFourTables) {
    appearance_set(w, 10, 1);
    appearance_set(w, 323, 2);
    appearance_set(w, 326, 3);
    appearance_set(w, 454, 4);
    appearance_set(w, 455, 5); // outside: ignored
    EXPECT_EQ(w.thing_chars[10], 1);
    EXPECT_EQ(w.missile_hue, 2);
    EXPECT_EQ(w.bullet_hues[2], 3);
    EXPECT_EQ(w.thing_damage[127], 4);
    EXPECT_EQ(appearance_get(w, 454), 4);
    EXPECT_EQ(appearance_get(w, 455), 0);
}

} // namespace
