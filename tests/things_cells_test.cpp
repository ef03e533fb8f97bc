// Placing and removing things on the two cell layers, and the character
// and colour a cell is drawn with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "things/things.h"
#include "world/cells.h"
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

// Which entry of the appearance table each derived thing draws with, for a
// parameter that exercises every part of its formula.
TEST_F(CellsTest, DerivedCharactersComeFromTheirTableEntry) {
    // Every entry past the base characters holds its own index less 100.
    for (int i = 128; i < thing_chars_size; i++) w.thing_chars[i] = static_cast<uint8_t>(i - 100);
    place_thing(w, 1, 1, thing_solid, 7, 0); // the west neighbour of the cell under test
    struct row {
        int id, param, index;
    };
    const row rows[] = {
        {thing_web, 0, 128 + 8},       {thing_thick_web, 0, 144 + 8}, {thing_ice, 2, 162},
        {thing_lava, 1, 165},          {thing_lit_bomb, 0x13, 172},   {thing_door, 3, 189},
        {thing_door, 2, 188},          {thing_open_door, 0x25, 203},  {thing_cw_rotate, 2, 192},
        {thing_ccw_rotate, 3, 197},    {thing_transport, 2 | 1 << 3, 239},
        {thing_transport, 4 | 3 << 3, 249}, {thing_pusher, 1, 251},   {thing_missile, 3, 253},
        {thing_spike, 0, 250},         {thing_missile_gun, 2 << 3, 252}, {thing_bullet_gun, 1 << 3, 255},
        {thing_spinning_gun, 3 << 3, 257}, {thing_lazer, 1 | 2 << 1, 264}, {thing_bullet, 11, 317},
        {thing_fire, 5, 271},          {thing_life, 3, 281},          {thing_ricochet_panel, 1, 287},
        {thing_mine, 3, 289},          {thing_shooting_fire, 2, 290}, {thing_seeker, 7, 297},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(thing_name(r.id) + std::string(" ") + std::to_string(r.param));
        b->id_plane[at(2, 1)] = static_cast<uint8_t>(r.id);
        b->param_plane[at(2, 1)] = static_cast<uint8_t>(r.param);
        EXPECT_EQ(cell_char(w, *b, at(2, 1)), r.index - 100);
    }
    b->id_plane[at(2, 1)] = thing_player;
    b->player_dirs = 0x21; // faces east, last moved north
    EXPECT_EQ(cell_char(w, *b, at(2, 1)), 320 - 100);
}

TEST_F(CellsTest, SpecialColoursComeFromTheirTableEntry) {
    struct row {
        int id, param, index;
        bool whole; // taken as it is, even without a background
    };
    const row rows[] = {
        {thing_energizer, 3, 179, false}, {thing_fire, 4, 276, false},       {thing_life, 1, 283, false},
        {thing_whirlpool, 0, 302, false}, {thing_whirlpool4, 0, 305, false}, {thing_shooting_fire, 1, 293, false},
        {thing_seeker, 6, 300, false},    {thing_explosion, 2, 186, true},   {thing_player, 0, 322, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(thing_name(r.id));
        std::memset(w.thing_chars + 128, 0, thing_chars_size - 128);
        w.thing_chars[r.index] = 0x0d; // a foreground only
        b->id_plane[at(2, 1)] = static_cast<uint8_t>(r.id);
        b->param_plane[at(2, 1)] = static_cast<uint8_t>(r.param);
        b->color_plane[at(2, 1)] = 0x31;
        b->under_color_plane[at(2, 1)] = 0x50;
        // Whole: no background, so the under layer's shows; otherwise the
        // cell keeps its own background.
        EXPECT_EQ(cell_color(w, *b, at(2, 1)), r.whole ? 0x5d : 0x3d);
        w.thing_chars[r.index] = 0x6d;
        EXPECT_EQ(cell_color(w, *b, at(2, 1)), 0x6d);
    }
    b->id_plane[at(2, 1)] = thing_scroll;
    w.scroll_flash_color = 9;
    EXPECT_EQ(cell_color(w, *b, at(2, 1)), 0x39);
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

// The board window reads a row of looks at once; every id (damaged ones
// past the catalogue too) with varied parameters and colours, on and under,
// looks as it does cell by cell, and a row reaching past the planes stops
// where the single reads do.
TEST_F(CellsTest, RowOfLooksMatchesTheCellByCellLooks) {
    board_allocate_planes(*b, 16, 16);
    w.cell_marks.assign(256, 0);
    w.cell_marks_size = 256;
    for (int i = 0; i < 256; i++) {
        b->id_plane[i] = static_cast<uint8_t>(i);
        b->param_plane[i] = static_cast<uint8_t>(i * 7 % 5);
        b->color_plane[i] = static_cast<uint8_t>(i % 3 == 0 ? i & 0x0F : i);
        b->under_color_plane[i] = static_cast<uint8_t>(0x50 + i % 16);
    }
    w.thing_chars[thing_floor] = 255; // a character taken from the parameter
    for (int row = 0; row < 16; row++) {
        uint8_t chars[16], colors[16];
        cell_looks(w, *b, row * 16, 16, chars, colors);
        for (int i = 0; i < 16; i++) {
            int offset = row * 16 + i;
            EXPECT_EQ(chars[i], cell_char(w, *b, offset)) << "id " << offset;
            EXPECT_EQ(colors[i], cell_color(w, *b, offset)) << "id " << offset;
        }
    }
    uint8_t chars[4], colors[4];
    cell_looks(w, *b, 254, 4, chars, colors);
    EXPECT_EQ(chars[1], cell_char(w, *b, 255));
    EXPECT_EQ(chars[2], 0);
    EXPECT_EQ(colors[3], 0);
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
