// The player's counters: limits, hurting through "HEALTH" in old and new
// worlds, invincibility, the restart position, and the hooks being attached
// when a game starts and when a save is restored.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/sound_effects.h"
#include "audio/speaker.h"
#include "audio_support.h"
#include "counters/counters.h"
#include "engine/world_game.h"
#include "things/things.h"
#include "world_fixture.h"

using namespace vtl;

namespace {

// Changes counters through the public operations and checks what the hooks make of each request:
// clamping, refusing, moving the player, or restoring a colour with its sound. The fixture builds
// a world with one small board, creates the counters, gives them starting values and only then
// installs the hooks, because installation attaches to counters that already exist. Later tests
// repeat that order on a bare world and on worlds started from a file or restored from a save.
struct hooks_test : ::testing::Test {
    world w;
    board *b = nullptr;
    void SetUp() override {
        world_init(w);
        w.version = 0x252;
        w.max_lives = 9;
        w.max_health = 100;
        b = board_new();
        // The board is 6 by 4, so a cell's plane index is x + y * 6 and cell_marks needs 24
        // entries.
        board_allocate_planes(*b, 6, 4);
        w.boards.push_back(b);
        w.board_count = 1;
        w.active_board = b;
        w.loaded = 1;
        w.cell_marks.assign(24, 0);
        w.cell_marks_size = 24;
        for (const char *n : {"HEALTH", "LIVES", "INVINCO", "LOBOMBS", "HIBOMBS", "COINS", "GEMS", "TIME"})
            counter_set(w, n, 0, 0);
        counter_set(w, "HEALTH", 50, 0);
        counter_set(w, "LIVES", 3, 0);
        install_counter_hooks(w);
    }
    void TearDown() override { world_shutdown(w); }
    int32_t get(const char *n) { return counter_get(w, n, 0); }
};

TEST_F(hooks_test, SuppliesStayWithinTheirLimits) {
    enum how { set, inc, dec, mul, div };
    struct row {
        const char *name;
        int32_t start;
        how o;
        int32_t operand;
        int32_t result;
    } rows[] = {
        {"LOBOMBS", 2, set, -3, 0},    {"hibombs", 0, dec, 1, 0},     {"Coins", 4, mul, -1, 0},
        {"GEMS", 1, inc, INT32_MIN, 0}, {"TIME", 0, set, 77, 77},     {"TIME", 70, div, -7, 0},
        {"LIVES", 3, set, 50, 9},      {"LIVES", 3, inc, 2, 5},       {"LIVES", 3, set, -1, 0},
        {"LIVES", 3, dec, 10, 0},      {"LIVES", 8, mul, 2, 9},       {"HEALTH", 50, set, 500, 100},
        {"HEALTH", 50, inc, 20, 70},   {"HEALTH", 50, inc, 100, 100}, {"HEALTH", 50, set, 60, 60},
        {"HEALTH", 50, dec, 80, 0},    {"HEALTH", 50, set, -5, 0},    {"HEALTH", 50, div, 2, 25},
        {"HEALTH", 50, inc, INT32_MAX, 0}, // the sum wraps negative: raised to 0
        // Counters of other names have no limits.
        {"ENTER_MENU", 1, set, -3, -3},
    };
    for (const row &r : rows) {
        // The starting value passes through the hook too, so rows for limited counters start
        // within their limits. INVINCO stays 0 here, otherwise rows that lower HEALTH would be
        // refused. As an example, LIVES 8 times 2 is 16, which is cut to max_lives, 9.
        counter_set(w, r.name, r.start, 0);
        switch (r.o) {
        case set: counter_set(w, r.name, r.operand, 0); break;
        case inc: counter_inc(w, r.name, r.operand, 0); break;
        case dec: counter_dec(w, r.name, r.operand, 0); break;
        case mul: counter_mul(w, r.name, r.operand, 0); break;
        case div: counter_div(w, r.name, r.operand, 0); break;
        }
        EXPECT_EQ(get(r.name), r.result) << r.name << " from " << r.start << " op " << r.o << " " << r.operand;
    }
}

TEST_F(hooks_test, InvincibilityShieldsHealthAccordingToTheWorldsVersion) {
    // A decrease is shielded in each version listed, but lowering by a plain set is shielded only
    // from 0x24A on: at 0x249 with INVINCO 5, a decrease leaves 50 while a set gives 30.
    struct row {
        int32_t version;
        int32_t invinco;
        bool use_dec;
        int32_t result; // from 50, lowering by 20
    } rows[] = {
        {0x252, 5, false, 50}, {0x252, 0, false, 30}, {0x252, 5, true, 50}, {0x252, 0, true, 30},
        {0x24A, 5, false, 50}, {0x249, 5, false, 30}, {0x249, 5, true, 50}, {0x249, 0, true, 30},
        {0x249, 0, false, 30}, {0x208, 5, true, 50},
    };
    for (const row &r : rows) {
        w.version = r.version;
        // Health returns to 50 with the shield off, and the row's INVINCO goes in last, so only
        // the change below meets it.
        counter_set(w, "INVINCO", 0, 0);
        counter_set(w, "HEALTH", 50, 0);
        counter_set(w, "INVINCO", r.invinco, 0);
        if (r.use_dec)
            counter_dec(w, "HEALTH", 20, 0);
        else
            counter_set(w, "HEALTH", 30, 0);
        EXPECT_EQ(get("HEALTH"), r.result) << std::hex << r.version << " invinco " << r.invinco << " dec " << r.use_dec;
    }
    // A negative decrease is a gain and hurts nobody, even in old worlds.
    w.version = 0x249;
    // The last row left INVINCO at 5; clearing it shows that the gain to 60 owes nothing to the
    // shield.
    counter_set(w, "INVINCO", 0, 0);
    counter_set(w, "HEALTH", 50, 0);
    counter_dec(w, "HEALTH", -10, 0);
    EXPECT_EQ(get("HEALTH"), 60);
}

TEST_F(hooks_test, RemainderOfHealthSkipsItsHook) {
    counter_set(w, "HEALTH", 50, 0);
    counter_set(w, "INVINCO", 9, 0); // a set lowering health would be refused
    // 50 % 3 = 2 is stored even though INVINCO is 9, so the remainder does not pass through the
    // hook that would block a loss.
    counter_mod(w, "HEALTH", 3, 0);
    EXPECT_EQ(get("HEALTH"), 2);
    counter_set(w, "LOBOMBS", 7, 0);
    // Counter remainders truncate as in C++: 7 % -4 is 3. The "%" inside expressions follows the
    // divisor's sign instead.
    counter_mod(w, "LOBOMBS", -4, 0);
    EXPECT_EQ(get("LOBOMBS"), 3);
}

TEST_F(hooks_test, HurtingOnARestartBoardSendsThePlayerBack) {
    b->restart_when_hurt = 1;
    w.restart_x = 1;
    w.restart_y = 2;
    w.player_x = 4;
    w.player_y = 3;
    b->id_plane[4 + 3 * 6] = thing_player;
    // The loss reaches damage_player through the HEALTH hook, which takes 10 off and also moves
    // the player from (4, 3) to (1, 2), in both the coordinates and the id plane.
    counter_dec(w, "HEALTH", 10, 0);
    EXPECT_EQ(get("HEALTH"), 40);
    EXPECT_EQ(w.player_x, 1);
    EXPECT_EQ(w.player_y, 2);
    EXPECT_EQ(w.player_restarted, 1);
    EXPECT_EQ(b->id_plane[1 + 2 * 6], thing_player);
    EXPECT_NE(b->id_plane[4 + 3 * 6], thing_player);

    // Already there: nothing moves and the flag stays as it was.
    w.player_restarted = 0;
    // The return value is the damage that gets through, so it stays 7 even when no move happens.
    EXPECT_EQ(damage_player(w, 7), 7);
    EXPECT_EQ(w.player_restarted, 0);

    // A restart position off the board (a damaged save) moves nobody.
    w.restart_x = 60;
    // The player is put away from the restart column, so a move would be due if column 60 existed
    // on this board of width 6.
    w.player_x = 4;
    EXPECT_EQ(damage_player(w, 7), 7);
    EXPECT_EQ(w.player_x, 4);
    EXPECT_EQ(w.player_restarted, 0);

    counter_set(w, "INVINCO", 3, 0);
    w.restart_x = 1;
    // The restart position is valid again and differs from the player's, so 0 and an unchanged x
    // show that the shield stops the move as well as the damage.
    EXPECT_EQ(damage_player(w, 7), 0);
    EXPECT_EQ(w.player_x, 4);
}

TEST_F(hooks_test, HooksAttachOnlyToCountersThatExist) {
    world v;
    world_init(v);
    counter_set(v, "gems", -4, 0);
    install_counter_hooks(v);
    // Installing adds no counters for the names it does not find. The match ignores letter case,
    // so "gems" is guarded: -4 - 1 = -5 is raised to 0.
    EXPECT_EQ(v.counter_count, 1);
    counter_dec(v, "GEMS", 1, 0);
    EXPECT_EQ(counter_get(v, "gems", 0), 0);
    counter_set(v, "lobombs", -4, 0); // created after the hooks: none
    EXPECT_EQ(counter_get(v, "lobombs", 0), -4);
    world_shutdown(v);
}

struct invinco_test : vtl::test::audio_test {
    world w;
    void SetUp() override {
        // Audio comes up before the world and goes down after it, so the INVINCO hook can queue
        // its sound for as long as the world exists.
        audio_test::SetUp();
        world_init(w);
        w.version = 0x252;
        counter_set(w, "INVINCO", 0, 0);
        install_counter_hooks(w);
    }
    void TearDown() override {
        world_shutdown(w);
        audio_test::TearDown();
    }
    static std::vector<int> notes() {
        std::vector<queued_note> out(note_queue_size);
        // The vector is first sized to the full queue to give the copy room, then shrunk to the
        // number of notes returned.
        out.resize(copy_queued_notes(out.data(), note_queue_size));
        std::vector<int> v;
        // Packs each pair into one integer for easy comparison; pairs stay distinct while
        // durations are below 100000.
        for (const queued_note &n : out) v.push_back(n.frequency * 100000 + n.duration);
        return v;
    }
};

TEST_F(invinco_test, EndingInvincibilityRestoresTheColourWithItsSound) {
    // Records the expected notes from the effect itself. The check for emptiness keeps the final
    // comparison from passing on two empty lists, and the queue is cleared so that these notes are
    // not counted later.
    play_effect(18);
    std::vector<int> effect = notes();
    ASSERT_FALSE(effect.empty());
    clear_notes();

    w.thing_chars[322] = 0x1e;
    counter_set(w, "INVINCO", 50, 0);
    EXPECT_EQ(w.saved_player_color, 0x1e);
    w.thing_chars[322] = 0x43; // flashing
    // Going from 50 to 20 must not save the colour again, or the flashing 0x43 would replace 0x1e
    // and be restored at the end.
    counter_set(w, "INVINCO", 20, 0);
    EXPECT_EQ(w.saved_player_color, 0x1e);
    EXPECT_EQ(w.thing_chars[322], 0x43);
    EXPECT_TRUE(notes().empty());
    EXPECT_EQ(counter_get(w, "INVINCO", 0), 20);

    play_tune("cdefg", 0); // whatever was playing gives way
    // Reaching 0 triggers the restore. The queue then equals the effect alone, so the tune's notes
    // were dropped, not played first.
    counter_dec(w, "INVINCO", 20, 0);
    EXPECT_EQ(counter_get(w, "INVINCO", 0), 0);
    EXPECT_EQ(w.thing_chars[322], 0x1e);
    EXPECT_EQ(notes(), effect);
}

TEST(CounterHooksInGames, NewGameAndRestoredGameBothGuardTheSupplies) {
    // Declared before both world holders, so the directory is destroyed after them.
    vtl_test::scratch_dir dir;
    vtl_test::build_fixture("full.txt", dir.path / "w.vtl");
    vtl_test::world_holder h;
    ASSERT_EQ(world_start_game(h.w, (dir.path / "w.vtl").c_str(), nullptr), 0);
    world &w = h.w;
    counter_set(w, "LOBOMBS", -3, 0);
    EXPECT_EQ(counter_get(w, "LOBOMBS", 0), 0);
    counter_set(w, "LIVES", w.max_lives + 5, 0);
    EXPECT_EQ(counter_get(w, "LIVES", 0), w.max_lives);
    counter_set(w, "GEMS", 12, 0);
    ASSERT_EQ(world_save_game(w, (dir.path / "game.sav").c_str(), 1), 0);

    vtl_test::world_holder g;
    ASSERT_EQ(world_start_game(g.w, (dir.path / "w.vtl").c_str(), nullptr), 0);
    ASSERT_EQ(world_restore_game(g.w, (dir.path / "game.sav").c_str(), nullptr), 0);
    // The value 12 can only come from the save, as this world never set it. The decrease to -8,
    // raised to 0, then shows that the restored counter has its hook.
    EXPECT_EQ(counter_get(g.w, "GEMS", 0), 12);
    counter_dec(g.w, "GEMS", 20, 0);
    EXPECT_EQ(counter_get(g.w, "GEMS", 0), 0);
    counter_set(g.w, "LIVES", -2, 0);
    EXPECT_EQ(counter_get(g.w, "LIVES", 0), 0);
}

} // namespace
