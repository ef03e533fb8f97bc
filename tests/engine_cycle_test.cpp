// Steps of the game cycle one at a time: timers, the player's keys, life and
// death, and where the player arrives on another board.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/cycle_steps.h"
#include "engine/movement.h"
#include "engine/player.h"
#include "game_support.h"
#include "input/input_state.h"
#include "display/graphics_state.h"
#include "audio/speaker.h"
#include "audio_support.h"
#include "world/cells.h"

using namespace vtl;
using namespace vtl_test;

namespace {

struct keys_up {
    ~keys_up() { input_state.key_down.fill(0); }
};

const char *room = "board 0 \"a\"\n size 6 3\n board_time_limit 30\n"
                   " legend\n  . = Floor 7\n  @ = Player 0x1b 0 / Floor 7\n  > = Stairs 15 1\n"
                   "  X = Normal 7\n end\n map\n......\n.@..X>\n......\nend\n"
                   "board 1 \"b\"\n size 4 4\nend\n";

TEST(CycleTimers, OutOfTimeHurtsAndRestartsTheClock) {
    auto bw = make_game_world(room);
    counter_set(bw->w, "TIME", 1, 0);
    clock_tick = 1; // this cycle it becomes 0: the half-rate timers act
    advance_timers(bw->w, bw->b());
    EXPECT_EQ(message(*bw), "Out of time!");
    EXPECT_EQ(supply(*bw, "HEALTH"), 90);
    EXPECT_EQ(supply(*bw, "TIME"), 30);
    advance_timers(bw->w, bw->b()); // the other half: nothing counts
    EXPECT_EQ(supply(*bw, "TIME"), 30);
    advance_timers(bw->w, bw->b());
    EXPECT_EQ(supply(*bw, "TIME"), 29);
}

TEST(CycleTimers, FreezeStopsTheClockAndTheLazerPhase) {
    auto bw = make_game_world(room);
    counter_set(bw->w, "TIME", 5, 0);
    bw->w.freeze_time = 3;
    bw->b().lazer_wall_start = 2;
    for (int i = 0; i < 2; i++) {
        advance_timers(bw->w, bw->b());
        advance_lazer_phase(bw->b());
    }
    EXPECT_EQ(time_stopped, 1);
    EXPECT_EQ(supply(*bw, "TIME"), 5);
    EXPECT_EQ(bw->b().lazer_wall_start, 2);
    EXPECT_EQ(bw->w.freeze_time, 1);
    bw->w.freeze_time = 0;
    // Every phase comes once in 15 cycles: -7..7.
    int seen[15] = {};
    for (int i = 0; i < 15; i++) {
        advance_timers(bw->w, bw->b());
        advance_lazer_phase(bw->b());
        seen[bw->b().lazer_wall_start + 7]++;
    }
    for (int n : seen) EXPECT_EQ(n, 1);
}

TEST(CycleTimers, SlowTimeStopsEveryOtherCycle) {
    auto bw = make_game_world(room);
    bw->w.slow_time = 10;
    int stopped = 0;
    for (int i = 0; i < 6; i++) {
        advance_timers(bw->w, bw->b());
        stopped += time_stopped;
    }
    EXPECT_EQ(stopped, 3);
}

TEST(PlayerKeys, HeldArrowStepsAtOnceThenWaitsTwoCyclesThenEveryCycle) {
    keys_up up;
    auto bw = make_game_world("board 0 \"a\"\n size 9 1\n legend\n  . = Floor 7\n"
                              "  @ = Player 0x1b 0 / Floor 7\n end\n map\n@........\nend\n");
    input_state.key_down[key_right] = 1;
    std::string xs;
    for (int i = 0; i < 6; i++) {
        read_player_input(bw->w, bw->b());
        xs += std::to_string(bw->w.player_x);
    }
    EXPECT_EQ(xs, "111234");
    EXPECT_EQ((bw->b().player_dirs & player_facing_mask) >> player_facing_shift, dir_east);
    input_state.key_down[key_right] = 0;
    read_player_input(bw->w, bw->b()); // let go: the counts start over
    input_state.key_down[key_right] = 1;
    read_player_input(bw->w, bw->b());
    EXPECT_EQ(bw->w.player_x, 5);
    // A board that forbids east-west moves ignores the arrow.
    bw->b().no_move_ew = 1;
    for (int i = 0; i < 4; i++) read_player_input(bw->w, bw->b());
    EXPECT_EQ(bw->w.player_x, 5);
}

TEST(PlayerKeys, ShootingRefusalsAndSpaceStopsWalking) {
    keys_up up;
    auto bw = make_game_world(room);
    input_state.key_down[key_space] = 1;
    input_state.key_down[key_right] = 1;
    read_player_input(bw->w, bw->b());
    EXPECT_EQ(message(*bw), "You are out of ammo!");
    EXPECT_EQ(bw->w.player_x, 1); // no step while space is held
    bw->b().shooting_allowed = 0;
    read_player_input(bw->w, bw->b());
    EXPECT_EQ(message(*bw), "Can't shoot here!");
    bw->b().shooting_allowed = 1;
    counter_set(bw->w, "AMMO", 3, 0);
    shot_cooldown = 0;
    read_player_input(bw->w, bw->b());
    EXPECT_EQ(supply(*bw, "AMMO"), 2);
    read_player_input(bw->w, bw->b()); // cooling down: no second shot
    EXPECT_EQ(supply(*bw, "AMMO"), 2);
    shot_cooldown = 0;
}

TEST(PlayerKeys, BombsLieUnderThePlayerButNeverOnPassagesOrLitBombs) {
    keys_up up;
    auto bw = make_game_world(room);
    input_state.key_down[key_delete] = 1;
    bw->w.bomb_strength = 1;
    read_player_input(bw->w, bw->b());
    EXPECT_EQ(message(*bw), "You are out of high strength bombs!");
    counter_set(bw->w, "HIBOMBS", 2, 0);
    read_player_input(bw->w, bw->b());
    EXPECT_EQ(bw->under_id(1, 1), thing_lit_bomb);
    EXPECT_EQ(bw->b().under_param_plane[bw->at(1, 1)], 128);
    EXPECT_EQ(bw->w.player_under_id, thing_floor); // kept for when the player leaves
    read_player_input(bw->w, bw->b());             // already a lit bomb here
    EXPECT_EQ(supply(*bw, "HIBOMBS"), 1);

    // On the stairs: refused without a word.
    remove_top(bw->w, 1, 1);
    place_thing(bw->w, 5, 1, thing_player, 0, 0);
    bw->w.player_x = 5;
    bw->b().message_timer = 0;
    read_player_input(bw->w, bw->b());
    EXPECT_EQ(bw->under_id(5, 1), thing_stairs);
    EXPECT_EQ(supply(*bw, "HIBOMBS"), 1);
    EXPECT_EQ(message(*bw), "");
    bw->b().bombing_allowed = 0;
    read_player_input(bw->w, bw->b());
    EXPECT_EQ(message(*bw), "Can't bomb here!");
}

TEST(LifeAndDeath, DeathRespawnsAndTheLastLifeEndsTheGame) {
    auto bw = make_game_world("initial_lives 2\ninitial_health 50\nrespawn_board none\n" +
                              std::string(room));
    bw->w.restart_x = 0;
    bw->w.restart_y = 2;
    counter_set(bw->w, "HEALTH", 0, 0);
    handle_life_and_death(bw->w);
    EXPECT_EQ(message(*bw), "You have died...");
    EXPECT_EQ(supply(*bw, "LIVES"), 1);
    EXPECT_EQ(supply(*bw, "HEALTH"), 50);
    EXPECT_EQ(bw->w.player_x, 0);
    EXPECT_EQ(bw->w.player_y, 2);
    EXPECT_EQ(bw->id(0, 2), thing_player);
    EXPECT_EQ(bw->id(1, 1), thing_floor);

    counter_set(bw->w, "HEALTH", 0, 0);
    handle_life_and_death(bw->w);
    EXPECT_EQ(supply(*bw, "LIVES"), 0);
    handle_life_and_death(bw->w);
    EXPECT_EQ(message(*bw), "Game over");
    EXPECT_EQ(bw->b().message_row, 24);
    EXPECT_EQ(bw->b().message_column, -1);
    EXPECT_EQ(bw->w.game_over, 1);
}

using game_over_sound = vtl::test::audio_test;

TEST_F(game_over_sound, TheTuneRepeatsWheneverTheSpeakerFallsIdle) {
    auto bw = make_game_world("initial_lives 0\n" + std::string(room));
    handle_life_and_death(bw->w);
    ASSERT_EQ(bw->w.game_over, 1);
    int tune = queued_note_count();
    EXPECT_GT(tune, 0);
    handle_life_and_death(bw->w); // still playing: nothing more is queued
    EXPECT_EQ(queued_note_count(), tune);
    clear_notes(); // the tune has ended
    handle_life_and_death(bw->w);
    EXPECT_EQ(queued_note_count(), tune);

    clear_notes();
    bw->w.game_over_sound = 0;
    handle_life_and_death(bw->w);
    EXPECT_EQ(queued_note_count(), 0);
}

TEST(LifeAndDeath, PutBackOntoARobotTheRobotGoesWithItsCell) {
    // A robot has walked onto the cell where the player is put back: by the
    // restart position, or by a game-over board that is the board itself.
    const struct {
        const char *settings;
        int lives;
    } cases[] = {{"respawn_board none\n", 5}, {"game_over_board 0\ngame_over_x 3\ngame_over_y 1\n", 0}};
    for (const auto &c : cases) {
        auto bw = make_game_world(
            std::string(c.settings) +
            "board 0 \"a\"\n size 5 3\n legend\n  . = Floor 7\n  @ = Player 0x1b 0 / Floor 7\n"
            "  R = Robot 14 1 / Floor 7\n end\n map\n.....\n.@.R.\n.....\n"
            " robot 1\n  name \"walker\"\n  source\n   end\n  endsource\n end\nend\n");
        ASSERT_NE(bw->robot(1), nullptr);
        bw->w.restart_x = 3;
        bw->w.restart_y = 1;
        counter_set(bw->w, "LIVES", c.lives, 0);
        counter_set(bw->w, "HEALTH", 0, 0);
        handle_life_and_death(bw->w);
        EXPECT_EQ(bw->w.player_x, 3) << c.settings;
        EXPECT_EQ(bw->id(3, 1), thing_player) << c.settings;
        EXPECT_EQ(bw->robot(1), nullptr) << c.settings; // no record left without its cell
    }
}

TEST(LifeAndDeath, RespawnOnAnotherBoardIsABoardChange) {
    auto bw = make_game_world("respawn_board 1\nrespawn_x 2\nrespawn_y 3\n" + std::string(room));
    counter_set(bw->w, "HEALTH", 0, 0);
    handle_life_and_death(bw->w);
    EXPECT_EQ(bw->w.transfer_kind, 1);
    EXPECT_EQ(bw->w.transfer_board, 1);
    EXPECT_EQ(bw->w.transfer_x, 2);
    EXPECT_EQ(bw->w.transfer_y, 3);
}

// The player came through white stairs (colour 15) to board n: what the
// cycle's last step then carries out.
void through_stairs(board_world &bw, int n) {
    bw.w.transfer_kind = 2;
    bw.w.transfer_board = n;
    bw.w.transfer_id = thing_stairs;
    bw.w.transfer_color = 15;
}

TEST(BoardChange, ArrivalAtTheLaterOfTwoMatchingStairs) {
    auto bw = make_game_world(
        "board 0 \"a\"\n size 3 1\n legend\n  . = Floor 7\n  @ = Player 0x1b 0 / Floor 7\n"
        "  > = Stairs 15 1\n end\n map\n@.>\nend\n"
        "board 1 \"b\"\n size 5 4\n legend\n  . = Floor 7\n  < = Stairs 15 0\n"
        "  c = Stairs 0x1f 0\n  e = Cave 15 0\n  @ = Player 0x1b 0 / Floor 7\n end\n"
        " map\n@.c..\n.<...\n..e..\n...<.\nend\n");
    int fade = 0;
    through_stairs(*bw, 1);
    EXPECT_EQ(carry_out_transfer(bw->w, fade), 1);
    EXPECT_EQ(bw->w.active_board_id, 1);
    EXPECT_EQ(bw->w.player_x, 3);
    EXPECT_EQ(bw->w.player_y, 3);
    EXPECT_EQ(bw->id(3, 3), thing_player);
    EXPECT_EQ(bw->id(0, 0), thing_floor); // the player left behind is gone
    EXPECT_EQ(bw->w.restart_x, 3);
    EXPECT_EQ(bw->w.transfer_kind, 0);
    EXPECT_EQ(fade, 1);
}

TEST(BoardChange, ArrivalWithoutPlayerOrPassageStaysOnTheSmallerBoard) {
    // The old position (6, 0) lies beyond the new board: the player is put
    // on its edge, and the position says where.
    auto bw = make_game_world(
        "board 0 \"a\"\n size 8 1\n legend\n  . = Floor 7\n  @ = Player 0x1b 0 / Floor 7\n"
        "  > = Stairs 15 1\n end\n map\n......@>\nend\n"
        "board 1 \"b\"\n size 3 2\n legend\n  . = Floor 7\n end\n map\n...\n...\nend\n");
    int fade = 0;
    through_stairs(*bw, 1);
    carry_out_transfer(bw->w, fade);
    EXPECT_EQ(bw->w.player_x, 2);
    EXPECT_EQ(bw->w.player_y, 0);
    EXPECT_EQ(bw->id(2, 0), thing_player);
    EXPECT_EQ(bw->w.restart_x, 2);
}

TEST(BoardChange, PassageMatchingFallsBackByColourThenByKind) {
    struct {
        const char *map;
        int x;
    } cases[] = {
        {"<c.e", 0}, // same thing, same colour
        {"c.e.", 2}, // another passage in the same colour before the same thing in another
        {"c.d.", 0}, // the same thing with the same foreground
        {"d...", 0}, // the same thing in any colour
    };
    for (const auto &c : cases) {
        auto bw = make_game_world(
            "board 0 \"a\"\n size 1 1\n legend\n  @ = Player 0x1b\n end\n map\n@\nend\n"
            "board 1 \"b\"\n size 4 1\n legend\n  . = Floor 7\n  < = Stairs 15 0\n"
            "  c = Stairs 0x1f 0\n  e = Cave 15 0\n  d = Stairs 0x21 0\n end\n map\n" +
            std::string(c.map) + "\nend\n");
        int fade = 0;
        through_stairs(*bw, 1);
        carry_out_transfer(bw->w, fade);
        EXPECT_EQ(bw->w.player_x, c.x) << c.map;
    }
}

TEST(BoardChange, MusicOfTheNewBoardIsStartedNextCycleAndTimeReset) {
    auto bw = make_game_world(
        "board 0 \"a\"\n size 2 1\n legend\n  . = Floor 7\n  @ = Player 0x1b\n end\n map\n@.\nend\n"
        "board 1 \"b\"\n size 2 1\n mod \"tune.mod\"\n board_time_limit 40\n legend\n"
        "  . = Floor 7\n  > = Stairs 15 0\n end\n map\n.>\nend\n");
    mod_change_pending = 0;
    int fade = 0;
    through_stairs(*bw, 1);
    carry_out_transfer(bw->w, fade);
    EXPECT_EQ(mod_change_pending, 1);
    EXPECT_EQ(supply(*bw, "TIME"), 40);
    mod_change_pending = 0;
}

TEST(CycleDrawing, FrameAroundTheWindowAndNoPlayerOnTheTitle) {
    auto bw = make_game_world("board 0 \"a\"\n size 6 3\n view 2 3 6 3\n legend\n"
                              "  . = Floor 7\n  @ = Player 0x1b 0 / Floor 7\n end\n"
                              " map\n......\n.@....\n......\nend\n");
    bw->w.border_color = 8;
    auto at = [](int x, int y) { return graphics_state.cells[y * 80 + x].char_index; };
    draw_game_screen(bw->w, 1);
    EXPECT_EQ(at(0, 0), 177); // filled rows above (the window starts at row 3)
    EXPECT_EQ(at(1, 2), 201); // corners and edges hug the window
    EXPECT_EQ(at(2, 2), 205);
    EXPECT_EQ(at(8, 2), 187);
    EXPECT_EQ(at(1, 3), 186);
    EXPECT_EQ(at(1, 6), 200);
    EXPECT_EQ(at(8, 6), 188);
    EXPECT_EQ(at(9, 4), 177);
    EXPECT_NE(at(3, 4), 32); // in play the player is seen
    draw_game_screen(bw->w, 0);
    for (int i = 318; i <= 321; i++) EXPECT_EQ(bw->w.thing_chars[i], 32);
    EXPECT_EQ(bw->w.thing_chars[322], 0);
    EXPECT_EQ(at(3, 4), 32); // on the title the player is a blank
}

TEST(CycleDrawing, ACentredMessageSitsBetweenItsEdgeSpaces) {
    auto bw = make_game_world("board 0 \"a\"\n size 6 3\n view 0 0 6 3\n legend\n"
                              "  . = Floor 7\n  @ = Player 0x1b 0 / Floor 7\n end\n"
                              " map\n......\n.@....\n......\nend\n");
    auto at = [](int x, int y) { return graphics_state.cells[y * 80 + x].char_index; };
    const struct {
        const char *text, *shown;
    } cases[] = {{"Hello", "Hello"}, {"~eend@", "end"}, {"@@ok~", "@ok"}, {"~1a@2b", "ab"}};
    for (const auto &c : cases) {
        set_bottom_message(bw->b(), c.text);
        draw_game_screen(bw->w, 1);
        int n = static_cast<int>(std::strlen(c.shown));
        int x = 40 - n / 2;
        std::string row;
        for (int i = x - 1; i <= x + n; i++) row += static_cast<char>(at(i, 24));
        EXPECT_EQ(row, " " + std::string(c.shown) + " ") << c.text;
    }
}

} // namespace

