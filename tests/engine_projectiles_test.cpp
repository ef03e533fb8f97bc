// Projectiles as they strike: bullets of the three owners against every kind
// of target, ricochets, the three launchers and lazer beams.
#include <gtest/gtest.h>

#include "counters/counters.h"
#include "engine/movement.h"
#include "engine_support.h"
#include "things/things.h"
#include "world/cells.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// Fires projectiles on small boards and checks the cells, the score and the player's health right
// after the call; no board update runs in between. The two case tables plant a target at (tx, ty),
// shoot at it from the cell to its west and put the board back for the next case. The other tests
// call the launchers and the lazer directly. All of these calls take the shooter's cell and a
// direction, and act first on the neighbouring cell, so the shooter's own cell need not hold
// anything special.
constexpr int tx = 2, ty = 2; // the target cell; bullets come from (1, 2) heading east

// One shot: target and param are planted in the target cell, type is the bullet's owner, and the
// last three fields are that cell and the score afterwards. The score counts from 0 for each case.
struct bullet_case {
    const char *what;
    int target, param, type, enemies_hurt_enemies;
    int id_after, param_after, score;
};

// A destroyed target leaves Space with param 0 and no bullet: the runner planted with 0x01 must
// end as 0, not 1.
constexpr int gone = thing_space;

// A survivor pays for the hit in its param: the runner loses 0x40 (0xC1 to 0x81), the dragon 0x20
// (0x24 to 0x04), the fish 0x80 (0x81 to 0x01). A player's hit can score 3 even when the target
// survives. Enemy bullets spare the goblin unless enemies_hurt_enemies is set; that setting also
// turns the bullet neutral, as the empty cell shows. They still destroy gems and breakaways and
// hurt fish without it.
const bullet_case bullet_cases[] = {
    // The Ghost scores nothing: its id is left out of the scoring range.
    {"ghost, player bullet", thing_ghost, 0, bullet_player, 0, gone, 0, 0},
    {"invincible ghost", thing_ghost, 0x08, bullet_player, 0, thing_ghost, 0x08, 0},
    {"ghost, enemy bullet", thing_ghost, 0, bullet_enemy, 0, thing_ghost, 0, 0},
    {"ghost, neutral bullet", thing_ghost, 0, bullet_neutral, 0, gone, 0, 0},
    {"goblin, player bullet", thing_goblin, 0, bullet_player, 0, gone, 0, 3},
    {"goblin, enemy bullet", thing_goblin, 0, bullet_enemy, 0, thing_goblin, 0, 0},
    {"goblin, enemies hurt enemies", thing_goblin, 0, bullet_enemy, 1, gone, 0, 0},
    {"gem, enemy bullet", thing_gem, 0, bullet_enemy, 0, gone, 0, 0},
    {"gem, player bullet", thing_gem, 0, bullet_player, 0, gone, 0, 0},
    {"breakaway, enemy bullet", thing_breakaway, 0, bullet_enemy, 0, gone, 0, 0},
    {"snake", thing_snake, 0, bullet_player, 0, gone, 0, 3},
    {"slimeblob", thing_slimeblob, 0, bullet_player, 0, gone, 0, 0},
    {"shot-proof slimeblob", thing_slimeblob, 0x80, bullet_player, 0, thing_slimeblob, 0x80, 0},
    {"runner with hit points", thing_runner, 0xC1, bullet_player, 0, thing_runner, 0x81, 3},
    {"runner, last hit point", thing_runner, 0x01, bullet_player, 0, gone, 0, 3},
    {"runner, enemy bullet", thing_runner, 0x00, bullet_enemy, 0, thing_runner, 0, 0},
    {"dragon with hit points", thing_dragon, 0x24, bullet_neutral, 0, thing_dragon, 0x04, 0},
    {"dragon, last hit point", thing_dragon, 0x04, bullet_player, 0, gone, 0, 3},
    {"fish with its extra point", thing_fish, 0x81, bullet_enemy, 0, thing_fish, 0x01, 0},
    {"fish", thing_fish, 0x01, bullet_enemy, 0, gone, 0, 0},
    {"spider", thing_spider, 0x80, bullet_player, 0, thing_spider, 0x00, 3},
    {"bear", thing_bear, 0x00, bullet_neutral, 0, gone, 0, 0},
    {"eye", thing_eye, 0x3A, bullet_player, 0, thing_explosion, 0x70, 3},
    {"eye, enemy bullet", thing_eye, 0x3A, bullet_enemy, 0, thing_eye, 0x3A, 0},
    {"mine", thing_mine, 0x35, bullet_enemy, 0, thing_explosion, 0x30, 0},
    {"bullet gun scores nothing", thing_bullet_gun, 0, bullet_player, 0, thing_bullet_gun, 0, 0},
    {"wall", thing_normal, 0, bullet_player, 0, thing_normal, 0, 0},
    {"empty cell, enemy", thing_space, 0, bullet_enemy, 0, thing_bullet, dir_east + 8, 0},
    {"empty cell, mended to neutral", thing_space, 0, bullet_enemy, 1, thing_bullet, dir_east + 4, 0},
    {"carpet", thing_carpet, 0, bullet_player, 0, thing_bullet, dir_east, 0},
};

