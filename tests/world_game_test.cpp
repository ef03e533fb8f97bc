// Games: the run-time state survives a save and a restore, the save header
// is recognised with its messages, restoring and swapping keep the game in
// progress when the file is refused, and a new game starts fresh.
#include <gtest/gtest.h>

#include <cstring>
#include <strings.h>

#include "display/palette.h"
#include "display/screen_mode.h"
#include "world/world_file.h"
#include "engine/world_game.h"
#include "world_fixture.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// Loads the full fixture and gives it a game in progress.
void start_game(world_holder &h, const fs::path &dir) {
    build_fixture("full.txt", dir / "w.vtl");
    // ASSERT_EQ leaves only the function it stands in, which is why this helper returns void and
    // the tests call it as a plain statement.
    ASSERT_EQ(load_in_effect(h.w, (dir / "w.vtl").c_str(), 0, nullptr, quiet_load()), 0);
    world &w = h.w;
    // The id and the pointer name the same board and have to be set together; the tests compare
    // both after a restore and after a swap.
    w.active_board_id = 2;
    w.active_board = w.boards[2];
    // The count is a field of its own and has to equal the length of the list. The two names stand
    // in case-insensitive order, and the negative value shows that the sign survives the file.
    w.counter_list = {make_counter("GEMS", 12), make_counter("lives", -3)};
    w.counter_count = 2;
    // The length 3 is given by hand because the value holds a zero byte; built from the literal
    // alone, the string would end after "a".
    w.string_list = {make_string("$name", std::string("a\0b", 3))};
    w.string_count = 1;
    w.sprite_list.assign(sprite_total, sprite{});
    w.sprite_count = sprite_total;
    // The position -5, 300 needs both a sign and more than one byte, so a field stored too
    // narrowly would come back changed.
    w.sprite_list[7] = sprite{-5, 300, 12, 40, 0x1f, 3, 4, 5, -1, 2, 3, 4};
    w.spr_clist.assign(sprite_total, 0);
    w.spr_clist[0] = 7;
    w.spr_collisions = 1;
    // 127 is also what a new game puts in a key slot, so slot 3 is the one that differs and can be
    // recognised after a restore.
    std::memset(w.keys, 127, sizeof w.keys);
    w.keys[3] = 9;
    w.score = 123456;
    w.freeze_time = 40;
    w.saved_x[4] = 17;
    // Two slots are filled because they behave differently: slot 1 comes back from a save, while
    // slot 5 is not stored.
    w.saved_board[1] = 3;
    w.saved_board[5] = 2;
    w.playing_mod[0] = 'm';
    w.multiplier = w.divider = 10000;
    w.circle_divisions = 360;
    w.commands = 40;
    // The size is width times height, 3 * 2 = 6, and both layer vectors hold exactly that many
    // entries.
    w.vlayer_size = 6;
    w.vlayer_width = 3;
    w.vlayer_height = 2;
    w.vlayer_chars = {1, 2, 3, 4, 5, 6};
    w.vlayer_colors = {7, 7, 7, 8, 8, 8};
    // This robot is on board 1 while board 2 is active, so its run-time state comes back only if
    // robots of inactive boards are saved too.
    robot &r = *w.boards[1]->robots[1];
    r.program_line = 1;
    r.cycle = 3;
    r.stack_depth = 1;
    r.stack[0] = 99;
    r.local_counters[4] = 44;
}

