// Robot commands for the player and the world, run in robots on small
// fixture boards: supplies with their "else" paths, placing the player,
// position slots, teleports to a board named in another letter case, the
// board window and the appearance table.
#include <gtest/gtest.h>

#include "counters/counters.h"
#include "robots/interpreter.h"
#include "robot_board_support.h"
#include "engine/world_game.h"

namespace {

using vtl_test::make_board_world;

// Robot 1 "bot" at (1,1) of board 0 "Start" (7 x 3), the player at (4,1),
// robot 2 "other" at (5,1); board 1 "Far Hall" is 4 x 5.
std::string fixture(const std::string &source) {
    // The program text is spliced in directly before "endsource", so it must end with a newline or
    // its last command would share that line. Robot 2 runs a bare "end" and does nothing by
    // itself; it serves as something for robot 1 to act on.
    return "board 0 \"Start\"\n  size 7 3\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
           "    R = Robot 0x0f 1\n    Q = Robot 0x0e 2\n  end\n  map\n.......\n.R..@Q.\n.......\n"
           "  robot 1\n    name \"bot\"\n    source\n" +
           source +
           "    endsource\n  end\n  robot 2\n    name \"other\"\n    source\n end\n    endsource\n  end\nend\n"
           "board 1 \"Far Hall\"\n  size 4 5\n  legend\n    . = Space 0x07\n  end\n  map\n....\n....\n....\n....\n"
           "....\nend\n";
}

int32_t get(vtl::world &w, const char *name) { return vtl::counter_get(w, name, 0); }

// A refused take or trade changes nothing: taking 5 gems from 3 leaves 3, not 0. With 1 gem and 4
// coins, trading 2 gems for 4 coins ends at 3 and 0, while asking for 5 coins leaves 1 and 4 and
// takes the else path. Without an else, a refused take just goes on to the next command.
TEST(PlayerCommands, SuppliesAreGivenTakenAndTradedWithTheirElsePaths) {
    struct row {
        const char *program;
        int gems, coins;      // before
        int gems_after, coins_after;
        int jumped;           // the "no" label's counter
    } rows[] = {
        {"give 5 gems\n", 0, 0, 5, 0, 0},
        {"take 5 gems\n", 3, 0, 3, 0, 0},
        {"take 2 gems\n", 3, 0, 1, 0, 0},
        {"take 5 gems else \"no\"\n", 3, 0, 3, 0, 1},
        {"take 3 gems else \"no\"\n", 3, 0, 0, 0, 0},
        {"trade 2 gems for 4 coins else \"no\"\n", 1, 4, 3, 0, 0},
        {"trade 2 gems for 5 coins else \"no\"\n", 1, 4, 1, 4, 1},
        {"give -3 gems\n", 2, 0, 0, 0, 0}, // the gems never go below 0
    };
    for (const row &r : rows) {
        // The first "end" stops a robot that did not jump, so "went" can become 1 only by way of
        // the label "no". A counter that was not set reads 0, which is what the other rows expect.
        auto bw = make_board_world(fixture(std::string(r.program) + "end\n: \"no\"\nset \"went\" 1\nend\n"));
        vtl::world &w = bw->w;
        vtl::counter_set(w, "GEMS", r.gems, 0);
        vtl::counter_set(w, "COINS", r.coins, 0);
        vtl::install_counter_hooks(w);
        vtl::robot_turn(w, 1, 1, 1);
        EXPECT_EQ(get(w, "GEMS"), r.gems_after) << r.program;
        EXPECT_EQ(get(w, "COINS"), r.coins_after) << r.program;
        EXPECT_EQ(get(w, "went"), r.jumped) << r.program;
    }
}

TEST(PlayerCommands, ScoreAndHealthThroughTheirCounters) {
    // Health is copied into "h" between "fillhealth" and "endlife", because by the end of the turn
    // it is 0 and the filled value could no longer be seen.
    auto bw = make_board_world(fixture("give 7 score\nset maxhealth 50\nfillhealth\nset \"h\" \"health\"\n"
                                       "endlife\nend\n"));
    vtl::world &w = bw->w;
    vtl::counter_set(w, "HEALTH", 90, 0);
    vtl::install_counter_hooks(w);
    // The limit starts above both the health of 90 and the new limit of 50, so the 50 found
    // afterwards in the limit and in "h" can only come from the robot's commands.
    w.max_health = 100;
    vtl::robot_turn(w, 1, 1, 1);
    EXPECT_EQ(w.score, 7);
    EXPECT_EQ(w.max_health, 50);
    EXPECT_EQ(get(w, "h"), 50);
    EXPECT_EQ(get(w, "HEALTH"), 0);
}

TEST(PlayerCommands, PuttingThePlayerOntoARobotDeletesIt) {
    // Cell (5,1) is where robot 2 stands. The player replaces it on the board, and its entry in
    // the robot list must go too, or the list would keep a robot that has no cell.
    auto bw = make_board_world(fixture("put player 5 1\nset \"after\" 1\nend\n"));
    vtl::world &w = bw->w;
    vtl::robot_turn(w, 1, 1, 1);
    EXPECT_EQ(bw->id(5, 1), vtl::thing_player);
    EXPECT_EQ(bw->robot(2), nullptr);
    EXPECT_EQ(w.player_x, 5);
    // The move ends the turn.
    EXPECT_EQ(get(w, "after"), 0);
    // The second turn resumes at the command after "put", which shows that the robot was only
    // interrupted and not restarted or ended.
    vtl::robot_turn(w, 1, 1, 1);
    EXPECT_EQ(get(w, "after"), 1);
}

TEST(PlayerCommands, PuttingThePlayerOnItsOwnCellEndsTheRobot) {
    auto bw = make_board_world(fixture("put player 1 1\nset \"after\" 1\nend\n"));
    vtl::world &w = bw->w;
    vtl::robot_turn(w, 1, 1, 1);
    EXPECT_EQ(bw->id(1, 1), vtl::thing_player);
    // The robot has removed itself in the middle of its own turn. Its entry is gone, so the
    // interpreter must not go on to the next command, and no second turn is run here.
    EXPECT_EQ(bw->robot(1), nullptr);
    EXPECT_EQ(get(w, "after"), 0);
}

TEST(PlayerCommands, PutPlayerBesideTheRobotAndIfPlayer) {
    // East of the robot at (1,1) is (2,1), the cell that the "if player" line then asks about.
    auto bw = make_board_world(fixture("put player east\nif player 2 1 \"there\"\nend\n: \"there\"\n"
                                       "set \"found\" 1\nend\n"));
    vtl::world &w = bw->w;
    vtl::robot_turn(w, 1, 1, 1);
    EXPECT_EQ(w.player_x, 2);
    EXPECT_EQ(bw->id(4, 1), vtl::thing_space);
    // Moving the player ended the first turn, so the test for its position is reached only in this
    // one.
    vtl::robot_turn(w, 1, 1, 1);
    EXPECT_EQ(get(w, "found"), 1);
}

// Slots are numbered 1 to 8 in programs and 0 to 7 in the arrays, so 2 goes to index 1 and 8 to
// index 7. A number outside that range, such as 0 or 9, and a missing number both fall back to the
// first slot.
TEST(PlayerCommands, PositionSlotsAndTheirNumbers) {
    struct row {
        const char *program;
        int slot;
    } rows[] = {{"save player position to 1\n", 0}, {"save player position to 9\n", 0},
                {"save player position to 0\n", 0}, {"save player position to 2\n", 1},
                {"save player position to 8\n", 7}, {"save player position\n", 0}};
    for (const row &r : rows) {
        auto bw = make_board_world(fixture(r.program));
        vtl::world &w = bw->w;
        vtl::robot_turn(w, 1, 1, 1);
        EXPECT_EQ(w.saved_x[r.slot], 4) << r.program;
        EXPECT_EQ(w.saved_y[r.slot], 1) << r.program;
    }
    auto bw = make_board_world(fixture("restore player position from 3\nset \"after\" 1\nend\n"));
    vtl::world &w = bw->w;
    // Index 2 is the program's slot 3. The cell (2,3) exists on board 1, which is 4 x 5, but not
    // on the current board of 3 rows, so the coordinates have to reach the request without being
    // fitted to this board.
    w.saved_x[2] = 2;
    w.saved_y[2] = 3;
    w.saved_board[2] = 1;
    vtl::robot_turn(w, 1, 1, 1);
    // Restoring leaves a request in the transfer fields, and these are what the test reads. The
    // robot's turn stops there, so "after" stays 0.
    EXPECT_EQ(w.transfer_kind, 1);
    EXPECT_EQ(w.transfer_board, 1);
    EXPECT_EQ(w.transfer_x, 2);
    EXPECT_EQ(w.transfer_y, 3);
    EXPECT_EQ(get(w, "after"), 0);
    // Exchanging requests the old slot and records the present cell.
    auto ex = make_board_world(fixture("exchange player position with 2\n"));
    ex->w.saved_x[1] = 6;
    // The slot has to be read before it is overwritten. With 6 stored and the player at column 4,
    // the request gets 6 and the slot then holds 4; in the opposite order both would be 4.
    vtl::robot_turn(ex->w, 1, 1, 1);
    EXPECT_EQ(ex->w.transfer_x, 6);
    EXPECT_EQ(ex->w.saved_x[1], 4);
}

TEST(PlayerCommands, RestoringWithADuplicateLeavesACopyWhereThePlayerStood) {
    auto bw = make_board_world(fixture("restore player position from 1 and duplicate self\nend\n"));
    vtl::world &w = bw->w;
    vtl::robot_turn(w, 1, 1, 1);
    EXPECT_EQ(bw->id(4, 1), vtl::thing_robot);
    EXPECT_EQ(bw->color(4, 1), 0x0f);
    // The parameter of a robot's cell is its number in the board's robot list. The copy gets an
    // entry of its own there, carrying the name and the colour 0x0f of the robot that ran the
    // command.
    int n = bw->param(4, 1);
    ASSERT_NE(bw->robot(n), nullptr);
    EXPECT_STREQ(bw->robot(n)->name, "bot");
    EXPECT_EQ(w.transfer_kind, 1);
}

TEST(PlayerCommands, TeleportToABoardNamedInAnotherLetterCase) {
    // Row 9 is beyond both boards, so the clamp shows whose size is used: the target has 5 rows
    // and gives 4, while this board has 3 and would give 2.
    auto bw = make_board_world(fixture("teleport player to \"FAR hall\" 2 9\nset \"after\" 1\nend\n"));
    vtl::world &w = bw->w;
    vtl::robot_turn(w, 1, 1, 1);
    EXPECT_EQ(w.transfer_kind, 3);
    EXPECT_EQ(w.transfer_board, 1);
    EXPECT_EQ(w.transfer_x, 2);
    EXPECT_EQ(w.transfer_y, 4); // clamped into the 4 x 5 board, not this one
    EXPECT_EQ(get(w, "after"), 0);
    // Relative to the player's cell on this board.
    auto rel = make_board_world(fixture("rel player\nteleport player to \"far hall\" -2 1\n"));
    // The player is at (4,1), so -2 and 1 lead to (2,2). Counting from the robot at (1,1) would
    // give a negative column instead.
    vtl::robot_turn(rel->w, 1, 1, 1);
    EXPECT_EQ(rel->w.transfer_x, 2);
    EXPECT_EQ(rel->w.transfer_y, 2);
    // A board no board is named: nothing requested.
    auto none = make_board_world(fixture("teleport player to \"nowhere\" 1 1\n"));
    // The command is dropped without a request, so the transfer kind keeps its 0.
    vtl::robot_turn(none->w, 1, 1, 1);
    EXPECT_EQ(none->w.transfer_kind, 0);
}

TEST(PlayerCommands, ControlsTimersExitsAndSaving) {
    auto bw = make_board_world(fixture("lockplayer ns\nlockplayer attack\nblind 5\nfirewalker 6\nfreezetime 7\n"
                                       "slowtime 8\nwind 9\nboard north is \"far HALL\"\nboard east is \"nowhere\"\n"
                                       "board west none\ndisable saving\nend\n"));
    vtl::world &w = bw->w;
    vtl::board &b = bw->b();
    // Both exits start at 7, a value that no command here writes. That separates an exit left
    // alone (still 7) from one that was cleared by "none" (255).
    b.exits[2] = 7;
    b.exits[3] = 7;
    vtl::robot_turn(w, 1, 1, 1);
    EXPECT_EQ(b.no_move_ns, 1);
    EXPECT_EQ(b.no_move_ew, 0);
    EXPECT_EQ(b.no_attack, 1);
    EXPECT_EQ(w.blind_time, 5);
    EXPECT_EQ(w.firewalk_time, 6);
    EXPECT_EQ(w.freeze_time, 7);
    EXPECT_EQ(w.slow_time, 8);
    EXPECT_EQ(w.wind_time, 9);
    // The exits are indexed 0 for north, 2 for east and 3 for west. The name "far HALL" finds
    // board 1 although its letter case differs.
    EXPECT_EQ(b.exits[0], 1);
    EXPECT_EQ(b.exits[2], 7);   // no board of that name: unchanged
    EXPECT_EQ(b.exits[3], 255);
    EXPECT_EQ(b.saving_rule, 1);
    // A bare "lockplayer" is undone by a bare "unlockplayer". The saving rule is one field with
    // several values: 1 after "disable saving" and 2 after "enable sensoronly saving".
    auto un = make_board_world(fixture("lockplayer\nunlockplayer\nenable sensoronly saving\n"));
    vtl::robot_turn(un->w, 1, 1, 1);
    EXPECT_EQ(un->b().no_move_ew, 0);
    EXPECT_EQ(un->b().saving_rule, 2);
}

// The window always has to fit an area of 80 x 25. A size of 0 becomes 1, and a size that is too
// large or negative becomes the maximum. A position is pulled back until the window fits: with
// width 20, column 70 becomes 80 - 20 = 60, and so does -1. Growing the window moves it as well:
// at (10,10) a size of 75 x 20 shifts it to (5,5).
TEST(PlayerCommands, TheBoardWindow) {
    struct row {
        const char *program;
        int x, y, width, height;
    } rows[] = {
        {"viewport size 0 by 30\n", 0, 0, 1, 25},
        {"viewport size 100 by -4\n", 0, 0, 80, 25},
        {"viewport size 20 by 10\nviewport 70 20\n", 60, 15, 20, 10},
        {"viewport size 20 by 10\nviewport -1 3\n", 60, 3, 20, 10},
        {"viewport 10 10\nviewport size 75 20\n", 5, 5, 75, 20},
    };
    for (const row &r : rows) {
        auto bw = make_board_world(fixture(r.program));
        vtl::board &b = bw->b();
        // Each row starts from a 1 x 1 window at the origin, so a row that gives only a size also
        // shows that the position stays at 0,0.
        b.view_x = b.view_y = 0;
        b.view_width = b.view_height = 1;
        vtl::robot_turn(bw->w, 1, 1, 1);
        EXPECT_EQ(b.view_x, r.x) << r.program;
        EXPECT_EQ(b.view_y, r.y) << r.program;
        EXPECT_EQ(b.view_width, r.width) << r.program;
        EXPECT_EQ(b.view_height, r.height) << r.program;
    }
    // Scrolling north gives a negative row offset and scrolling east a positive column offset.
    auto bw = make_board_world(fixture("scrollview north 2\nscrollview east 3\n"));
    vtl::robot_turn(bw->w, 1, 1, 1);
    EXPECT_EQ(bw->b().view_scroll_y, -2);
    EXPECT_EQ(bw->b().view_scroll_x, 3);
    auto lock = make_board_world(fixture("lockscroll\nresetview\nunlockscroll\n"));
    // An offset of 4 is put in beforehand so that "resetview" has something to clear. The lock
    // reads -1 once "unlockscroll" has run.
    lock->b().view_scroll_x = 4;
    lock->b().view_width = 3;
    lock->b().view_height = 3;
    vtl::robot_turn(lock->w, 1, 1, 1);
    EXPECT_EQ(lock->b().view_scroll_x, 0);
    EXPECT_EQ(lock->b().view_lock_x, -1);
}

TEST(PlayerCommands, TheAppearanceTable) {
    auto bw = make_board_world(fixture("change char id 454 to 10\nchange char id 455 to 11\nchange char id -1 to 12\n"
                                       "bulletn 94\nenemy bullete 62\nplayer char 2\nplayer char west 3\n"
                                       "change thick arrow char south 5\nplayer bulletcolor c0e\n"
                                       "missilecolor c1?\nneutral bulletcolor c?4\nenemy bulletcolor c??\nend\n"));
    vtl::world &w = bw->w;
    w.missile_hue = 0x07;
    w.bullet_hues[1] = 0x1f;
    w.bullet_hues[2] = 0x2b;
    uint8_t damage_before[128];
    // The whole damage table is copied because ids 455 and -1 lie outside the range and must not
    // write anywhere in it. Id 454 is the last valid one and lands in entry 127.
    std::copy(w.thing_damage, w.thing_damage + 128, damage_before);
    vtl::robot_turn(w, 1, 1, 1);
    EXPECT_EQ(w.thing_damage[127], 10);
    for (int i = 0; i < 127; i++) EXPECT_EQ(w.thing_damage[i], damage_before[i]) << i;
    // "bulletn" without an owner sets the north character of all three bullet sets, which lie four
    // entries apart. With an owner only one set changes: "enemy bullete" writes 316, two past that
    // set's north entry at 314.
    EXPECT_EQ(w.thing_chars[306], 94);
    EXPECT_EQ(w.thing_chars[310], 94);
    EXPECT_EQ(w.thing_chars[314], 94);
    EXPECT_EQ(w.thing_chars[316], 62);
    EXPECT_EQ(w.thing_chars[318], 2);
    // The plain "player char 2" comes first and the west one after it, so the later command
    // overrides a single direction while entry 318 keeps the 2.
    EXPECT_EQ(w.thing_chars[321], 3);
    EXPECT_EQ(w.thing_chars[251], 5);
    EXPECT_EQ(w.bullet_hues[0], 0x0e);
    EXPECT_EQ(w.missile_hue, 0x17);
    // A "?" keeps that half of the hue.
    EXPECT_EQ(w.bullet_hues[1], 0x14);
    EXPECT_EQ(w.bullet_hues[2], 0x2b);
}

TEST(PlayerCommands, PlayerColourWhileInvincibleIsTheColourAfterwards) {
    auto bw = make_board_world(fixture("playercolor c1?\nend\n"));
    vtl::world &w = bw->w;
    w.thing_chars[322] = 0x0b;
    w.saved_player_color = 0x2c;
    // While this counter runs, the displayed colour in entry 322 must stay as it is. The new
    // colour goes into the saved one, where "c1?" turns 0x2c into 0x1c.
    vtl::counter_set(w, "INVINCO", 5, 0);
    vtl::robot_turn(w, 1, 1, 1);
    EXPECT_EQ(w.saved_player_color, 0x1c);
    EXPECT_EQ(w.thing_chars[322], 0x0b);
    // Without the counter the same command acts on the displayed colour directly, and 0x0b becomes
    // 0x1b.
    auto plain = make_board_world(fixture("playercolor c1?\nend\n"));
    plain->w.thing_chars[322] = 0x0b;
    vtl::robot_turn(plain->w, 1, 1, 1);
    EXPECT_EQ(plain->w.thing_chars[322], 0x1b);
}

} // namespace