TEST(BoardChange, APlayerTurnedOntoStairsByARotatorIsSentThrough) {
    auto bw = make_game_world(
        "board 0 \"a\"\n size 5 5\n legend\n  . = Floor 7\n  @ = Player 0x1b 0 / Floor 7\n"
        "  > = Stairs 15 1\n  r = CWRotate 7 0\n  X = Normal 7\n end\n"
        " map\n.....\n.>XX.\n.@rX.\n.XXX.\n.....\nend\n"
        "board 1 \"b\"\n size 4 4\nend\n");
    time_stopped = 0;
    // The rotator turns at half speed: within two updates it moves the
    // player from west of it to north-west, onto the stairs.
    for (int i = 0; i < 2 && bw->w.transfer_kind == 0; i++) run_board(bw->w);
    EXPECT_EQ(bw->w.player_x, 1);
    EXPECT_EQ(bw->w.player_y, 1);
    EXPECT_EQ(bw->w.transfer_kind, 2);
    EXPECT_EQ(bw->w.transfer_board, 1);
    EXPECT_EQ(bw->w.transfer_id, thing_stairs);
}

TEST(BoardChange, APlayerRestartedOntoTheStairsItCameByStays) {
    // The player came by the stairs, so its restart position is on them; an
    // enemy bullet hurts it on a board that restarts the hurt player.
    auto bw = make_game_world(
        "board 0 \"a\"\n size 6 3\n restart_when_hurt 1\n legend\n  . = Floor 7\n"
        "  @ = Player 0x1b 0 / Floor 7\n  > = Stairs 15 1\n  - = Bullet 15 7\n  X = Normal 7\n"
        " end\n map\nXXXXXX\n.>@.-.\nXXXXXX\nend\n"
        "board 1 \"b\"\n size 4 4\nend\n");
    time_stopped = 0;
    bw->w.restart_x = 1;
    bw->w.restart_y = 1;
    for (int i = 0; i < 3; i++) run_board(bw->w);
    EXPECT_EQ(supply(*bw, "HEALTH"), 90);
    EXPECT_EQ(bw->w.player_x, 1);
    EXPECT_EQ(bw->under_id(1, 1), thing_stairs);
    EXPECT_EQ(bw->w.transfer_kind, 0);
    EXPECT_EQ(bw->w.player_restarted, 0); // read and cleared by the cycle
}