// Saves one world, loads the file into a second, empty one and compares field by field. Saving the
// second world again and comparing the two files covers what the single checks leave out.
TEST(SaveFile, StateSurvivesSaveAndRestore) {
    scratch_dir dir;
    world_holder h;
    start_game(h, dir.path);
    set_intensity(3, 40);
    // The last argument is the faded flag. It travels in the file: 1 here comes back through the
    // loader's int pointer as 1, and a save made with 0 gives 0.
    ASSERT_EQ(world_save_game(h.w, (dir.path / "game.sav").c_str(), 1), 0);

    world_holder g;
    g.w.saved_board[5] = 6; // not stored: the restore leaves it
    // Palette intensity belongs to the display and not to either world, so it is moved away from
    // 40 here; otherwise the later check would pass without the load doing anything.
    set_intensity(3, 100);
    int faded = 0;
    ASSERT_EQ(load_in_effect(g.w, (dir.path / "game.sav").c_str(), 1, &faded, quiet_load()), 0);
    const world &w = g.w;
    EXPECT_EQ(faded, 1);
    EXPECT_EQ(get_intensity(3), 40);
    // The version is the two bytes after "VTS" in the save header, 0x02 and 0x52.
    EXPECT_EQ(w.version, 0x0252);
    EXPECT_EQ(w.active_board_id, 2);
    EXPECT_EQ(w.active_board, w.boards[2]);
    ASSERT_EQ(w.counter_count, 2);
    EXPECT_STREQ(w.counter_list[1]->name, "lives");
    EXPECT_EQ(w.counter_list[1]->value, -3);
    ASSERT_EQ(w.string_count, 1);
    EXPECT_EQ(w.string_list[0]->length, 3u);
    // Compared as three raw bytes, since a C string comparison would stop at the zero byte and
    // miss the "b".
    EXPECT_EQ(std::memcmp(w.string_list[0]->value, "a\0b", 3), 0);
    EXPECT_EQ(w.sprite_list[7].x, -5);
    EXPECT_EQ(w.sprite_list[7].y, 300);
    EXPECT_EQ(w.sprite_list[7].col_x, -1);
    EXPECT_EQ(w.spr_clist[0], 7);
    EXPECT_EQ(w.keys[3], 9);
    EXPECT_EQ(w.score, 123456);
    EXPECT_EQ(w.freeze_time, 40);
    EXPECT_EQ(w.saved_x[4], 17);
    EXPECT_EQ(w.saved_board[1], 3);
    EXPECT_EQ(w.saved_board[5], 6);
    EXPECT_STREQ(w.playing_mod, "m");
    EXPECT_EQ(w.vlayer_chars, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    const robot &r = *w.boards[1]->robots[1];
    EXPECT_EQ(r.cycle, 3);
    EXPECT_EQ(r.stack_depth, 1);
    EXPECT_EQ(r.stack[0], 99);
    EXPECT_EQ(r.local_counters[4], 44);

    // This has to come before the intensity is put back to 100: the file carries the intensity, so
    // both saves must be made at 40 and with the same faded flag to match.
    ASSERT_EQ(world_save_game(g.w, (dir.path / "again.sav").c_str(), 1), 0);
    EXPECT_EQ(read_file_bytes(dir.path / "game.sav"), read_file_bytes(dir.path / "again.sav"));
    set_intensity(3, 100);
}

// A game saved in an enhanced screen mode comes back in that mode with its
// full palette, whatever the display showed before the restore.
TEST(SaveFile, ScreenModeAndFullPaletteComeBack) {
    scratch_dir dir;
    world_holder h;
    start_game(h, dir.path);
    select_screen_mode(3);
    set_color_rgb(200, 10, 20, 30);
    ASSERT_EQ(world_save_game(h.w, (dir.path / "game.sav").c_str(), 0), 0);

    // The mode and colour 200 are both overwritten before the load, so mode 3 and the colour 10,
    // 20, 30 can come only from the file.
    select_screen_mode(0);
    set_color_rgb(200, 0, 0, 0);
    world_holder g;
    ASSERT_EQ(load_in_effect(g.w, (dir.path / "game.sav").c_str(), 1, nullptr, quiet_load()), 0);
    EXPECT_EQ(current_screen_mode(), 3);
    int r = 0, gr = 0, b = 0;
    get_color_rgb(200, r, gr, b);
    // Packs the three parts into one number so that a single check covers them: 10 * 10000 + 20 *
    // 100 + 30 = 102030. This reads back clearly while each part is below 100.
    EXPECT_EQ(r * 10000 + gr * 100 + b, 102030);
    // The display is shared by the tests of this process, so its mode and palette are put back for
    // those that follow.
    select_screen_mode(0);
    reset_svtl_palette();
}

TEST(SaveFile, OpenReadFileIsReopenedAtItsPosition) {
    scratch_dir dir;
    world_holder h;
    start_game(h, dir.path);
    // The data file and the save are named without a directory, so the working directory has to be
    // the scratch one, both when saving and when the load looks the name up again.
    fs::current_path(dir.path);
    write_file_bytes(dir.path / "notes.txt", std::vector<uint8_t>(200, 'n'));
    std::strcpy(h.w.read_file_name, "notes.txt");
    h.w.read_file = std::fopen("notes.txt", "rb");
    ASSERT_NE(h.w.read_file, nullptr);
    std::fseek(h.w.read_file, 120, SEEK_SET);
    // The file is still open while saving, because the position 120 is a property of the open
    // stream; the name alone would not give it.
    ASSERT_EQ(world_save_game(h.w, "game.sav", 0), 0);

    world_holder g;
    load_options options = quiet_load();
    ASSERT_EQ(load_in_effect(g.w, "game.sav", 1, nullptr, options), 0);
    ASSERT_NE(g.w.read_file, nullptr);
    EXPECT_EQ(std::ftell(g.w.read_file), 120);
}

// A write file goes on writing where it stood, also one a robot opened to
// modify in its middle; one that has gone is made anew.
TEST(SaveFile, OpenWriteFileIsReopenedWhereItStood) {
    scratch_dir dir;
    world_holder h;
    start_game(h, dir.path);
    fs::current_path(dir.path);
    write_file_bytes(dir.path / "log.txt", std::vector<uint8_t>(50, 'a'));
    std::strcpy(h.w.write_file_name, "log.txt");
    // "r+b" opens for writing without emptying the file, so the 50 bytes stay and the position can
    // stand in the middle.
    h.w.write_file = std::fopen("log.txt", "r+b");
    ASSERT_NE(h.w.write_file, nullptr);
    std::fseek(h.w.write_file, 20, SEEK_SET);
    ASSERT_EQ(world_save_game(h.w, "game.sav", 0), 0);
    // The first world's stream is closed before the load, which leaves the second world's stream
    // as the one writer. The pointer is cleared so that it does not dangle.
    std::fclose(h.w.write_file);
    h.w.write_file = nullptr;

    world_holder g;
    ASSERT_EQ(load_in_effect(g.w, "game.sav", 1, nullptr, quiet_load()), 0);
    ASSERT_NE(g.w.write_file, nullptr);
    EXPECT_EQ(std::ftell(g.w.write_file), 20);
    std::fputc('b', g.w.write_file);
    // Closing flushes the written byte to disk; the file is read back right after.
    std::fclose(g.w.write_file);
    g.w.write_file = nullptr;
    std::vector<uint8_t> expected(50, 'a');
    // Only byte 20 may differ and the length stays 50. Emptying the file on reopening would lose
    // the bytes, and appending would put the "b" at offset 50.
    expected[20] = 'b';
    EXPECT_EQ(read_file_bytes(dir.path / "log.txt"), expected);

    fs::remove(dir.path / "log.txt");
    world_holder k;
    ASSERT_EQ(load_in_effect(k.w, "game.sav", 1, nullptr, quiet_load()), 0);
    EXPECT_NE(k.w.write_file, nullptr);
    int made = 0; // new files take capitals
    // Counts names equal to log.txt in either case, because the new file may be spelled
    // differently from the one removed. Exactly one match means it was made once, in this
    // directory.
    for (const auto &e : fs::directory_iterator(dir.path)) made += strcasecmp(e.path().filename().c_str(), "log.txt") == 0;
    EXPECT_EQ(made, 1);
}

TEST(SaveFile, HeaderRecognition) {
    scratch_dir dir;
    world_holder h;
    start_game(h, dir.path);
    ASSERT_EQ(world_save_game(h.w, (dir.path / "game.sav").c_str(), 0), 0);
    std::vector<uint8_t> good = read_file_bytes(dir.path / "game.sav");
    // A null message marks the header that is accepted; the other cases expect result 1 and their
    // text on stderr.
    struct header_case {
        const char *magic;
        int result;
        const char *message;
    };
    const header_case cases[] = {
        {"VTS\x02\x52", 0, nullptr},
        {"VTS\x02\x51", 1, ".SAV files from older versions of VTL are not supported"},
        {"VTSV2", 1, ".SAV files from older versions of VTL are not supported"},
        {"VTLSA", 1, ".SAV files from older versions of VTL are not supported"},
        {"VTS\x02\x53", 1, ".SAV files from newer versions of VTL are not supported"},
        {"XYZ\x02\x52", 1, "Unrecognized magic: file may not be .SAV file"},
    };
    for (const header_case &c : cases) {
        SCOPED_TRACE(c.magic);
        std::vector<uint8_t> bytes = good;
        // Only the five header bytes change and the rest stays a valid save, so the result depends
        // on the header alone. 0x0251 and 0x0253 lie one below and one above the accepted 0x0252.
        std::memcpy(bytes.data(), c.magic, 5);
        ::testing::internal::CaptureStderr();
        // No world is passed here, so the header is judged by itself and a good one still gives 0.
        int result = world_load_memory(nullptr, bytes.data(), bytes.size(), nullptr, 1, nullptr, quiet_load());
        std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result);
        if (c.message) {
            EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
            EXPECT_NE(errors.find("2101"), std::string::npos) << errors;
        }
    }
    // A world file is not a save, and a truncated save is damage.
    build_fixture("small.txt", dir.path / "s.vtl");
    world_holder g;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(load_in_effect(g.w, (dir.path / "s.vtl").c_str(), 1, nullptr, quiet_load()), 1);
    // The first half keeps its good header, so this file gets past the recognition and fails
    // later, in the contents.
    std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
    EXPECT_EQ(world_load_memory(&g.w, cut.data(), cut.size(), nullptr, 1, nullptr, quiet_load()), 1);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Error loading world"), std::string::npos);
    EXPECT_EQ(g.w.loaded, 0);
}

} // namespace

