// The board update: fixture boards turned into their expected boards by a
// known number of passes, half speed, explosions and what they leave, the
// rules creatures move by, repeatability, and the robot cells.
#include <gtest/gtest.h>

#include "counters/counters.h"
#include "engine/board_update.h"
#include "engine/movement.h"
#include "engine_support.h"
#include "things/things.h"
#include "world/cells.h"

using namespace vtl;
using namespace vtl_test;

namespace {

void run_updates(world &w, int n) {
    for (int i = 0; i < n; i++) board_update(w);
}

// A fresh run: the half-speed tick and the random source at known values.
void start_run(engine_world &e, const char *board_name, uint64_t seed = 1) {
    e.use(board_name);
    e.w.slow_tick = 0;
    random_set_seed(seed);
}

struct update_case {
    const char *board;    // the board run
    const char *expected; // the board it must become
    int updates;
};

const update_case update_cases[] = {
    {"blast", "blast after", 1},
    {"blast", "blast end after", 5},
    {"neighbours", "neighbours after", 1},
    {"fire on ice", "fire on ice after", 1},
    {"runner", "runner after", 3},
    {"moving wall", "moving wall after", 3},
    {"missiles", "missiles after", 1},
    {"missile turns", "missile turns after", 1},
    {"missile at player", "missile at player after", 1},
    {"seeker", "seeker after", 6},
    {"slimeblob", "slimeblob after", 2},
    {"lazer gun", "lazer gun after", 1},
    {"open gate", "open gate after", 3},
    {"bullet", "bullet after", 2},
    {"bear", "bear after", 2},
    {"snake", "snake after", 2},
};

TEST(BoardUpdate, FixtureBoardsBecomeTheirExpectedBoards) {
    engine_world e;
    e.load("update.txt");
    for (const update_case &c : update_cases) {
        SCOPED_TRACE(std::string(c.board) + " after " + std::to_string(c.updates) + " updates");
        board &b = e.use(c.board);
        board before = b;
        start_run(e, c.board);
        run_updates(e.w, c.updates);
        board *want = e.find(c.expected);
        ASSERT_NE(want, nullptr);
        EXPECT_EQ(plane_differences(b, *want), "");
        b = before;
    }
}

TEST(BoardUpdate, HurtfulTurnsCostThePlayerTheThingsDamage) {
    engine_world e;
    e.load("update.txt");
    e.w.thing_damage[thing_explosion] = 9;
    e.w.thing_damage[thing_seeker] = 4;
    start_run(e, "neighbours");
    run_updates(e.w, 1);
    EXPECT_EQ(counter_get(e.w, "HEALTH", 0), 91);
    EXPECT_STREQ(e.w.active_board->bottom_message, "Ouch!");
    start_run(e, "seeker");
    run_updates(e.w, 6);
    EXPECT_EQ(counter_get(e.w, "HEALTH", 0), 87);
}

TEST(BoardUpdate, LitBombsBurnSevenHalfSpeedTurns) {
    engine_world e;
    e.load("update.txt");
    board &b = e.use("lit bombs");
    start_run(e, "lit bombs");
    const int high = 1 + b.width, low = 3 + b.width;
    run_updates(e.w, 13); // six half-speed turns: fuse counts 1..6
    EXPECT_EQ(b.id_plane[high], thing_lit_bomb);
    EXPECT_EQ(b.param_plane[high], 0x86);
    EXPECT_EQ(b.param_plane[low], 0x06);
    run_updates(e.w, 1);
    EXPECT_EQ(b.id_plane[high], thing_explosion);
    EXPECT_EQ(b.param_plane[high], 0x40); // size 4
    EXPECT_EQ(b.id_plane[low], thing_explosion);
    EXPECT_EQ(b.param_plane[low], 0x20); // size 2
}

TEST(BoardUpdate, ExplosionLeavesWhatTheBoardSays) {
    engine_world e;
    e.load("update.txt");
    struct leave_case {
        int leaves, under;
        int id_after, under_after;
    };
    const leave_case cases[] = {
        {0, thing_space, thing_space, thing_space},
        {0, thing_carpet, thing_carpet, thing_space},
        {1, thing_carpet, thing_floor, thing_carpet},
        {2, thing_carpet, thing_fire, thing_carpet},
        {2, thing_stairs, thing_stairs, thing_space},
        {2, thing_still_water, thing_still_water, thing_space},
        {2, thing_ice, thing_ice, thing_space},
        {1, thing_goop, thing_goop, thing_space},
        {1, thing_whirlpool2, thing_whirlpool2, thing_space},
    };
    for (const leave_case &c : cases) {
        SCOPED_TRACE("leaves " + std::to_string(c.leaves) + " over " + std::to_string(c.under));
        board &b = e.use("open gate");
        board before = b;
        start_run(e, "open gate");
        int at = 1 + b.width;
        b.id_plane[at] = thing_explosion;
        b.param_plane[at] = 0x03; // the last stage
        b.color_plane[at] = 0x0c;
        b.under_id_plane[at] = static_cast<uint8_t>(c.under);
        b.explosion_leaves = c.leaves;
        run_updates(e.w, 1);
        EXPECT_EQ(b.id_plane[at], c.id_after);
        EXPECT_EQ(b.under_id_plane[at], c.under_after);
        if (c.id_after == thing_floor) {
            EXPECT_EQ(b.color_plane[at], 8);
        }
        b = before;
    }
}

TEST(BoardUpdate, HalfSpeedThingsActEverySecondPass) {
    engine_world e;
    e.load("update.txt");
    board &b = e.use("open gate");
    start_run(e, "open gate");
    int at = 1 + b.width;
    b.id_plane[at] = thing_life; // half speed
    b.param_plane[at] = 0;
    run_updates(e.w, 1);
    EXPECT_EQ(e.w.slow_tick, 1);
    EXPECT_EQ(b.param_plane[at], 0);
    run_updates(e.w, 1);
    EXPECT_EQ(b.param_plane[at], 1);
    run_updates(e.w, 6); // three more half-speed turns: 2, 3, then back to 0
    EXPECT_EQ(b.param_plane[at], 0);
    b.id_plane[at] = thing_energizer; // every pass
    run_updates(e.w, 3);
    EXPECT_EQ(b.param_plane[at], 3);
}

// Creatures that act by chance: every move keeps to what the creature may
// enter, and the same seed gives the same board.
TEST(BoardUpdate, CreaturesKeepToTheirGround) {
    engine_world e;
    e.load("creatures.txt");
    start_run(e, "zoo", 7);
    board &b = *e.w.active_board;
    for (int i = 0; i < 60; i++) {
        board_update(e.w);
        for (int at = 0; at < b.width * b.height; at++) {
            int id = b.id_plane[at];
            int under = b.under_id_plane[at];
            if (id == thing_fish) {
                EXPECT_TRUE(under >= thing_still_water && under <= thing_w_water) << at;
            } else if (id == thing_shark) {
                EXPECT_TRUE(under == thing_lava || under == thing_goop) << at;
            } else if (id == thing_spider) {
                EXPECT_TRUE(under == thing_web || under == thing_thick_web) << at;
            }
        }
        EXPECT_EQ(b.id_plane[e.w.player_x + e.w.player_y * b.width], thing_player);
    }
    int fish = 0, sharks = 0, spiders = 0;
    for (int at = 0; at < b.width * b.height; at++) {
        fish += b.id_plane[at] == thing_fish;
        sharks += b.id_plane[at] == thing_shark;
        spiders += b.id_plane[at] == thing_spider;
    }
    EXPECT_EQ(fish, 2);
    EXPECT_EQ(sharks, 2);
    EXPECT_EQ(spiders, 2);
}

std::string zoo_after(uint64_t seed, int updates) {
    engine_world e;
    e.load("creatures.txt");
    start_run(e, "zoo", seed);
    run_updates(e.w, updates);
    return board_dump_text(e.w);
}

TEST(BoardUpdate, SameSeedSameBoard) {
    std::string first = zoo_after(11, 80);
    EXPECT_EQ(first, zoo_after(11, 80));
    EXPECT_NE(first, zoo_after(12, 80)); // chance really decides
}

} // namespace

