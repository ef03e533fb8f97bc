// What touching each item does: the result, the message, the supplies and
// what is left on the cell; potions and rings; the key slots.
#include <gtest/gtest.h>

#include "engine/items.h"
#include "engine/movement.h"
#include "engine/player.h"
#include "game_support.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// The item T lies at (2, 1), directly east of the player at (1, 1) and directly south of the wall
// at (2, 0). The legend argument completes the "T =" line; settings go in front of the legend
// block, so each one must be a whole line with its own newline.
std::unique_ptr<board_world> item_world(const std::string &legend, const std::string &settings = "") {
    return make_game_world("board 0 \"a\"\n size 5 3\n" + settings +
                           " legend\n  . = Floor 7\n  X = Normal 7\n  @ = Player 0x1b 0 / Floor 7\n"
                           "  T = " + legend + "\n end\n map\n..X..\n.@T..\n.....\n"
                           " scroll 1\n  line \"hello\"\n end\nend\n");
}

// The direction is the one the player moves in, so the item is touched on its west side.
int touch(board_world &bw) { return touch_item(bw.w, bw.at(2, 1), dir_east); }

TEST(TouchItem, SuppliesAndTheirMessages) {
    // The last number of a row is the thing's param. A pouch of 0x23 gives 3 * 5 = 15 gems and 2 *
    // 5 = 10 coins, and scores their sum, 25. In a chest the low digit picks the contents and the
    // high digit the amount: 0x25 is 2 * 5 = 10 gems. Lives are not multiplied, so 0x43 gives 4.
    struct {
        const char *legend;
        // In this table result 1 goes with an emptied cell and result 0 with something still
        // standing there, which may differ from what was touched: the mine becomes an explosion
        // and the invisible wall a normal one.
        int result, left; // what stays on the cell
        const char *message;
        // Rows that give no supply name GEMS with 0, which checks that nothing was handed out.
        const char *counter;
        // This is the total after the touch, not the gain. A game world starts with 100 health and
        // 5 lives, so a chest with 4 lives ends at 9.
        int32_t value;
        int32_t score;
    } cases[] = {
        {"Gem 11", 1, thing_space, "", "GEMS", 1, 1},
        {"MagicGem 11", 1, thing_space, "", "HEALTH", 101, 1},
        {"Health 12 25", 1, thing_space, "", "HEALTH", 125, 0},
        {"Ammo 3 10", 1, thing_space, "", "AMMO", 10, 0},
        {"Coin 14", 1, thing_space, "", "COINS", 1, 1},
        {"Life 12", 1, thing_space, "You find a free life!", "LIVES", 6, 0},
        {"Pouch 7 0x23", 1, thing_space, "The pouch contains 15 gems and 10 coins.", "GEMS", 15, 25},
        {"Chest 6 0x25", 0, thing_chest, "Inside the chest you find 10 gems.", "GEMS", 10, 10},
        {"Chest 6 0x32", 0, thing_chest, "Inside the chest you find 15 coins.", "COINS", 15, 15},
        {"Chest 6 0x13", 0, thing_chest, "Inside the chest you find 1 free life.", "LIVES", 6, 0},
        {"Chest 6 0x43", 0, thing_chest, "Inside the chest you find 4 free lives.", "LIVES", 9, 0},
        {"Chest 6 0x24", 0, thing_chest, "Inside the chest you find 10 rounds of ammo.", "AMMO", 10, 0},
        {"Chest 6 0x26", 0, thing_chest, "Inside the chest you find 10 health.", "HEALTH", 110, 0},
        {"Chest 6 0x29", 0, thing_chest, "Inside the chest you find 10 low strength bombs.", "LOBOMBS", 10, 0},
        {"Chest 6 0x2a", 0, thing_chest, "Inside the chest you find 10 high strength bombs.", "HIBOMBS", 10, 0},
        {"Chest 6 0x00", 0, thing_chest, "", "GEMS", 0, 0},
        {"Bomb 8 0", 1, thing_space, "", "LOBOMBS", 1, 0},
        {"Bomb 8 1", 1, thing_space, "", "HIBOMBS", 1, 0},
        {"Energizer 15", 1, thing_space, "Energize!", "INVINCO", 113, 0},
        {"Goop 7", 0, thing_goop, "There is goop in your way!", "GEMS", 0, 0},
        {"Forest 2", 1, thing_space, "", "GEMS", 0, 0},
        {"InvisWall 7", 0, thing_normal, "Oof! You ran into an invisible wall.", "GEMS", 0, 0},
        {"Mine 7 0x35", 0, thing_explosion, "", "GEMS", 0, 0},
        {"Thief 2 0x00", 0, thing_thief, "", "GEMS", 5, 0},
        {"Thief 2 0x80", 0, thing_thief, "", "GEMS", 4, 0},
        {"Slimeblob 2 0x00", 0, thing_breakaway, "", "GEMS", 0, 0},
        {"Slimeblob 2 0x80", 0, thing_slimeblob, "", "GEMS", 0, 0},
        {"Ghost 7 0x00", 1, thing_space, "Ouch!", "GEMS", 0, 0},
        {"Ghost 7 0x08", 0, thing_ghost, "Ouch!", "GEMS", 0, 0},
        {"Fish 7 0x00", 0, thing_fish, "", "GEMS", 0, 0},
        {"Fish 7 0x40", 1, thing_space, "Ouch!", "GEMS", 0, 0},
    };
    // A fresh world for each row keeps supplies, score and message from carrying over into the
    // next.
    for (const auto &c : cases) {
        auto bw = item_world(c.legend);
        // Both limits lie above the highest totals in the table, 125 health and 9 lives, so the
        // expected values are plain sums.
        bw->w.max_health = 200;
        bw->w.max_lives = 99;
        // A thief needs something to take. From 5 gems, param 0x80 takes one and leaves 4, while
        // 0x00 takes none.
        if (std::string(c.legend).rfind("Thief", 0) == 0) counter_set(bw->w, "GEMS", 5, 0);
        EXPECT_EQ(touch(*bw), c.result) << c.legend;
        EXPECT_EQ(bw->id(2, 1), c.left) << c.legend;
        EXPECT_EQ(message(*bw), c.message) << c.legend;
        EXPECT_EQ(supply(*bw, c.counter), c.value) << c.legend;
        EXPECT_EQ(supply(*bw, "SCORE"), c.score) << c.legend;
        // A chest stays on the board after the touch, and its param of 0 marks it as empty so that
        // the contents are given only once.
        if (c.left == thing_chest) {
            EXPECT_EQ(bw->param(2, 1), 0) << c.legend;
        }
    }
}