namespace {

TEST(SaveFile, RestoreOfAFileThatIsNoSaveKeepsTheGame) {
    scratch_dir dir;
    world_holder h;
    start_game(h, dir.path);
    // The address is kept, not the contents: finding the same board object afterwards shows that
    // the boards were not freed and loaded again.
    board *before = h.w.boards[0];
    build_fixture("small.txt", dir.path / "s.vtl");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(world_restore_game(h.w, (dir.path / "s.vtl").c_str(), nullptr), 1);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Unrecognized magic"), std::string::npos);
    EXPECT_EQ(h.w.boards[0], before);
    EXPECT_EQ(h.w.counter_count, 2);
    EXPECT_EQ(h.w.score, 123456);

    // A real save replaces it and resets what saves do not carry.
    ASSERT_EQ(world_save_game(h.w, (dir.path / "g.sav").c_str(), 0), 0);
    // These values are changed after the save, and faded starts at 5, so the checks below can pass
    // only if the restore writes all three.
    h.w.game_over = 1;
    h.w.score = 1;
    int faded = 5;
    EXPECT_EQ(world_restore_game(h.w, (dir.path / "g.sav").c_str(), &faded), 0);
    EXPECT_EQ(faded, 0);
    EXPECT_EQ(h.w.score, 123456);
    EXPECT_EQ(h.w.game_over, 0);
}

TEST(SaveFile, SwapKeepsTheGameStateAndEntersTheStartBoard) {
    scratch_dir dir;
    world_holder h;
    start_game(h, dir.path);
    build_fixture("small.txt", dir.path / "s.vtl");
    // The new world has one board while board 2 was active, so the old id would point past the
    // end; the swap has to choose the board anew.
    ASSERT_EQ(world_swap(h.w, (dir.path / "s.vtl").c_str()), 0);
    EXPECT_STREQ(h.w.name, "Small");
    EXPECT_EQ(h.w.board_count, 1);
    EXPECT_EQ(h.w.active_board_id, 0);
    EXPECT_EQ(h.w.active_board, h.w.boards[0]);
    EXPECT_EQ(h.w.counter_count, 2);
    EXPECT_EQ(h.w.score, 123456);
    EXPECT_EQ(h.w.keys[3], 9);
    EXPECT_EQ(h.w.sprite_list[7].x, -5);
    EXPECT_EQ(h.w.world_sfx_on, 0);
}

} // namespace

