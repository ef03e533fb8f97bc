// Saved games at the byte level: fields sit at their offsets in the file,
// and every cut-short or damaged save is refused while the game in
// progress stays as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "counters/counters.h"
#include "display/palette.h"
#include "display/screen_mode.h"
#include "world/world_file.h"
#include "engine/world_game.h"
#include "world_fixture.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// A small game with one of each kind of run-time state.
void small_game(world_holder &h, const fs::path &dir) {
    build_fixture("small.txt", dir / "w.vtl");
    ASSERT_EQ(load_in_effect(h.w, (dir / "w.vtl").c_str(), 0, nullptr, quiet_load()), 0);
    world &w = h.w;
    w.counter_list = {make_counter("GEMS", 12), make_counter("lives", -3)};
    w.counter_count = 2;
    w.string_list = {make_string("$name", std::string("a\0b", 3))};
    w.string_count = 1;
    w.sprite_list.assign(sprite_total, sprite{});
    w.sprite_count = sprite_total;
    w.sprite_list[7] = sprite{-5, 300, 12, 40, 0x1f, 3, 4, 5, -1, 2, 3, 4};
    w.spr_clist.assign(sprite_total, 0);
    w.spr_clist[0] = 7;
    w.spr_collisions = 1;
    w.keys[3] = 9;
    w.score = 123456;
    w.freeze_time = 40;
    w.saved_x[4] = 17;
    w.saved_board[1] = 3;
    w.playing_mod[0] = 'm';
    w.multiplier = w.divider = 10000;
    w.circle_divisions = 360;
    w.commands = 40;
    w.vlayer_size = 6;
    w.vlayer_width = 3;
    w.vlayer_height = 2;
    w.vlayer_chars = {1, 2, 3, 4, 5, 6};
    w.vlayer_colors = {7, 7, 7, 8, 8, 8};
}

int64_t le(const std::vector<uint8_t> &b, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; i--) v = v << 8 | b.at(at + static_cast<size_t>(i));
    if (bytes == 4) return static_cast<int32_t>(v);
    return static_cast<int64_t>(v);
}

TEST(SaveLayout, FieldsSitAtTheirOffsets) {
    scratch_dir dir;
    world_holder h;
    small_game(h, dir.path);
    select_screen_mode(0);
    set_intensity(3, 40);
    ASSERT_EQ(world_save_game(h.w, (dir.path / "g.sav").c_str(), 1), 0);
    set_intensity(3, 100);
    std::vector<uint8_t> b = read_file_bytes(dir.path / "g.sav");
    ASSERT_GT(b.size(), 9100u);

    // Offsets counted by hand: an 8-byte header, 3584 + 323 + 1 + 3 + 128
    // bytes of graphics and tables, six 15-byte status counter names, then
    // block 1; 24 bytes of world settings and the 48-byte palette, then
    // block 2.
    struct field {
        const char *what;
        size_t at;
        int bytes;
        int64_t value;
    };
    const field fields[] = {
        {"magic V", 0, 1, 'V'},
        {"magic S", 2, 1, 'S'},
        {"magic 2", 3, 1, 2},
        {"magic R", 4, 1, 0x52},
        {"version", 5, 2, h.w.version},
        {"active board", 7, 1, h.w.active_board_id},
        {"keys[3]", 4137 + 3, 1, 9},
        {"score", 4153, 4, 123456},
        {"freeze_time", 4159, 1, 40},
        {"saved_x[4]", 4162 + 8, 2, 17},
        {"saved_board[1]", 4198, 4, 3},
        {"playing_mod", 4212, 1, 'm'},
        {"playing_mod end", 4213, 1, 0},
        {"intensity 3", 4297 + 3, 1, 40},
        {"faded", 4313, 1, 1},
        {"counter_count", 4321, 4, 2},
        {"counter 0 value", 4325, 4, 12},
        {"counter 0 name length", 4329, 4, 4},
        {"counter 0 name", 4333, 1, 'G'},
        {"counter 1 value", 4337, 4, -3},
        {"counter 1 name length", 4341, 4, 5},
        {"string_count", 4350, 4, 1},
        {"string 0 name length", 4354, 4, 5},
        {"string 0 value length", 4358, 4, 3},
        {"string 0 name", 4362, 1, '$'},
        {"string 0 value middle", 4368, 1, 0},
        {"string 0 value end", 4369, 1, 'b'},
        {"sprite 7 x", 4370 + 7 * 16, 2, 0xFFFB},
        {"sprite 7 y", 4370 + 7 * 16 + 2, 2, 300},
        {"sprite 7 ref_x", 4370 + 7 * 16 + 4, 2, 12},
        {"sprite 7 color", 4370 + 7 * 16 + 8, 1, 0x1f},
        {"sprite 7 col_x", 4370 + 7 * 16 + 12, 1, 0xFF},
        {"sprite 7 col_height", 4370 + 7 * 16 + 15, 1, 4},
        {"spr_collisions", 8468, 2, 1},
        {"spr_clist[0]", 8470, 2, 7},
        {"multiplier", 8982, 2, 10000},
        {"circle_divisions", 8986, 2, 360},
        {"read file position", 9001, 4, 0},
        {"screen mode", 9021, 2, 0},
        {"commands", 9023, 2, 40},
        {"vlayer_size", 9025, 4, 6},
        {"vlayer_width", 9029, 2, 3},
        {"vlayer_height", 9031, 2, 2},
        {"vlayer_chars[5]", 9033 + 5, 1, 6},
        {"vlayer_colors[5]", 9039 + 5, 1, 8},
    };
    for (const field &f : fields) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(le(b, f.at, f.bytes), f.value);
    }
    // The global robot offset follows the layer and points inside the file.
    int64_t robot_at = le(b, 9045, 4);
    EXPECT_GT(robot_at, 9049);
    EXPECT_LT(robot_at, static_cast<int64_t>(b.size()));
}