namespace {

// The player at (4,1) has a wall to the east on this board.
std::string walled(const std::string &source) {
    return "board 0 \"Start\"\n  size 7 3\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
           "    R = Robot 0x0f 1\n    X = Normal 0x07\n  end\n  map\n.......\n.R..@X.\n.......\n"
           "  robot 1\n    name \"bot\"\n    source\n" +
           source + "    endsource\n  end\nend\n";
}

// The else path is for a blocked move only. Without one, a blocked robot goes on to the next
// command, which sets 2, and "idle" counts as a move that succeeded although the player stays at
// column 4.
TEST(PlayerCommands, MovingThePlayerAndItsElsePath) {
    struct row {
        const char *program;
        int x, went;
    } rows[] = {
        {"move player west else \"no\"\nend\n: \"no\"\nset \"went\" 1\nend\n", 3, 0},
        {"move player east else \"no\"\nend\n: \"no\"\nset \"went\" 1\nend\n", 4, 1},
        {"move player east\nset \"went\" 2\nend\n: \"no\"\nset \"went\" 1\nend\n", 4, 2},
        {"move player idle else \"no\"\nset \"went\" 3\nend\n", 4, 3},
    };
    for (const row &r : rows) {
        auto bw = make_board_world(walled(r.program));
        vtl::world &w = bw->w;
        // Two turns: the walk ends the first, the robot goes on in the next.
        vtl::robot_turn(w, 1, 1, 1);
        vtl::robot_turn(w, 1, 1, 1);
        EXPECT_EQ(w.player_x, r.x) << r.program;
        EXPECT_EQ(get(w, "went"), r.went) << r.program;
    }
}

TEST(PlayerCommands, KeysGivenAndTakenWithTheirElsePaths) {
    auto bw = make_board_world(fixture("givekey c0c\ntakekey c0c else \"none\"\nset \"a\" 1\n"
                                       "takekey c0c else \"none\"\nset \"a\" 2\nend\n: \"none\"\nset \"b\" 1\n"
                                       "givekey c05 else \"full\"\nend\n: \"full\"\nset \"b\" 2\nend\n"));
    vtl::world &w = bw->w;
    // 127 marks an empty key slot. The first key is given and taken back, the second take finds
    // none and jumps to "none", and the key given there lands in slot 0 again. As there was room
    // for it, "b" stays 1.
    std::fill(std::begin(w.keys), std::end(w.keys), 127);
    vtl::robot_turn(w, 1, 1, 1);
    EXPECT_EQ(get(w, "a"), 1);
    EXPECT_EQ(get(w, "b"), 1);
    EXPECT_EQ(w.keys[0], 5);
    // With every slot holding a key there is no room for another.
    auto full = make_board_world(fixture("givekey c05 else \"full\"\nend\n: \"full\"\nset \"b\" 2\nend\n"));
    // Any value other than 127 counts as a key, so with 3 in every slot the gift fails and jumps
    // to "full".
    std::fill(std::begin(full->w.keys), std::end(full->w.keys), 3);
    vtl::robot_turn(full->w, 1, 1, 1);
    EXPECT_EQ(get(full->w, "b"), 2);
}

} // namespace

