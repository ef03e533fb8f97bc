// Movement: what a mover may enter, chain pushes, transports, sensors, ring
// rotation, seek_dir, resolve_dir and the repair of the player's position.
#include <gtest/gtest.h>

#include "engine/board_update.h"
#include "engine/movement.h"
#include "engine_support.h"
#include "robots/interpreter.h"
#include "things/things.h"
#include "world/cells.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// A mover at (1, 1) of a fixture board moves east; the board must become
// "NAME after", or stay as it was when there is none.
struct push_case {
    const char *board;
    int flags;
    int result;
};

const push_case push_cases[] = {
    {"carpet", move_push, move_moved},
    {"goop", move_push, move_blocked},
    {"lava", move_push, move_blocked},
    {"edge", move_push, move_blocked},
    {"slider", move_push, move_blocked},
    {"transport east", move_push | move_transport, move_moved},
    {"transport east", move_push, move_blocked},
    {"transport north", move_push | move_transport, move_blocked},
    {"transport any", move_push | move_transport, move_moved},
    {"transport pushes", move_push | move_transport, move_moved},
    {"sensor ahead", move_push, move_moved},
    {"sensor in chain", move_push, move_moved},
    {"sensor rides", move_push, move_moved},
    {"sensor mid chain", move_push, move_moved},
};

TEST(Movement, PushesAndTransportsGiveTheExpectedBoards) {
    engine_world e;
    e.load("movement.txt");
    for (const push_case &c : push_cases) {
        SCOPED_TRACE(std::string(c.board) + " flags " + std::to_string(c.flags));
        board &b = e.use(c.board);
        board before = b;
        EXPECT_EQ(move_thing(e.w, 1, 1, dir_east, c.flags), c.result);
        board *after = e.find(std::string(c.board) + " after");
        if (c.result == move_moved) {
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(plane_differences(b, *after), "");
        } else {
            EXPECT_EQ(plane_differences(b, before), "");
        }
        b = before; // a board may serve more than one case
    }
}

TEST(Movement, PlayerPushedOntoSensorKeepsWhatLayUnderIt) {
    engine_world e;
    e.load("movement.txt");
    e.use("sensor mid chain");
    e.w.player_under_id = thing_carpet;
    e.w.player_under_color = 0x04;
    e.w.player_under_param = 0;
    ASSERT_EQ(move_thing(e.w, 1, 1, dir_east, move_push), move_moved);
    const board &b = *e.w.active_board;
    // The boulder took the player's old cell, over the carpet that lay under
    // the sensor; the sensor went along under the player.
    const int row = b.width;
    EXPECT_EQ(b.id_plane[3 + row], thing_boulder);
    EXPECT_EQ(b.under_id_plane[3 + row], thing_carpet);
    EXPECT_EQ(b.id_plane[4 + row], thing_player);
    EXPECT_EQ(b.under_id_plane[4 + row], thing_sensor);
    EXPECT_EQ(e.w.player_under_id, thing_space);
    // Stepping off again leaves the sensor where the player stood.
    remove_top(e.w, 4, 1);
    EXPECT_EQ(b.id_plane[4 + row], thing_sensor);
}

// What a mover may step onto, tried on a two-cell strip.
struct floor_case {
    int target;
    int flags;
    int result;
};

const floor_case floor_cases[] = {
    {thing_space, 0, move_moved},
    {thing_carpet, 0, move_moved},
    {thing_still_water, 0, move_blocked},
    {thing_still_water, move_water, move_moved},
    {thing_e_water, move_water, move_moved},
    {thing_lava, 0, move_blocked},
    {thing_lava, move_lava, move_moved},
    {thing_fire, 0, move_blocked},
    {thing_fire, move_fire, move_moved},
    {thing_goop, 0, move_blocked},
    {thing_goop, move_goop, move_moved},
    // Web settings: 1 needs a web, 3 also needs one, 2 refuses every floor.
    {thing_web, 1 << move_web_shift, move_moved},
    {thing_thick_web, 1 << move_web_shift, move_moved},
    {thing_space, 1 << move_web_shift, move_blocked},
    {thing_web, 2 << move_web_shift, move_blocked},
    {thing_web, 3 << move_web_shift, move_moved},
    {thing_floor, 3 << move_web_shift, move_blocked},
    {thing_still_water, move_only_water | move_water, move_moved},
    {thing_space, move_only_water | move_water, move_blocked},
    {thing_lava, move_only_lava_goop | move_lava, move_moved},
    {thing_goop, move_only_lava_goop | move_goop, move_moved},
    {thing_goop, move_only_lava_goop, move_blocked},
    {thing_space, move_only_lava_goop, move_blocked},
    {thing_player, 0, move_blocked},
    {thing_player, move_attack_player, move_hit_player},
    {thing_normal, move_push, move_blocked},
    {thing_boulder, 0, move_blocked},
};