// The game in progress, as far as a refused restore could disturb it.
struct game_marks {
    board *first_board;
    int32_t counters, strings, score;
    int32_t vlayer_size;
    bool operator==(const game_marks &) const = default;
};

game_marks marks(const world &w) {
    return {w.boards.empty() ? nullptr : w.boards[0], w.counter_count, w.string_count, w.score, w.vlayer_size};
}

TEST(SaveLayout, EveryPrefixIsRefusedAndTheGameStays) {
    scratch_dir dir;
    world_holder h;
    small_game(h, dir.path);
    ASSERT_EQ(world_save_game(h.w, (dir.path / "g.sav").c_str(), 0), 0);
    std::vector<uint8_t> b = read_file_bytes(dir.path / "g.sav");

    world_holder g;
    small_game(g, dir.path);
    g.w.score = 5;
    game_marks before = marks(g.w);
    load_options options = quiet_load();
    options.report = false;
    options.install_graphics = false;
    for (size_t n = 0; n < b.size(); n++) {
        ASSERT_EQ(world_load_memory(&g.w, b.data(), n, nullptr, 1, nullptr, options), 1) << "prefix " << n;
        ASSERT_TRUE(marks(g.w) == before) << "prefix " << n;
    }
    ASSERT_EQ(world_load_memory(&g.w, b.data(), b.size(), nullptr, 1, nullptr, options), 0);
    EXPECT_EQ(g.w.score, 123456);
}

// Counts and lengths that claim more than the file holds, at the offsets
// of the hand-counted layout above.
TEST(SaveLayout, DamagedCountsAreRefused) {
    scratch_dir dir;
    world_holder h;
    small_game(h, dir.path);
    select_screen_mode(0);
    ASSERT_EQ(world_save_game(h.w, (dir.path / "g.sav").c_str(), 0), 0);
    const std::vector<uint8_t> good = read_file_bytes(dir.path / "g.sav");
    struct damage {
        const char *what;
        size_t at;
        uint32_t value;
    };
    const damage cases[] = {
        {"counter count huge", 4321, 0x7FFFFFFF},
        {"counter count negative", 4321, 0x80000000},
        {"counter name length huge", 4329, 0x7FFFFFF0},
        {"counter name length negative", 4329, 0xFFFFFFFF},
        {"string count huge", 4350, 0x10000000},
        {"string name length huge", 4354, 0x7FFFFFFF},
        {"string value length negative", 4358, 0xFFFFFFFF},
        {"string lengths summing past the end", 4358, 0x7FFFFFF0},
        {"collisions beyond the table", 8468, 0x0101},
        {"vlayer size huge", 9025, 0x7FFFFFFF},
        {"vlayer size negative", 9025, 0xFFFFFFFF},
        {"vlayer shape larger than its size", 9029, 0x00100010},
        {"global robot past the end", 9045, 0x7FFFFFFF},
    };
    world_holder g;
    small_game(g, dir.path);
    game_marks before = marks(g.w);
    load_options options = quiet_load();
    options.report = false;
    options.install_graphics = false;
    for (const damage &d : cases) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; i++) bytes[d.at + static_cast<size_t>(i)] = static_cast<uint8_t>(d.value >> (8 * i));
        EXPECT_EQ(world_load_memory(&g.w, bytes.data(), bytes.size(), nullptr, 1, nullptr, options), 1);
        EXPECT_TRUE(marks(g.w) == before);
    }
}

} // namespace

namespace {

// Reading a save on its own, not only through the restore, gives the
// player's counters their hooks back.
TEST(SaveLayout, ReadingASaveAttachesTheCounterHooks) {
    scratch_dir dir;
    world_holder h;
    small_game(h, dir.path);
    ASSERT_EQ(world_save_game(h.w, (dir.path / "g.sav").c_str(), 0), 0);
    world_holder g;
    ASSERT_EQ(load_in_effect(g.w, (dir.path / "g.sav").c_str(), 1, nullptr, quiet_load()), 0);
    const struct {
        const char *name;
        bool hooked;
    } cases[] = {{"GEMS", true}, {"LIVES", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        counter *found = counter_find(g.w, c.name, nullptr);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->set_hook != nullptr, c.hooked);
    }
}

} // namespace