#include "platform/paths.h"
#include "world_fixture.h"

namespace {

TEST(PlayerCommands, SwappingWorldsKeepsTheCountersAndStopsTheTurn) {
    vtl_test::scratch_dir dir;
    vtl_test::build_fixture("small.txt", dir.path / "SMALL.VTL");
    // The program names the world without a directory, so it is looked up in the working
    // directory. The file is written as SMALL.VTL and requested as "small.vtl", which makes the
    // test cover the search in another letter case too; the current file name afterwards has the
    // spelling on disk.
    std::filesystem::current_path(dir.path);
    auto bw = make_board_world(fixture("set \"kept\" 9\nswap world \"small.vtl\"\nset \"after\" 1\nend\n"));
    vtl::world &w = bw->w;
    vtl::robot_turn(w, 1, 1, 1);
    // The new world is loaded into the same world object, so w stays usable while its boards are
    // replaced. The running robot belonged to the old boards, which is why the turn must stop at
    // once and "after" is never set.
    EXPECT_EQ(w.world_reloaded, 1);
    EXPECT_STREQ(w.active_board->name, "Only");
    EXPECT_EQ(get(w, "kept"), 9);
    EXPECT_EQ(get(w, "after"), 0);
    EXPECT_NE(std::string(vtl::curr_file).find("SMALL.VTL"), std::string::npos) << vtl::curr_file;
    // A name that does not resolve changes nothing and the robot goes on.
    auto none = make_board_world(fixture("swap world \"missing.vtl\"\nset \"after\" 1\nend\n"));
    vtl::robot_turn(none->w, 1, 1, 1);
    EXPECT_EQ(none->w.world_reloaded, 0);
    EXPECT_EQ(get(none->w, "after"), 1);
}

} // namespace