TEST(Movement, FloorRulesDecideWhatAMoverEnters) {
    engine_world e;
    e.load("movement.txt");
    for (const floor_case &c : floor_cases) {
        SCOPED_TRACE("target " + std::to_string(c.target) + " flags " + std::to_string(c.flags));
        board &b = e.use("goop");
        board before = b;
        int to = 2 + b.width;
        b.id_plane[to] = static_cast<uint8_t>(c.target);
        b.color_plane[to] = 0x05;
        b.under_id_plane[to] = thing_space;
        EXPECT_EQ(move_thing(e.w, 1, 1, dir_east, c.flags), c.result);
        if (c.result == move_moved) {
            EXPECT_EQ(b.id_plane[to], thing_pusher);
            EXPECT_EQ(b.under_id_plane[to], c.target); // the floor went under the mover
            EXPECT_EQ(b.id_plane[1 + b.width], thing_space);
        } else {
            EXPECT_EQ(b.id_plane[1 + b.width], thing_pusher);
        }
        b = before;
    }
}

TEST(Movement, EdgesAndStrayDirections) {
    engine_world e;
    e.load("movement.txt");
    board &b = e.use("edge");
    EXPECT_EQ(move_thing(e.w, 0, 0, dir_north, 0), move_edge);
    EXPECT_EQ(move_thing(e.w, 0, 0, dir_west, 0), move_edge);
    EXPECT_EQ(move_thing(e.w, 4, 2, dir_east, 0), move_edge);
    board before = b;
    for (int d : {-1, 4, 7, 255}) EXPECT_EQ(move_thing(e.w, 1, 1, d, move_push), move_blocked);
    EXPECT_EQ(push_chain(e.w, 1, 1, 5, 0), 1);
    EXPECT_EQ(plane_differences(b, before), "");
    int nx = -7, ny = -7;
    EXPECT_EQ(step_dir(b, 0, 1, dir_west, nx, ny), -1);
    EXPECT_EQ(nx, -7);
    EXPECT_EQ(step_dir(b, 2, 1, 9, nx, ny), 0); // a stray direction stays put
    EXPECT_EQ(nx, 2);
    EXPECT_EQ(ny, 1);
}

TEST(Movement, CheckOnlyPushChangesNothing) {
    engine_world e;
    e.load("movement.txt");
    for (const char *name : {"carpet", "transport pushes", "sensor in chain"}) {
        SCOPED_TRACE(name);
        board &b = e.use(name);
        board before = b;
        EXPECT_EQ(push_chain(e.w, 1, 1, dir_east, 1), 0);
        EXPECT_EQ(plane_differences(b, before), "");
    }
}

// Ring rotation around a rotator at (2, 2) of a 5 x 5 board.
TEST(Movement, OpenRingTurnsEachThingOneStep) {
    engine_world e;
    e.load("ring.txt");
    for (const char *name : {"open cw", "open ccw"}) {
        SCOPED_TRACE(name);
        board &b = e.use(name);
        rotate_ring(e.w, 2, 2, name[6] == 'c');
        EXPECT_EQ(plane_differences(b, *e.find(std::string(name) + " after")), "");
    }
}

TEST(Movement, FullRingTurnsOnlyWhenEveryThingSlides) {
    engine_world e;
    e.load("ring.txt");
    board &full = e.use("full");
    rotate_ring(e.w, 2, 2, 0);
    EXPECT_EQ(plane_differences(full, *e.find("full after")), "");

    for (const char *name : {"full with sensor", "full with solid"}) {
        SCOPED_TRACE(name);
        board &b = e.use(name);
        board before = b;
        rotate_ring(e.w, 2, 2, 0);
        EXPECT_EQ(plane_differences(b, before), "");
    }
}