namespace {

// A world's own version travels in the save; the format's version is the
// magic's, so a game started from an older world restores.
TEST(SaveLayout, VersionWordIsTheWorldsAndAnOldOneIsAccepted) {
    scratch_dir dir;
    world_holder h;
    small_game(h, dir.path);
    h.w.version = 0x0205;
    ASSERT_EQ(world_save_game(h.w, (dir.path / "g.sav").c_str(), 0), 0);
    std::vector<uint8_t> b = read_file_bytes(dir.path / "g.sav");
    EXPECT_EQ(le(b, 5, 2), 0x0205);
    world_holder g;
    ASSERT_EQ(load_in_effect(g.w, (dir.path / "g.sav").c_str(), 1, nullptr, quiet_load()), 0);
    EXPECT_EQ(g.w.version, 0x0205);
}

// A game as the player starts it (full-size virtual layer, the built-in
// counters) survives a save and a restore byte for byte.
TEST(SaveLayout, FreshGameRoundTrips) {
    scratch_dir dir;
    build_fixture("small.txt", dir.path / "w.vtl");
    world_holder h;
    ASSERT_EQ(world_start_game(h.w, (dir.path / "w.vtl").c_str(), nullptr), 0);
    h.w.vlayer_chars[32767] = 'z';
    ASSERT_EQ(world_save_game(h.w, (dir.path / "a.sav").c_str(), 0), 0);
    world_holder g;
    ASSERT_EQ(world_restore_game(g.w, (dir.path / "a.sav").c_str(), nullptr), 0);
    EXPECT_EQ(g.w.vlayer_size, 32768);
    EXPECT_EQ(g.w.vlayer_chars[32767], 'z');
    EXPECT_EQ(g.w.counter_count, h.w.counter_count);
    ASSERT_EQ(world_save_game(g.w, (dir.path / "b.sav").c_str(), 0), 0);
    EXPECT_EQ(read_file_bytes(dir.path / "a.sav"), read_file_bytes(dir.path / "b.sav"));
}

} // namespace

namespace {

// File names come from the save, so a damaged or hostile one must not
// reach outside the game's directory; a file that is gone is not reopened.
TEST(SaveLayout, RobotFileNamesOutsideTheGameAreNotOpened) {
    scratch_dir dir;
    fs::create_directories(dir.path / "game");
    fs::current_path(dir.path / "game");
    // Names are cut to twelve characters in a save, so these fit whole.
    const struct {
        const char *what;
        const char *name;
        fs::path would_be;
        bool write_opens;
    } cases[] = {{"absolute", "/vtl_out.txt", "/vtl_out.txt", false},
                 {"parent", "../out.txt", dir.path / "out.txt", false},
                 {"missing", "gone.txt", "", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.write_opens) {
            ASSERT_FALSE(fs::exists(c.would_be));
        }
        world_holder h;
        small_game(h, dir.path);
        std::snprintf(h.w.write_file_name, sizeof h.w.write_file_name, "%s", c.name);
        std::snprintf(h.w.read_file_name, sizeof h.w.read_file_name, "%s", c.name);
        ASSERT_EQ(world_save_game(h.w, "g.sav", 0), 0);
        world_holder g;
        ASSERT_EQ(load_in_effect(g.w, "g.sav", 1, nullptr, quiet_load()), 0);
        EXPECT_EQ(g.w.read_file, nullptr);
        EXPECT_EQ(g.w.write_file != nullptr, c.write_opens);
        if (!c.write_opens) {
            EXPECT_FALSE(fs::exists(c.would_be));
        }
        if (g.w.write_file) std::fclose(g.w.write_file);
        g.w.write_file = nullptr;
    }
}

} // namespace

namespace {

// What is under the player is stored twice; the second copy is the one
// taken.
TEST(SaveLayout, SecondCopyOfWhatIsUnderThePlayerWins) {
    scratch_dir dir;
    world_holder h;
    small_game(h, dir.path);
    ASSERT_EQ(world_save_game(h.w, (dir.path / "g.sav").c_str(), 0), 0);
    std::vector<uint8_t> b = read_file_bytes(dir.path / "g.sav");
    const uint8_t first[3] = {11, 12, 13}, second[3] = {21, 22, 23};
    for (int i = 0; i < 3; i++) {
        b[4203 + static_cast<size_t>(i)] = first[i];
        b[4318 + static_cast<size_t>(i)] = second[i];
    }
    world_holder g;
    ASSERT_EQ(world_load_memory(&g.w, b.data(), b.size(), nullptr, 1, nullptr, quiet_load()), 0);
    EXPECT_EQ(g.w.player_under_id, 21);
    EXPECT_EQ(g.w.player_under_color, 22);
    EXPECT_EQ(g.w.player_under_param, 23);
}

} // namespace