namespace {

TEST(BoardUpdate, RobotCellsTakeTheirTurnsAndDamagedOnesAreSkipped) {
    engine_world e;
    e.load("robots.txt");
    board &b = e.use("arena");
    // Cells naming robot 0 (the global robot) and robot 200 (beyond the
    // table of a board with one robot) are damage.
    for (auto [x, n] : {std::pair{5, 0}, {6, 200}, {7, 255}}) {
        b.id_plane[x + 2 * b.width] = thing_robot;
        b.param_plane[x + 2 * b.width] = static_cast<uint8_t>(n);
        b.id_plane[x + 4 * b.width] = thing_pushable_robot;
        b.param_plane[x + 4 * b.width] = static_cast<uint8_t>(n);
    }
    start_run(e, "arena");
    run_updates(e.w, 10);
    EXPECT_GT(counter_get(e.w, "turns", 0), 0);
    EXPECT_EQ(counter_get(e.w, "global turns", 0), 0);
    EXPECT_EQ(e.w.world_robot.cycles_waited, 0);
    EXPECT_EQ(b.robots[1]->pos_x, 2);
    EXPECT_EQ(b.robots[1]->pos_y, 2);
}

TEST(BoardUpdate, DamagedBoardRunsAThousandUpdates) {
    engine_world e;
    e.load("robots.txt");
    board &b = e.use("arena");
    // Every thing id with parameters 0 and 255 inside the walls, robot cells
    // among them with numbers the board does not hold.
    int cell = 0;
    for (int y = 1; y < b.height - 1; y++)
        for (int x = 1; x < b.width - 1; x++, cell++) {
            int at = x + y * b.width;
            if (b.id_plane[at] == thing_player || b.id_plane[at] == thing_robot) continue;
            int id = (cell / 2) % 128;
            b.id_plane[at] = static_cast<uint8_t>(id == thing_player ? thing_robot : id);
            b.param_plane[at] = cell % 2 ? 255 : 0;
            b.color_plane[at] = static_cast<uint8_t>(cell * 37);
            b.under_id_plane[at] = static_cast<uint8_t>(cell % 3 ? thing_space : thing_sensor);
        }
    start_run(e, "arena", 99);
    for (int i = 0; i < 1000; i++) {
        board_update(e.w);
        ASSERT_EQ(b.id_plane[e.w.player_x + e.w.player_y * b.width], thing_player) << "update " << i;
    }
    EXPECT_EQ(counter_get(e.w, "global turns", 0), 0);
}

} // namespace