TEST(Movement, RotatorOnTheBorderDoesNothing) {
    engine_world e;
    e.load("ring.txt");
    board &b = e.use("border");
    board before = b;
    for (auto [x, y] : {std::pair{0, 2}, {2, 0}, {4, 2}, {2, 4}, {0, 0}}) rotate_ring(e.w, x, y, 0);
    EXPECT_EQ(plane_differences(b, before), "");
}

TEST(Movement, RotatedThingsMoveOncePerPass) {
    engine_world e;
    e.load("ring.txt");
    board &b = e.use("open cw");
    std::fill(e.w.cell_marks.begin(), e.w.cell_marks.end(), 0);
    rotate_ring(e.w, 2, 2, 0);
    board once = b;
    rotate_ring(e.w, 2, 2, 0); // same pass: the marks hold the rotated things
    EXPECT_EQ(plane_differences(b, once), "");
}

TEST(Movement, SeekDirInThePlayersRowIsHorizontal) {
    engine_world e;
    e.load("movement.txt");
    e.use("carpet");
    e.w.player_x = 3;
    e.w.player_y = 1;
    for (uint64_t seed = 1; seed <= 64; seed++) {
        random_set_seed(seed);
        EXPECT_EQ(seek_dir(e.w, 1, 1), dir_east);
        EXPECT_EQ(seek_dir(e.w, 5, 1), dir_west);
        EXPECT_EQ(seek_dir(e.w, 3, 1), dir_east); // on the player's own cell
        EXPECT_EQ(seek_dir(e.w, 3, 0), dir_south); // same column: always vertical
        int d = seek_dir(e.w, 1, 0);
        EXPECT_TRUE(d == dir_south || d == dir_east) << d;
    }
}

TEST(Movement, ResolveDirTurnsRobotDirections) {
    engine_world e;
    e.load("movement.txt");
    e.use("carpet");
    const int none[4] = {0, 0, 0, 0};
    const int all[4] = {1, 1, 1, 1};
    const int only_west_free[4] = {1, 1, 1, 0};
    for (int raw : {0, 11, 12, 14}) EXPECT_EQ(resolve_dir(e.w, raw | 0x20, 1, 1, 0, none), raw);
    EXPECT_EQ(resolve_dir(e.w, 1, 1, 1, 0, none), 1);           // north
    EXPECT_EQ(resolve_dir(e.w, 1 | 0x20, 1, 1, 0, none), 3);    // north, clockwise: east
    EXPECT_EQ(resolve_dir(e.w, 3 | 0x20, 1, 1, 0, none), 2);    // east, clockwise: south
    EXPECT_EQ(resolve_dir(e.w, 4 | 0x20, 1, 1, 0, none), 1);    // west, clockwise: north
    EXPECT_EQ(resolve_dir(e.w, 2 | 0x40, 1, 1, 0, none), 1);    // south, opposite
    EXPECT_EQ(resolve_dir(e.w, 1 | 0x60, 1, 1, 0, none), 4);    // clockwise then opposite
    EXPECT_EQ(resolve_dir(e.w, 13, 1, 1, 3, none), 3);          // flow
    EXPECT_EQ(resolve_dir(e.w, 13, 1, 1, 0, none), 0);
    EXPECT_EQ(resolve_dir(e.w, 8, 1, 1, 0, all), 14);           // no free direction
    EXPECT_EQ(resolve_dir(e.w, 15, 1, 1, 0, none), 14);         // no blocked one
    EXPECT_EQ(resolve_dir(e.w, 8, 1, 1, 0, only_west_free), 4);
    EXPECT_EQ(resolve_dir(e.w, 15, 1, 1, 0, only_west_free) != 4, true);
    for (uint64_t seed = 1; seed <= 32; seed++) {
        random_set_seed(seed);
        int ns = resolve_dir(e.w, 5, 1, 1, 0, none);
        EXPECT_TRUE(ns == 1 || ns == 2);
        int ew = resolve_dir(e.w, 6, 1, 1, 0, none);
        EXPECT_TRUE(ew == 3 || ew == 4);
        int ne = resolve_dir(e.w, 7, 1, 1, 0, none);
        EXPECT_TRUE(ne == 1 || ne == 3);
        int perpendicular = resolve_dir(e.w, 1 | 0x10, 1, 1, 0, none);
        EXPECT_TRUE(perpendicular == 3 || perpendicular == 4);
        int randnot = resolve_dir(e.w, 1 | 0x80, 1, 1, 0, none);
        EXPECT_TRUE(randnot >= 2 && randnot <= 5); // never north; 5 when the draw matched
    }
}