TEST(TouchItem, ForestThatTurnsToFloorIsEnteredWithItsColour) {
    // With this setting the touched forest leaves a floor that keeps the forest's colour 2, where
    // the table above expects a plain space.
    auto bw = item_world("Forest 2", " forest_turns_to 1\n");
    EXPECT_EQ(touch(*bw), 1);
    EXPECT_EQ(bw->id(2, 1), thing_floor);
    EXPECT_EQ(bw->color(2, 1), 2);
}

TEST(TouchItem, UncollectableBombsAreLitWhereTheyLie) {
    auto bw = item_world("Bomb 8 1", " bombs_collectable 0\n");
    EXPECT_EQ(touch(*bw), 0);
    EXPECT_EQ(bw->id(2, 1), thing_lit_bomb);
    // The bomb's param of 1 is replaced by 128 when it is lit, and the supply of bombs stays as it
    // was.
    EXPECT_EQ(bw->param(2, 1), 128);
    EXPECT_EQ(supply(*bw, "HIBOMBS"), 0);
}

TEST(TouchItem, KeysLocksAndGates) {
    auto bw = item_world("Key 0x1e");
    EXPECT_EQ(touch(*bw), 1);
    EXPECT_EQ(message(*bw), "You grab the key.");
    // Only the low four bits of the key's colour are stored: 0x1e gives 14.
    EXPECT_EQ(bw->w.keys[0], 14);

    auto lock = item_world("Lock 0x0c");
    EXPECT_EQ(touch(*lock), 0);
    EXPECT_EQ(message(*lock), "You need an appropriate key!");
    // 0x2c and the lock's 0x0c share the low digit 12, which is all that has to match.
    add_key(lock->w, 0x2c); // the foreground is the key's colour
    EXPECT_EQ(touch(*lock), 1);
    EXPECT_EQ(message(*lock), "You open the lock.");
    // 127 marks an empty slot, so opening the lock has used up the key.
    EXPECT_EQ(lock->w.keys[0], 127);

    // The param decides whether a gate is locked: 1 needs a key of the gate's colour, here 9, and
    // 0 further down opens without one. The refused touch leaves the gate in place, so the same
    // world serves for the second try.
    auto gate = item_world("Gate 9 1");
    EXPECT_EQ(touch(*gate), 0);
    EXPECT_EQ(message(*gate), "The gate is locked!");
    EXPECT_EQ(gate->id(2, 1), thing_gate);
    add_key(gate->w, 9);
    touch(*gate);
    EXPECT_EQ(message(*gate), "You unlock and open the gate.");
    EXPECT_EQ(gate->id(2, 1), thing_open_gate);
    EXPECT_EQ(gate->param(2, 1), 22);

    auto open_gate = item_world("Gate 9 0");
    touch(*open_gate);
    EXPECT_EQ(message(*open_gate), "You open the gate.");
    EXPECT_EQ(open_gate->id(2, 1), thing_open_gate);
}