namespace {

TEST(NewGame, StartsFromTheWorldsSettingsWithFreshState) {
    scratch_dir dir;
    build_fixture("full.txt", dir.path / "w.vtl");
    world_holder h;
    // The configured speed is set before the start because the new game takes it over: it comes
    // out as the world's speed, 6.
    h.w.config_speed = 6;
    int faded = 9;
    ASSERT_EQ(world_start_game(h.w, (dir.path / "w.vtl").c_str(), &faded), 0);
    // A reference, not a copy, so the checks after the second start see the new state through the
    // same name.
    const world &w = h.w;
    EXPECT_EQ(faded, 0);
    EXPECT_EQ(w.loaded, 1);
    ASSERT_EQ(w.counter_count, 12);
    // Each name is compared with the one before it. Strictly smaller, ignoring case, means the
    // list is sorted and holds no name twice.
    for (int i = 1; i < w.counter_count; i++)
        EXPECT_LT(strcasecmp(w.counter_list[i - 1]->name, w.counter_list[i]->name), 0);
    auto value = [&](const char *name) {
        for (const counter *c : w.counter_list)
            if (strcasecmp(c->name, name) == 0) return c->value;
        // A missing counter gives -999, which none of the expected values equals, so it cannot
        // pass for a counter that is zero.
        return -999;
    };
    EXPECT_EQ(value("LIVES"), 4);
    EXPECT_EQ(value("HEALTH"), 50);
    EXPECT_EQ(value("LOAD_MENU"), 1);
    EXPECT_EQ(value("GEMS"), 0);
    EXPECT_EQ(w.vlayer_size, 32768);
    EXPECT_EQ(w.vlayer_chars[100], 32);
    EXPECT_EQ(w.vlayer_colors[100], 7);
    EXPECT_EQ(w.sprite_count, 256);
    EXPECT_EQ(w.keys[15], 127);
    EXPECT_EQ(w.speed, 6);
    EXPECT_EQ(w.commands, 40);
    EXPECT_EQ(w.scroll_flash_color, 15);

    // A second start empties the first game; a refused file leaves no world
    // but a fresh game state.
    h.w.score = 50;
    // Each of these fields is made non-zero first, so the zeros found afterwards come from the
    // reset and not from the earlier start.
    h.w.sprite_list[3].flags = 1;
    h.w.sprite_y_order = 1;
    h.w.sprites_on = 4;
    h.w.spr_collisions = 2;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(world_start_game(h.w, (dir.path / "missing.vtl").c_str(), nullptr), 1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(w.loaded, 0);
    EXPECT_EQ(w.board_count, 0);
    EXPECT_EQ(w.score, 0);
    // The twelve counters are there although no world was loaded: the fresh state is set up even
    // when the file is refused.
    EXPECT_EQ(w.counter_count, 12);
    EXPECT_EQ(w.sprite_list[3].flags, 0);
    EXPECT_EQ(w.sprite_y_order, 0);
    EXPECT_EQ(w.sprites_on, 0);
    EXPECT_EQ(w.spr_collisions, 0);
}

} // namespace