TEST(Movement, LocatePlayerRepairsThePosition) {
    engine_world e;
    e.load("movement.txt");
    board &b = e.use("sensor ahead");
    e.w.player_x = 200;
    e.w.player_y = -3;
    locate_player(e.w);
    EXPECT_EQ(e.w.player_x, 2);
    EXPECT_EQ(e.w.player_y, 1);

    // No player: one appears on the first floor cell in row order.
    remove_top(e.w, 2, 1);
    locate_player(e.w);
    EXPECT_EQ(e.w.player_x, 2); // (2, 1) is the first Space after the top wall
    EXPECT_EQ(e.w.player_y, 1);
    EXPECT_EQ(b.id_plane[2 + b.width], thing_player);

    // No floor at all: the corner.
    board &walls = e.use("slider");
    for (size_t i = 0; i < walls.id_plane.size(); i++) walls.id_plane[i] = thing_normal;
    locate_player(e.w);
    EXPECT_EQ(e.w.player_x, 0);
    EXPECT_EQ(e.w.player_y, 0);
    EXPECT_EQ(walls.id_plane[0], thing_player);
}

// With no floor anywhere the player goes into the corner, and a robot,
// scroll or sensor standing there is deleted with its record; a sensor must
// not stay under the player to surface later naming no one.
TEST(Movement, LocatePlayerInTheCornerTakesTheRecordThere) {
    engine_world e;
    e.load("corner.txt");
    struct corner_case {
        const char *board, *after;
    };
    const corner_case cases[] = {
        {"robot corner", "robot corner after"},
        {"scroll corner", "robot corner after"},
        {"sensor corner", "sensor corner after"},
    };
    for (const corner_case &c : cases) {
        SCOPED_TRACE(c.board);
        board &b = e.use(c.board);
        locate_player(e.w);
        EXPECT_EQ(e.w.player_x, 0);
        EXPECT_EQ(e.w.player_y, 0);
        EXPECT_EQ(plane_differences(b, *e.find(c.after)), "");
        EXPECT_EQ(b.robots.size() > 1 ? b.robots[1] : nullptr, nullptr);
        EXPECT_EQ(b.scrolls.size() > 1 ? b.scrolls[1] : nullptr, nullptr);
        EXPECT_EQ(b.sensors.size() > 1 ? b.sensors[1] : nullptr, nullptr);
    }

    // A damaged corner cell naming robot 0 must not reach the global robot.
    board &b = e.use("running corner");
    b.param_plane[0] = 0;
    int global_size = e.w.world_robot.program_size;
    ASSERT_GT(global_size, 0);
    locate_player(e.w);
    EXPECT_EQ(b.id_plane[0], thing_player);
    EXPECT_EQ(e.w.world_robot.program_size, global_size);
    EXPECT_EQ(e.w.world_robot.in_use, 1);
}

// The robot in the corner finds the player missing during its own turn: its
// record must outlive the turn (the sanitizer build catches a freed one).
TEST(Movement, LocatePlayerKeepsTheRecordOfTheRobotTakingItsTurn) {
    engine_world e;
    e.load("corner.txt");
    board &b = e.use("running corner");
    board_update(e.w);
    EXPECT_EQ(b.id_plane[0], thing_player);
    EXPECT_EQ(counter_get(e.w, "turns", 0), 1);
    EXPECT_EQ(e.w.turn_robot, 0);
}

// The same when the turn is given by anyone else (a robot command, a test,
// a tool) rather than by the board update.
TEST(Movement, LocatePlayerKeepsTheRecordOfARobotTurnGivenDirectly) {
    engine_world e;
    e.load("corner.txt");
    board &b = e.use("running corner");
    robot_turn(e.w, 1, 0, 0);
    EXPECT_EQ(b.id_plane[0], thing_player);
    EXPECT_EQ(counter_get(e.w, "turns", 0), 1);
    EXPECT_EQ(e.w.turn_robot, 0);
}

} // namespace