TEST(TouchItem, FullKeySlotsRefuseKeysAndKeepTheChestsKey) {
    auto bw = item_world("Chest 6 0x51");
    // The sixteen colours 0 to 15 fill every slot. Colour 0 is a real key, which is why an empty
    // slot holds 127 and not 0. add_key returns 0 when it stored the key and 1 when there was no
    // room.
    for (int i = 0; i < 16; i++) ASSERT_EQ(add_key(bw->w, i), 0);
    EXPECT_EQ(add_key(bw->w, 3), 1);
    EXPECT_EQ(touch(*bw), 0);
    EXPECT_EQ(message(*bw), "Inside the chest is a key, but you can't carry any more keys!");
    // A refused key must not empty the chest, unlike the supplies in the table above, or the
    // player could never come back for it.
    EXPECT_EQ(bw->param(2, 1), 0x51); // the chest keeps its key

    auto key = item_world("Key 4");
    // Equal colours are not merged; sixteen keys of colour 1 take sixteen slots.
    for (int i = 0; i < 16; i++) add_key(key->w, 1);
    EXPECT_EQ(touch(*key), 0);
    EXPECT_EQ(message(*key), "You can't carry any more keys!");
    EXPECT_EQ(key->id(2, 1), thing_key);
}

TEST(KeySlots, FirstFreeSlotTakesTheColourAndTheFirstMatchGoes) {
    auto bw = item_world("Floor 7");
    // Removing a key that is not held returns 1 and success returns 0, the same convention as
    // add_key.
    EXPECT_EQ(remove_key(bw->w, 3), 1);
    add_key(bw->w, 3);
    add_key(bw->w, 0x15); // AND 15
    add_key(bw->w, 3);
    EXPECT_EQ(bw->w.keys[1], 5);
    // The slots hold 3, 5, 3 at this point. 0x13 is cut to 3 and matches slot 0 first, which
    // becomes 127; slot 2 keeps its 3, because the later slots do not move up.
    EXPECT_EQ(remove_key(bw->w, 0x13), 0);
    EXPECT_EQ(bw->w.keys[0], 127);
    EXPECT_EQ(bw->w.keys[2], 3);
    EXPECT_EQ(add_key(bw->w, 7), 0);
    EXPECT_EQ(bw->w.keys[0], 7); // the freed slot is first again
}

TEST(TouchItem, LockedDoorWithoutKeyStaysAndOneIntoAWallStaysUnlocked) {
    // Kind 0 opens north, where the wall is.
    auto bw = item_world("Door 0x0e 8");
    // In the door's param the value 8 is the lock and the rest is the kind, so 8 is a locked door
    // of kind 0.
    EXPECT_EQ(touch(*bw), 0);
    EXPECT_EQ(message(*bw), "The door is locked!");
    EXPECT_EQ(bw->param(2, 1), 8);
    add_key(bw->w, 0x0e);
    // Unlocking and opening are separate steps. The key fits and the lock goes, then the wall at
    // (2, 0) stops the door, and the unlocking is not undone.
    EXPECT_EQ(touch(*bw), 0);
    EXPECT_EQ(message(*bw), "The door is blocked from opening!");
    EXPECT_EQ(bw->id(2, 1), thing_door);
    EXPECT_EQ(bw->param(2, 1), 0); // no longer locked
    EXPECT_EQ(bw->w.keys[0], 127); // the key is used up
}

TEST(TouchItem, RobotLearnsWhereItWasTouchedFrom) {
    auto bw = make_game_world("board 0 \"a\"\n size 4 1\n legend\n  . = Floor 7\n  @ = Player 0x1b\n"
                              "  R = Robot 15 1\n end\n map\n@R..\n robot 1\n  name \"r\"\n"
                              "  source\n   end\n  endsource\n end\nend\n");
    EXPECT_EQ(touch_item(bw->w, bw->at(1, 0), dir_east), 0);
    // The robot is touched on the side opposite to the move, so an eastward touch records west.
    // The value is one higher than the dir_ constant because robot directions count from 1 for
    // north.
    EXPECT_EQ(bw->robot(1)->touched_from, dir_west + 1);
}