TEST(Projectiles, BulletsOfEachOwnerAgainstEachTarget) {
    engine_world e;
    e.load("projectiles.txt");
    for (const bullet_case &c : bullet_cases) {
        SCOPED_TRACE(c.what);
        board &b = e.use("range");
        // Copied before the target is planted, because use() hands out the board itself and the
        // next case starts from the same one.
        board before = b;
        int at = tx + ty * b.width;
        b.id_plane[at] = static_cast<uint8_t>(c.target);
        b.param_plane[at] = static_cast<uint8_t>(c.param);
        b.color_plane[at] = 0x0c;
        // These belong to the world, so restoring the board does not reset them; they are set
        // afresh for each case.
        e.w.enemies_hurt_enemies = c.enemies_hurt_enemies;
        e.w.score = 0;
        fire_bullet(e.w, tx - 1, ty, dir_east, c.type);
        EXPECT_EQ(b.id_plane[at], c.id_after);
        EXPECT_EQ(b.param_plane[at], c.param_after);
        EXPECT_EQ(e.w.score, c.score);
        if (c.id_after == thing_bullet) {
            // A bullet's param is its direction plus four times its type, so dir_east + 8 gives
            // type 2, the index of its colour.
            int type = c.param_after >> 2;
            EXPECT_EQ(b.color_plane[at], e.w.bullet_hues[type]);
            EXPECT_EQ(b.under_id_plane[at], c.target); // the floor stays under the bullet
        }
        b = before;
    }
}

TEST(Projectiles, RicochetsReturnEveryBulletAsNeutral) {
    engine_world e;
    e.load("projectiles.txt");
    struct ricochet_case {
        int id, param, type;
        int bx, by, bparam; // where the returned bullet must be afterwards
    };
    // The plain ricochet sends the bullet back to (1, 2), the shooter's own cell, heading west. A
    // panel turns the eastbound bullet: param 1 sends it north to (2, 1), param 0 south to (2, 3).
    // The added 4 is the neutral type, expected whoever fired.
    const ricochet_case cases[] = {
        {thing_ricochet, 0, bullet_neutral, 1, 2, dir_west + 4},
        {thing_ricochet, 0, bullet_player, 1, 2, dir_west + 4},
        {thing_ricochet, 0, bullet_enemy, 1, 2, dir_west + 4},
        {thing_ricochet_panel, 1, bullet_neutral, 2, 1, dir_north + 4},
        {thing_ricochet_panel, 0, bullet_neutral, 2, 3, dir_south + 4},
        {thing_ricochet_panel, 0, bullet_enemy, 2, 3, dir_south + 4},
        {thing_ricochet_panel, 1, bullet_player, 2, 1, dir_north + 4},
    };
    for (const ricochet_case &c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.param) + " type " + std::to_string(c.type));
        board &b = e.use("range");
        board before = b;
        b.id_plane[tx + ty * b.width] = static_cast<uint8_t>(c.id);
        b.param_plane[tx + ty * b.width] = static_cast<uint8_t>(c.param);
        fire_bullet(e.w, tx - 1, ty, dir_east, c.type);
        EXPECT_EQ(b.id_plane[tx + ty * b.width], c.id); // the ricochet stays
        auto [x, y] = e.where(thing_bullet);
        EXPECT_EQ(x, c.bx);
        EXPECT_EQ(y, c.by);
        // where() gives -1 when there is no bullet, and a failed EXPECT does not end the test, so
        // the planes must not be indexed then.
        if (x >= 0) {
            EXPECT_EQ(b.param_plane[x + y * b.width], c.bparam);
            EXPECT_EQ(b.color_plane[x + y * b.width], e.w.bullet_hues[bullet_neutral]);
        }
        b = before;
    }
}