namespace {

TEST(BoardUpdate, OpenDoorSwingsBackHomeAndCloses) {
    engine_world e;
    e.load("robots.txt");
    board &b = e.use("arena");
    start_run(e, "arena");
    // A door of kind 0 at (10, 6) that the player has just opened: it swung
    // north to (10, 5); it goes on west, back east, and south home.
    place_thing(e.w, 10, 5, thing_open_door, 0x06, 0);
    auto door_at = [&](int x, int y) { return b.id_plane[x + y * b.width]; };
    run_updates(e.w, 2);
    EXPECT_EQ(door_at(9, 5), thing_open_door);
    run_updates(e.w, 15);
    EXPECT_EQ(door_at(9, 5), thing_open_door); // waiting, swung open
    run_updates(e.w, 1);
    EXPECT_EQ(door_at(10, 5), thing_open_door);
    run_updates(e.w, 1);
    EXPECT_EQ(door_at(10, 5), thing_open_door);
    run_updates(e.w, 1);
    EXPECT_EQ(door_at(10, 5), thing_space);
    EXPECT_EQ(door_at(10, 6), thing_door);
    EXPECT_EQ(b.param_plane[10 + 6 * b.width], 0);
    EXPECT_EQ(b.color_plane[10 + 6 * b.width], 0x06);

    // A door that cannot swing on keeps trying with the same parameter.
    place_thing(e.w, 20, 5, thing_open_door, 0x06, 0x20);
    place_thing(e.w, 19, 5, thing_normal, 0x07, 0);
    run_updates(e.w, 3);
    EXPECT_EQ(door_at(20, 5), thing_open_door);
    EXPECT_EQ(b.param_plane[20 + 5 * b.width], 0x20);
}

} // namespace

namespace {

TEST(BoardUpdate, RobotSwappingTheWorldEndsThePassAtOnce) {
    engine_world e;
    e.load("swap.txt");
    fs::current_path(e.dir.path); // the robot names the world file there
    start_run(e, "start");
    board_update(e.w);
    EXPECT_EQ(e.w.world_reloaded, 1);
    EXPECT_EQ(counter_get(e.w, "after", 0), 0); // the robot after the swapper never ran
    const board &fresh = *e.w.active_board;
    EXPECT_EQ(fresh.param_plane[3 + fresh.width], 0); // the new board's energizer untouched
}

} // namespace