TEST(ApplyEffect, MessagesSupplyAndTimers) {
    struct {
        int n;
        const char *message;
        int32_t health;
        // A pointer to the world field that the effect sets, or null for an effect that runs no
        // timer.
        int32_t world::*timer;
    } cases[] = {
        {0, "* No effect *", 100, nullptr},
        {3, "* Healing *", 110, nullptr},
        {4, "* Healing *", 150, nullptr},
        {5, "* Poison *", 90, nullptr},
        {6, "* Blind *", 100, &world::blind_time},
        {8, "* Firewalking *", 100, &world::firewalk_time},
        {13, "* Freeze time *", 100, &world::freeze_time},
        {14, "* Wind *", 100, &world::wind_time},
        {15, "* Slow time *", 100, &world::slow_time},
    };
    for (const auto &c : cases) {
        auto bw = item_world("Potion 11 " + std::to_string(c.n));
        // The limit must exceed 150, the total that effect 4 reaches from the starting 100.
        bw->w.max_health = 200;
        EXPECT_EQ(touch(*bw), 1) << c.n;
        EXPECT_EQ(message(*bw), c.message) << c.n;
        EXPECT_EQ(supply(*bw, "HEALTH"), c.health) << c.n;
        // Each potion scores 5, even the one with no effect.
        EXPECT_EQ(supply(*bw, "SCORE"), 5) << c.n;
        if (c.timer) {
            EXPECT_EQ(bw->w.*c.timer, 200) << c.n;
        }
    }
}

TEST(ApplyEffect, InvincoAndEffectsBeyondTheSixteen) {
    auto bw = item_world("Ring 11 1");
    touch(*bw);
    EXPECT_EQ(message(*bw), "* Invinco *");
    EXPECT_EQ(supply(*bw, "INVINCO"), 113);
    // The effects are numbered 0 to 15, so 16 is the first one past the end. The ring's message is
    // still shown, and the score goes from 5 to 10.
    apply_effect(bw->w, 16);
    EXPECT_EQ(message(*bw), "* Invinco *"); // no message of its own
    EXPECT_EQ(supply(*bw, "SCORE"), 10);    // but the score still rises
}

TEST(ApplyEffect, BoardWideEffects) {
    // The cells from x = 0 are player, snake, gun, low bomb, high bomb, dragon, stairs and floor;
    // the checks below use these positions.
    const std::string row = " legend\n  . = Floor 7\n  @ = Player 0x1b\n  s = Snake 2\n"
                            "  g = BulletGun 2\n  b = Bomb 8 0\n  B = Bomb 8 1\n  d = Dragon 4\n"
                            "  > = Stairs 15\n end\n map\n@sgbBd>.\nend\n";
    auto bw = make_game_world("board 0 \"a\"\n size 8 1\n" + row);
    apply_effect(bw->w, 7);
    EXPECT_EQ(message(*bw), "* Kill enemies *");
    EXPECT_EQ(bw->id(1, 0), thing_space);
    // The gun is not counted as an enemy and survives, while the snake and the dragon are gone.
    EXPECT_EQ(bw->id(2, 0), thing_bullet_gun);
    EXPECT_EQ(bw->id(5, 0), thing_space);

    // The board is built anew because effect 7 has removed the snake and the dragon that later
    // checks need.
    bw = make_game_world("board 0 \"a\"\n size 8 1\n" + row);
    apply_effect(bw->w, 9);
    EXPECT_EQ(bw->id(3, 0), thing_explosion);
    // The explosion's param depends on the bomb: 0x20 from the low one at x = 3, 0x40 from the
    // high one at x = 4.
    EXPECT_EQ(bw->param(3, 0), 0x20);
    EXPECT_EQ(bw->param(4, 0), 0x40);

    // This runs on the same board, since the bombs going off left the dragon at x = 5 for it to
    // change.
    apply_effect(bw->w, 10);
    EXPECT_EQ(bw->id(5, 0), thing_ghost);
    EXPECT_EQ(bw->param(5, 0), 0x33);

    bw = make_game_world("board 0 \"a\"\n size 8 1\n" + row);
    apply_effect(bw->w, 11);
    EXPECT_EQ(bw->id(1, 0), thing_dragon);
    EXPECT_EQ(bw->color(1, 0), 4);
    // The new dragon gets its own colour and param; nothing of the snake's colour 2 remains.
    EXPECT_EQ(bw->param(1, 0), 0x66);
    EXPECT_EQ(bw->id(2, 0), thing_bullet_gun);

    // A board of fewer than 556 cells gets a boulder on every open floor,
    // never on a passage.
    bw = make_game_world("board 0 \"a\"\n size 8 1\n" + row);
    apply_effect(bw->w, 12);
    EXPECT_EQ(message(*bw), "* Avalanche *");
    // The row has a single open floor, at x = 7, so the result does not depend on chance.
    EXPECT_EQ(bw->id(7, 0), thing_boulder);
    EXPECT_EQ(bw->id(6, 0), thing_stairs);
}

} // namespace