TEST(Projectiles, PanelsFacingEachOtherDoNotBounceForEver) {
    engine_world e;
    e.load("projectiles.txt");
    board &b = e.use("range");
    // Four panels in a square keep turning a neutral bullet into one another.
    for (auto [x, y, p] : {std::tuple{1, 1, 1}, {2, 1, 0}, {2, 2, 1}, {1, 2, 0}}) {
        // The bullet fired south from (1, 1) is turned east at (1, 2), north at (2, 2), west at
        // (2, 1) and south again at (1, 1), which closes the loop.
        b.id_plane[x + y * b.width] = thing_ricochet_panel;
        b.param_plane[x + y * b.width] = static_cast<uint8_t>(p);
    }
    // Shot from inside the square (as a robot standing in for a panel might):
    // returning at all is the point.
    fire_bullet(e.w, 1, 1, dir_south, bullet_neutral);
    EXPECT_EQ(b.id_plane[1 + b.width], thing_ricochet_panel);
    // The bullet is dropped in the end, not left lying on some cell.
    EXPECT_EQ(e.where(thing_bullet).first, -1);
}

TEST(Projectiles, BulletsReachRobotsAndThePlayer) {
    engine_world e;
    e.load("projectiles.txt");
    board &b = e.use("range");
    robot *target = b.robots[1];
    target->shot_from = 0;
    fire_bullet(e.w, 2, 4, dir_east, bullet_player); // the robot stands at (3, 4)
    // Holds the side the shot came from, plus one: a bullet heading east arrives from the west.
    EXPECT_EQ(target->shot_from, dir_west + 1);

    e.w.thing_damage[thing_bullet] = 7;
    place_thing(e.w, tx, ty, thing_player, 0x1b, 0);
    // Fired before the enemy's shot, so the health must still be the full 100 here and the later
    // 93 is the enemy's 7 alone.
    fire_bullet(e.w, tx - 1, ty, dir_east, bullet_player); // the player's own shot is harmless
    EXPECT_EQ(counter_get(e.w, "HEALTH", 0), 100);
    fire_bullet(e.w, tx - 1, ty, dir_east, bullet_enemy);
    EXPECT_EQ(counter_get(e.w, "HEALTH", 0), 93);
    EXPECT_STREQ(b.bottom_message, "Ouch!");
    EXPECT_EQ(b.message_timer, 160);
}

TEST(Projectiles, LaunchersStartOnFloorAndHurtThePlayer) {
    engine_world e;
    e.load("projectiles.txt");
    board &b = e.use("range");
    e.w.missile_hue = 0x0e;
    launch_missile(e.w, 1, 1, dir_east);
    EXPECT_EQ(b.id_plane[2 + b.width], thing_missile);
    EXPECT_EQ(b.param_plane[2 + b.width], dir_east);
    EXPECT_EQ(b.color_plane[2 + b.width], 0x0e);
    launch_seeker(e.w, 1, 1, dir_south);
    EXPECT_EQ(b.id_plane[1 + 2 * b.width], thing_seeker);
    EXPECT_EQ(b.param_plane[1 + 2 * b.width], 127);
    spit_fire(e.w, 3, 3, dir_west);
    EXPECT_EQ(b.id_plane[2 + 3 * b.width], thing_shooting_fire);
    // The fire's param is twice its direction, unlike the missile's, which is the direction
    // itself.
    EXPECT_EQ(b.param_plane[2 + 3 * b.width], 2 * dir_west);
    // Taken with the three projectiles already lying on the board; the next three calls must leave
    // it exactly like this.
    board before = b;
    launch_missile(e.w, 3, 1, dir_east); // into the wall: nothing
    spit_fire(e.w, 1, 1, 6);            // a stray direction: nothing, not even at the shooter
    fire_bullet(e.w, 1, 1, 5, bullet_neutral);
    EXPECT_EQ(plane_differences(b, before), "");

    e.w.thing_damage[thing_seeker] = 5;
    place_thing(e.w, 3, 2, thing_player, 0x1b, 0);
    // The seeker would start on the player's cell, so it does its 5 damage at once and is not
    // placed.
    launch_seeker(e.w, 3, 3, dir_north);
    EXPECT_EQ(counter_get(e.w, "HEALTH", 0), 95);
    EXPECT_EQ(b.id_plane[3 + 2 * b.width], thing_player);
}

TEST(Projectiles, LazerBeamStopsAtThePlayerAndKnocksItBack) {
    engine_world e;
    e.load("projectiles.txt");
    board &b = e.use("lazer"); // the player stands at (4, 2) after walking east
    e.w.thing_damage[thing_lazer] = 4;
    // Also a direction plus one. The knock-back goes against it, so a player who walked east is
    // thrown west.
    b.player_dirs = dir_east + 1;
    emit_lazer(e.w, 4, 0, dir_south, 3, 0x0c);
    EXPECT_EQ(b.id_plane[4 + b.width], thing_lazer);
    // The duration times 8, plus 1 for a vertical beam; the horizontal one below has no such 1.
    EXPECT_EQ(b.param_plane[4 + b.width], 3 * 8 + 1);
    EXPECT_EQ(b.color_plane[4 + b.width], 0x0c);
    EXPECT_EQ(counter_get(e.w, "HEALTH", 0), 96);
    // Knocked back west onto the carpet; nothing was laid beyond the player.
    EXPECT_EQ(b.id_plane[3 + 2 * b.width], thing_player);
    EXPECT_EQ(b.under_id_plane[3 + 2 * b.width], thing_carpet);
    EXPECT_EQ(b.id_plane[4 + 2 * b.width], thing_space);
    EXPECT_EQ(b.id_plane[4 + 3 * b.width], thing_space);

    // A horizontal beam over the floor, stopping at the wall.
    emit_lazer(e.w, 0, 1, dir_east, 40, 0x0a);
    for (int x = 1; x <= 3; x++) EXPECT_EQ(b.id_plane[x + b.width], thing_lazer) << x;
    // Only the low five bits of the duration are kept: 40 & 31 is 8, so the param is 64.
    EXPECT_EQ(b.param_plane[1 + b.width], (40 & 31) * 8);
}

TEST(Projectiles, LazerDoesNotKnockBackWhenTheBoardRestartsTheHurtPlayer) {
    engine_world e;
    e.load("projectiles.txt");
    board &b = e.use("lazer");
    b.restart_when_hurt = 1;
    // The restart leaves the player where it stands, so an unchanged position does not tell that
    // no restart took place. The knock-back must be held off all the same, and the carpet to the
    // west stays uncovered.
    e.w.restart_x = 4; // already at the restart position
    e.w.restart_y = 2;
    b.player_dirs = dir_east + 1;
    emit_lazer(e.w, 4, 0, dir_south, 3, 0x0c);
    EXPECT_EQ(b.id_plane[4 + 2 * b.width], thing_player);
    EXPECT_EQ(b.id_plane[3 + 2 * b.width], thing_carpet);
}

} // namespace
