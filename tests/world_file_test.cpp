// World files: round trips, version recognition, empty board slots, the
// sound-effect block, the working directory and the world's settings file,
// and the refusal of damaged files and failed saves.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "display/charset.h"
#include "display/palette.h"
#include "engine/world_graphics.h"
#include "things/things.h"
#include "world/world_file.h"
#include "world_fixture.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// Where the world sound effects (or the board count) start.
constexpr size_t after_robot_offset = 4234;

// Finds the table of board sizes and offsets by walking the parts before it. A zero byte at 4234
// marks a sound-effect block, skipped by its 3-byte header plus the 16-bit length it holds;
// otherwise that byte is already the board count. The 25-byte board names come next. With a
// 60-byte block and 4 boards: 4234 + 63 = 4297 holds the count, and the table starts at 4297 + 1 +
// 100 = 4398. The bytes are indexed without a length check, so pass a complete file.
size_t board_table_at(const std::vector<uint8_t> &file, int &count) {
    size_t pos = after_robot_offset;
    if (file[pos] == 0) pos += 3 + (file[pos + 1] | file[pos + 2] << 8);
    count = file[pos];
    return pos + 1 + static_cast<size_t>(count) * 25;
}

// Loads a world from bytes in memory and returns what the loader printed on stderr, with its
// return code in result. The capture has to be closed on the way out, so nothing between the two
// capture calls may return early.
std::string load_errors(world *w, const std::vector<uint8_t> &bytes, int &result) {
    ::testing::internal::CaptureStderr();
    result = world_load_memory(w, bytes.data(), bytes.size(), nullptr, 0, nullptr, quiet_load());
    return ::testing::internal::GetCapturedStderr();
}

TEST(WorldFile, SaveLoadSaveGivesTheSameWorldAndBytes) {
    scratch_dir dir;
    build_fixture("full.txt", dir.path / "a.vtl");
    uint8_t charset[world_charset_bytes], palette[world_palette_bytes];
    // The expected tables are read before the display is scrambled, and through the same fetch
    // functions as the later pair, so both sides of the comparison have been through the same
    // rounding.
    world_fetch_charset(charset);
    world_fetch_palette(palette);

    // Scramble the display so that the load must put the tables back.
    std::vector<uint8_t> noise(world_charset_bytes, 0x5A);
    set_game_charset(noise.data());
    // These colours and the 0x5A pattern stand in for a display left by something else. Without
    // them the old tables would still be in place, and a load that restored nothing would pass.
    for (int i = 0; i < 16; i++) set_color_rgb(i, 1, 2, 3);

    world_holder h;
    ASSERT_EQ(load_in_effect(h.w, (dir.path / "a.vtl").c_str(), 0, nullptr, quiet_load()), 0);
    uint8_t charset2[world_charset_bytes], palette2[world_palette_bytes];
    world_fetch_charset(charset2);
    world_fetch_palette(palette2);
    EXPECT_EQ(std::memcmp(charset, charset2, world_charset_bytes), 0);
    EXPECT_EQ(std::memcmp(palette, palette2, world_palette_bytes), 0);
    // Three bytes per colour put index 47 at the third component of colour 15.
    EXPECT_EQ(palette2[15 * 3 + 2], 62); // 6 bits survive the 8-bit store

    const world &w = h.w;
    EXPECT_STREQ(w.name, "Full fixture");
    // The high byte is the major version and the low byte the minor one: 2 and 0x52, the two
    // numbers that follow the V in the file.
    EXPECT_EQ(w.version, 0x0252);
    EXPECT_EQ(w.board_count, 4);
    EXPECT_EQ(w.start_board, 3);
    EXPECT_EQ(w.respawn_board, 2);
    EXPECT_EQ(w.max_health, 300);
    EXPECT_STREQ(w.status_counters[2], "KEYS_FOUND");
    EXPECT_EQ(w.thing_chars[thing_gem], 42);
    EXPECT_EQ(w.thing_damage[thing_bullet], 25);
    EXPECT_EQ(w.missile_hue, 12);
    EXPECT_EQ(w.world_sfx_on, 1);
    EXPECT_STREQ(w.world_sfx[7], "-c+c");
    EXPECT_STREQ(w.world_robot.name, "world");
    EXPECT_EQ(w.world_robot.loops, 3);
    const board &hall = *w.boards[1];
    EXPECT_STREQ(hall.name, "Hall");
    EXPECT_STREQ(hall.mod_name, "hall.mod");
    EXPECT_EQ(hall.view_x, 2);
    EXPECT_EQ(hall.message_column, 5);
    EXPECT_EQ(hall.view_lock_y, 4);
    EXPECT_EQ(hall.exits[3], 255);
    EXPECT_STREQ(hall.bottom_message, "Hello");
    ASSERT_EQ(hall.robot_count, 3);
    // Slot 0 is the world's own robot, shared by pointer and not copied, so the board's three
    // robots are numbered 1 to 3.
    EXPECT_EQ(hall.robots[0], &h.w.world_robot);
    // The name index starts at 0, leaves out the global robot and ignores letter case. In plain
    // byte order Mid and Zed would come before alpha.
    EXPECT_STREQ(hall.robots_by_name[0]->name, "alpha"); // alpha, Mid, Zed
    EXPECT_STREQ(hall.robots_by_name[2]->name, "Zed");
    EXPECT_EQ(hall.robots[2]->pos_x, 1); // no gaps: the stored position stays
    EXPECT_EQ(hall.scroll_count, 2);
    EXPECT_EQ(hall.scrolls[2]->line_count, 7);
    EXPECT_STREQ(hall.sensors[1]->target_robot, "alpha");
    const board &over = *w.boards[2];
    EXPECT_EQ(over.overlay_mode, 2);
    EXPECT_EQ(over.overlay_char_plane[7], 200);
    EXPECT_EQ(over.overlay_color_plane[6], 0x1c);
    EXPECT_GE(w.cell_marks_size, 45);

    // Saving the loaded world again also covers the fields that have no check of their own above:
    // anything dropped or altered by the load would change a byte of the second file.
    ASSERT_EQ(world_save(h.w, (dir.path / "b.vtl").c_str(), 0, 0), 0);
    EXPECT_EQ(read_file_bytes(dir.path / "a.vtl"), read_file_bytes(dir.path / "b.vtl"));
}

// The world's own fields, set to distinct values, land at the offsets the
// format gives them, and the global robot's offset and the board table
// point at the records.
TEST(WorldFile, HeaderAndSettingsSitWhereTheFormatPutsThem) {
    scratch_dir dir;
    build_fixture("small.txt", dir.path / "s.vtl");
    world_holder h;
    ASSERT_EQ(load_in_effect(h.w, (dir.path / "s.vtl").c_str(), 0, nullptr, quiet_load()), 0);
    world &w = h.w;
    copy_field(w.name, world_name_size, "Layout");
    // An entry holds its own index cut to a byte, so a table written at a shifted offset shows up
    // as a wrong number at the place checked below.
    for (int i = 0; i < thing_chars_size; i++) w.thing_chars[i] = static_cast<uint8_t>(i);
    w.missile_hue = 0xA1;
    // The first and last elements of a field are set, so that the checks below pin both where the
    // field starts and how long it is: thing_damage runs from 3940 to 3940 + 127 = 4067.
    w.bullet_hues[0] = 0xB1, w.bullet_hues[2] = 0xB3;
    w.thing_damage[0] = 0xC0, w.thing_damage[127] = 0xCF;
    copy_field(w.status_counters[5], status_counter_size, "LAST");
    w.border_color = 0x11, w.start_board = 0, w.game_over_board = 255, w.respawn_board = 254;
    // The two bytes of each word differ, so a swapped byte order cannot pass: 0x1314 must be
    // stored as 0x14, 0x13.
    w.game_over_x = 0x1314, w.game_over_y = 0x1516, w.game_over_sound = 0x17;
    w.respawn_x = 0x2122, w.respawn_y = 0x2324, w.initial_lives = 0x2526, w.max_lives = 0x2728;
    w.initial_health = 0x292A, w.max_health = 0x2B2C;
    w.enemies_hurt_enemies = 0x31, w.clear_messages_on_exit = 0x32, w.swap_only = 0x33;
    w.world_sfx_on = 0;
    set_color_rgb(0, 1, 2, 3);
    set_color_rgb(15, 61, 62, 63);
    // The capture has to come after the two colour changes, or the world would not pick them up
    // for the save.
    world_capture_graphics(w); // the running world's colours are the display's
    ASSERT_EQ(world_save(w, (dir.path / "l.vtl").c_str(), 0, 0), 0);
    std::vector<uint8_t> f = read_file_bytes(dir.path / "l.vtl");
    // The checks below index the bytes directly, so a file that is too short has to end the test
    // here.
    ASSERT_GT(f.size(), after_robot_offset + 1);
    auto word = [&](size_t at) { return f[at] | f[at + 1] << 8; };
    EXPECT_EQ(std::memcmp(f.data(), "Layout\0", 7), 0);
    EXPECT_EQ(f[25], 0);
    EXPECT_EQ(f[26], 'V');
    EXPECT_EQ(f[27], 2);
    EXPECT_EQ(f[28], 0x52);
    // The name takes 25 bytes, the reserved byte 1 and the version 3, which makes 29; adding the
    // 3584 bytes of the character set gives 3613.
    EXPECT_EQ(f[3613 + 200], 200); // thing_chars after the 3584-byte character set
    EXPECT_EQ(f[3936], 0xA1);
    EXPECT_EQ(f[3937], 0xB1);
    EXPECT_EQ(f[3939], 0xB3);
    EXPECT_EQ(f[3940], 0xC0);
    EXPECT_EQ(f[4067], 0xCF);
    // Counter names have 15-byte slots, so slot 5 starts at 5 * 15 = 75. The compare covers 5
    // bytes to include the closing zero.
    EXPECT_EQ(std::memcmp(&f[4068 + 75], "LAST", 5), 0);
    const int bytes10[] = {0x11, 0, 255, 254};
    for (int i = 0; i < 4; i++) EXPECT_EQ(f[4158 + i], bytes10[i]) << i;
    EXPECT_EQ(word(4162), 0x1314);
    EXPECT_EQ(word(4164), 0x1516);
    EXPECT_EQ(f[4166], 0x17);
    const int words13[] = {0x2122, 0x2324, 0x2526, 0x2728, 0x292A, 0x2B2C};
    // Six words from 4167 end at 4179, where the three single-byte switches begin.
    for (int i = 0; i < 6; i++) EXPECT_EQ(word(4167 + 2 * i), words13[i]) << i;
    EXPECT_EQ(f[4179], 0x31);
    EXPECT_EQ(f[4180], 0x32);
    EXPECT_EQ(f[4181], 0x33);
    EXPECT_EQ(f[4182], 1);
    EXPECT_EQ(f[4183], 2);
    EXPECT_EQ(f[4184], 3);
    // Colour 15 starts 15 * 3 = 45 bytes into the palette. The palette's 48 bytes end at 4230,
    // where the 4-byte offset of the global robot sits, and that in turn ends at 4234.
    EXPECT_EQ(f[4182 + 45], 61);
    EXPECT_EQ(f[4182 + 47], 63);
    // Without sound effects the board count follows the robot's offset.
    int count = f[after_robot_offset];
    ASSERT_EQ(count, w.board_count);
    size_t table = after_robot_offset + 1 + 25 * static_cast<size_t>(count);
    EXPECT_EQ(std::memcmp(&f[after_robot_offset + 1], w.boards[0]->name, 25), 0);
    auto dword = [&](size_t at) { return static_cast<size_t>(word(at) | word(at + 2) << 16); };
    // A table entry is 8 bytes, the record's size followed by its offset in the file, so the first
    // offset is 4 bytes in.
    size_t first = dword(table + 4);
    EXPECT_EQ(first, table + 8 * static_cast<size_t>(count)); // records follow the table
    // Offset plus size of the last entry gives the first byte after its record.
    size_t last = dword(table + 8 * (count - 1) + 4) + dword(table + 8 * (count - 1));
    EXPECT_EQ(dword(4230), last); // the global robot right after the last board
}

// A world whose sizes or counts do not fit their byte and word fields is
// refused whole, instead of being written as a file that reads back as
// another world.
TEST(WorldFile, RecordsTooLargeForTheFormatAreRefused) {
    scratch_dir dir;
    build_fixture("full.txt", dir.path / "w.vtl");
    std::vector<uint8_t> before = read_file_bytes(dir.path / "w.vtl");
    // A change made to a freshly loaded world and a piece of the error text it must cause. The
    // changes are lambdas without captures, since they have to convert to plain function pointers.
    struct too_big {
        const char *what;
        void (*change)(world &);
        const char *message;
    };
    const too_big cases[] = {
        {"256 sensors",
         [](world &w) {
             // Sensors are numbered from 1 with slot 0 unused, so the vector has one element more
             // than the count and the last sensor is b.sensors[256]. 256 is one more than a byte
             // can count.
             board &b = *w.boards[1];
             while (b.sensor_count < 256) b.sensors.push_back(sensor_new()), b.sensor_count++;
             for (int n = 2; n <= 256; n++) b.sensors[n]->in_use = 1;
         },
         "more than 255"},
        {"robot program of 65536 bytes", [](world &w) { robot_resize_program(*w.boards[1]->robots[1], 65536); },
         "larger than 65535"},
        {"global program of 65536 bytes", [](world &w) { robot_resize_program(w.world_robot, 65536); },
         "larger than 65535"},
        {"scroll of 65536 bytes", [](world &w) { scroll_resize_text(*w.boards[1]->scrolls[1], 65536); },
         "larger than 65535"},
    };
    for (const too_big &c : cases) {
        SCOPED_TRACE(c.what);
        // A new holder and load for each case keep one oversized record from causing the next
        // case's refusal.
        world_holder h;
        ASSERT_EQ(load_in_effect(h.w, (dir.path / "w.vtl").c_str(), 0, nullptr, quiet_load()), 0);
        c.change(h.w);
        ::testing::internal::CaptureStderr();
        // The save aims at the very file the world came from. The compare at the end of the loop
        // then proves that a refusal leaves the target alone, and the next case can load it again.
        EXPECT_EQ(world_save(h.w, (dir.path / "w.vtl").c_str(), 0, 0), -1);
        std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("Error saving world"), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(read_file_bytes(dir.path / "w.vtl"), before);
    }
}

// The four bytes that decide whether a file is recognised, with the expected outcome. The reserved
// byte goes to offset 25 and the magic to 26 to 28.
struct header_case {
    const char *what;
    uint8_t reserved;
    uint8_t magic[3];
    int result;
    const char *message; // null when accepted
};

// The minor version is a plain binary number: 0x52 is 82, hence 2.82. Messages print it without
// padding, which is why 2.04 is reported as 2.4. The first format and the two letter-coded
// versions share the letters V and T and differ in the third byte.
const header_case header_cases[] = {
    {"first format", 0, {'V', 'T', 'L'}, 1, "World is from old version (1.0); use converter"},
    {"2.04", 0, {'V', 2, 4}, 1, "World is from old version (2.4); use converter"},
    {"2.05 by its own magic", 0, {'V', 'T', '2'}, 0, nullptr},
    {"2.08 by its own magic", 0, {'V', 'T', 'A'}, 0, nullptr},
    {"2.81", 0, {'V', 2, 0x51}, 0, nullptr},
    {"2.82", 0, {'V', 2, 0x52}, 0, nullptr},
    {"2.83", 0, {'V', 2, 0x53}, 1, "World is from more recent version (2.83)"},
    {"unknown magic", 0, {'X', 'Y', 'Z'}, 1, "Attempt to load non-VTL world."},
    {"reserved byte set", 1, {'V', 2, 0x52}, 1, "Attempt to load non-VTL world."},
};

TEST(WorldFile, VersionRecognitionAndItsMessages) {
    scratch_dir dir;
    build_fixture("small.txt", dir.path / "s.vtl");
    std::vector<uint8_t> good = read_file_bytes(dir.path / "s.vtl");
    for (const header_case &c : header_cases) {
        SCOPED_TRACE(c.what);
        // Only the header bytes change; the rest stays a valid world, so the outcome depends on
        // the version alone.
        std::vector<uint8_t> bytes = good;
        bytes[25] = c.reserved;
        std::memcpy(&bytes[26], c.magic, 3);
        world_holder h;
        int result;
        std::string errors = load_errors(&h.w, bytes, result);
        EXPECT_EQ(result, c.result);
        if (c.message) {
            EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
            EXPECT_NE(errors.find("d02"), std::string::npos) << errors;
            // A refused header must leave the new holder marked as not loaded.
            EXPECT_EQ(h.w.loaded, 0);
        } else {
            EXPECT_TRUE(errors.empty()) << errors;
            // The letter-coded magics map to fixed versions, '2' to 0x0205 and 'A' to 0x0208; the
            // others are built from their two bytes, such as 2 * 256 + 0x52 = 0x0252. The magic
            // ending in 'L' is refused and does not get here.
            EXPECT_EQ(h.w.version, (c.magic[0] == 'V' && c.magic[1] == 'T') ? (c.magic[2] == '2' ? 0x0205 : 0x0208)
                                                                            : c.magic[1] * 256 + c.magic[2]);
        }
        // Testing without a world answers the same question.
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(world_load_memory(nullptr, bytes.data(), bytes.size(), nullptr, 0, nullptr, quiet_load()),
                  c.result);
        ::testing::internal::GetCapturedStderr();
    }
}

TEST(WorldFile, EmptySlotOneRenumbersBoardsStairsAndExits) {
    scratch_dir dir;
    build_fixture("full.txt", dir.path / "a.vtl");
    std::vector<uint8_t> bytes = read_file_bytes(dir.path / "a.vtl");
    int count;
    size_t table = board_table_at(bytes, count);
    ASSERT_EQ(count, 4);
    // With slot 1 empty the boards close up: old 0, 2 and 3 become 0, 1 and 2, and references to 1
    // become 255, meaning no board. The checks below all follow from this mapping.
    std::memset(&bytes[table + 8], 0, 4); // board 1's size: an empty slot

    world_holder h;
    int result;
    std::string errors = load_errors(&h.w, bytes, result);
    ASSERT_EQ(result, 0) << errors;
    const world &w = h.w;
    ASSERT_EQ(w.board_count, 3);
    EXPECT_STREQ(w.boards[0]->name, "Entrance");
    EXPECT_STREQ(w.boards[1]->name, "Overlay");
    EXPECT_STREQ(w.boards[2]->name, "Far");
    const board &entrance = *w.boards[0];
    // Stairs to 1 now go nowhere, stairs to 3 go to 2, the cave to 2 goes to 1.
    EXPECT_EQ(entrance.param_plane[6 + 8], 255);
    // A cell's index is its column plus its row times the board width, so 2 + 16 is column 2 of
    // the third row.
    EXPECT_EQ(entrance.param_plane[2 + 16], 2);
    EXPECT_EQ(entrance.param_plane[5 + 16], 1);
    EXPECT_EQ(entrance.exits[0], 255); // pointed at board 1
    EXPECT_EQ(entrance.exits[1], 1);
    EXPECT_EQ(entrance.exits[2], 2);
    EXPECT_EQ(entrance.exits[3], 255);
    const board &far = *w.boards[2];
    EXPECT_EQ(far.param_plane[1 + 7], 0); // stairs to board 0 stay
    EXPECT_EQ(far.param_plane[3 + 7], 1); // the whirlpool to board 2 follows it
    EXPECT_EQ(far.exits[2], 0);
    EXPECT_EQ(far.exits[3], 255);
    // The world's own board numbers go through the same mapping: start 3 becomes 2 and respawn 2
    // becomes 1.
    EXPECT_EQ(w.start_board, 2);
    EXPECT_EQ(w.game_over_board, 255); // it was the empty slot
    EXPECT_EQ(w.respawn_board, 1);
    EXPECT_EQ(w.active_board, w.boards[0]);
}

TEST(WorldFile, SoundEffectBlockCountsItsBytes) {
    scratch_dir dir;
    build_fixture("full.txt", dir.path / "a.vtl");
    std::vector<uint8_t> bytes = read_file_bytes(dir.path / "a.vtl");
    ASSERT_EQ(bytes[after_robot_offset], 0);
    int word = bytes[after_robot_offset + 1] | bytes[after_robot_offset + 2] << 8;
    // The 50 is one length byte for each sound slot, empty ones included; the rest is the text of
    // the three that are set. No closing zeros are counted.
    EXPECT_EQ(word, 50 + 5 + 4 + 1); // "cdefg", "-c+c", "x"
    // The first entry follows the 3-byte block header directly, as a length and then its
    // characters.
    EXPECT_EQ(bytes[after_robot_offset + 3], 5);
    EXPECT_EQ(std::memcmp(&bytes[after_robot_offset + 4], "cdefg", 5), 0);

    // An entry longer than its slot is refused as damage.
    bytes[after_robot_offset + 3] = 69;
    world_holder h;
    int result;
    std::string errors = load_errors(&h.w, bytes, result);
    EXPECT_EQ(result, 1);
    EXPECT_NE(errors.find("Error loading world"), std::string::npos);
}

TEST(WorldFile, LoadEntersTheWorldsDirectoryAndReadsItsSettings) {
    scratch_dir dir;
    fs::create_directories(dir.path / "sub");
    build_fixture("small.txt", dir.path / "sub" / "game.vtl");
    {
        // The inner block closes the stream, which flushes the settings to disk before the load
        // reads them.
        std::ofstream cnf(dir.path / "sub" / "game.cnf");
        cnf << "vtl_speed = 7\n";
    }
    fs::current_path(dir.path);
    world_holder h;
    // Defaults go in first, so that the load has a complete configuration to apply the settings
    // file to.
    config_defaults(h.w.config);
    load_options options;
    options.place_player = false;
    ASSERT_EQ(load_in_effect(h.w, "sub/game.vtl", 0, nullptr, options), 0);
    // Both sides are made canonical because the scratch path may run through a symbolic link,
    // which the current directory would show resolved.
    EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(dir.path / "sub"));
    EXPECT_EQ(h.w.config.vtl_speed, 7);

    // Names that worlds give ignore letter case: the directory is entered
    // under its own spelling.
    fs::create_directories(dir.path / "Levels");
    build_fixture("small.txt", dir.path / "Levels" / "Two.vtl");
    // The first load left the process inside sub, so the relative name below needs the starting
    // directory again.
    fs::current_path(dir.path);
    ASSERT_EQ(load_in_effect(h.w, "LEVELS/two.VTL", 0, nullptr, options), 0);
    EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(dir.path / "Levels"));
}

TEST(WorldFile, PlayerIsFoundOrPlaced) {
    scratch_dir dir;
    build_fixture("small.txt", dir.path / "s.vtl");
    world_holder h;
    load_options options = quiet_load();
    options.place_player = true;
    h.w.player_x = 300; // beyond the board: starts the search from the corner
    ASSERT_EQ(load_in_effect(h.w, (dir.path / "s.vtl").c_str(), 0, nullptr, options), 0);
    EXPECT_EQ(h.w.player_x, 1);
    EXPECT_EQ(h.w.player_y, 1);

    // A board without a player gets one on its first floor cell, with that
    // floor kept under it.
    world_source src;
    std::string message;
    // The map has one floor cell, the carpet at column 1, row 1; everything else is solid. That
    // leaves a single place where the player can go.
    ASSERT_EQ(parse_world_text("world \"P\"\nboard 0 \"B\"\n  size 3 2\n  legend\n    X = Solid 8\n"
                               "    c = Carpet 4\n  end\n  map\nXXX\nXcX\nend\n",
                               "p.txt", ".", src, fixture_text_options(), message),
              0)
        << message;
    // The parsed character set is held beside the world and not in it, so it has to be installed
    // before the world is saved.
    world_install_charset(src.charset);
    ASSERT_EQ(world_save(src.w, (dir.path / "p.vtl").c_str(), 0, 0), 0);
    world_holder g;
    ASSERT_EQ(load_in_effect(g.w, (dir.path / "p.vtl").c_str(), 0, nullptr, options), 0);
    EXPECT_EQ(g.w.player_x, 1);
    EXPECT_EQ(g.w.player_y, 1);
    // Index 4 is column 1 plus row 1 times the width of 3.
    EXPECT_EQ(g.w.boards[0]->id_plane[4], thing_player);
    EXPECT_EQ(g.w.boards[0]->under_id_plane[4], thing_carpet);
}

TEST(WorldFile, MissingFileIsReported) {
    world_holder h;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(load_in_effect(h.w, "/nonexistent/dir/none.vtl", 0, nullptr, quiet_load()), 1);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Error loading world"), std::string::npos);
    // A file that cannot be opened has its own code, d01, apart from the d02 of an unrecognised
    // header.
    EXPECT_NE(errors.find("d01"), std::string::npos);
}

// Every prefix of a valid file is refused with the error box and leaves the
// world that was loaded before untouched.
TEST(WorldFile, TruncationAtEveryOffsetIsRefusedCleanly) {
    scratch_dir dir;
    build_fixture("small.txt", dir.path / "s.vtl");
    build_fixture("full.txt", dir.path / "f.vtl");
    std::vector<uint8_t> small = read_file_bytes(dir.path / "s.vtl");
    std::vector<uint8_t> full = read_file_bytes(dir.path / "f.vtl");

    world_holder h;
    ASSERT_EQ(load_in_effect(h.w, (dir.path / "f.vtl").c_str(), 0, nullptr, quiet_load()), 0);
    board *first = h.w.boards[0];
    int refused = 0;
    // Starts with an empty file and stops one byte short of the whole, which would load.
    for (size_t n = 0; n < small.size(); n++) {
        std::vector<uint8_t> cut(small.begin(), small.begin() + n);
        int result;
        std::string errors = load_errors(&h.w, cut, result);
        if (result != 1 || errors.find("ERROR") == std::string::npos) {
            ADD_FAILURE() << "prefix of " << n << " bytes: result " << result << ", " << errors;
            // One failure is enough; the remaining prefixes would probably repeat it thousands of
            // times.
            break;
        }
        refused++;
        // The pointer is compared, not the contents: the board must be the same object, not one
        // freed and built again. The count of 4 belongs to the full fixture, not to the small one
        // being fed in.
        ASSERT_EQ(h.w.boards[0], first);
        ASSERT_EQ(h.w.board_count, 4);
    }
    EXPECT_EQ(refused, static_cast<int>(small.size()));
    // The world still saves to exactly the bytes it was loaded from (the
    // display tables were last set by that load).
    ASSERT_EQ(world_save(h.w, (dir.path / "again.vtl").c_str(), 0, 0), 0);
    EXPECT_EQ(read_file_bytes(dir.path / "again.vtl"), full);
}

// Each board record has bytes of its own: a table whose entries share a
// record (one small file standing for any number of boards), or point into
// the header or the global robot, is refused and the world kept.
TEST(WorldFile, RecordsSharingBytesAreRefused) {
    scratch_dir dir;
    build_fixture("full.txt", dir.path / "f.vtl");
    std::vector<uint8_t> file = read_file_bytes(dir.path / "f.vtl");
    int count = 0;
    size_t table = board_table_at(file, count);
    ASSERT_EQ(count, 4);
    auto dword = [&](size_t at) {
        return static_cast<uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
    };
    // Returns a copy of the file with one table entry replaced, written low byte first. The bytes
    // come in by value, so the good file stays as it was for the next case.
    auto with_entry = [&](int entry, uint32_t size, uint32_t offset, std::vector<uint8_t> f) {
        for (int i = 0; i < 4; i++) {
            f[table + 8 * entry + i] = static_cast<uint8_t>(size >> (8 * i));
            f[table + 8 * entry + 4 + i] = static_cast<uint8_t>(offset >> (8 * i));
        }
        return f;
    };
    uint32_t size0 = dword(table), offset0 = dword(table + 4);
    // The 4 bytes before offset 4234 hold the position of the global robot's record.
    uint32_t robot_at = dword(after_robot_offset - 4);
    std::vector<uint8_t> all_first = file;
    // The result is fed back in on each pass, so the changes add up until all four entries name
    // record 0.
    for (int e = 1; e < 4; e++) all_first = with_entry(e, size0, offset0, all_first);
    struct overlap_case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    // Entry 1 at offset 100 covers bytes 100 to 163, well inside the header. Growing record 0 by 8
    // bytes is enough for an overlap because the records are written back to back.
    const overlap_case cases[] = {
        {"every entry names the first record", all_first},
        {"two entries share a record", with_entry(2, size0, offset0, file)},
        {"a record inside the header", with_entry(1, 64, 100, file)},
        {"a record reaching into the next", with_entry(0, size0 + 8, offset0, file)},
        {"a record over the global robot", with_entry(3, 40, robot_at, file)},
    };
    world_holder h;
    ASSERT_EQ(world_load(&h.w, (dir.path / "f.vtl").c_str(), 0, nullptr, quiet_load()), 0);
    board *first = h.w.boards[0];
    for (const overlap_case &c : cases) {
        int result;
        std::string errors = load_errors(&h.w, c.bytes, result);
        EXPECT_EQ(result, 1) << c.what;
        EXPECT_NE(errors.find("overlap"), std::string::npos) << c.what << ": " << errors;
        EXPECT_EQ(h.w.boards[0], first) << c.what;
    }
}

TEST(WorldFile, FailedSaveKeepsTheOldFile) {
    scratch_dir dir;
    build_fixture("full.txt", dir.path / "w.vtl");
    std::vector<uint8_t> before = read_file_bytes(dir.path / "w.vtl");
    world_holder h;
    ASSERT_EQ(load_in_effect(h.w, (dir.path / "w.vtl").c_str(), 0, nullptr, quiet_load()), 0);

    // The file system refuses the write part-way (a file-size limit holds
    // even for the superuser).
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that world_save can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small_limit = old_limit;
    // 1000 bytes is less than the fixed header, so no world can be written whole. Only the soft
    // limit is lowered, because an ordinary process could not raise the hard one again.
    small_limit.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small_limit), 0);
    ::testing::internal::CaptureStderr();
    int result = world_save(h.w, (dir.path / "w.vtl").c_str(), 0, 0);
    std::string errors = ::testing::internal::GetCapturedStderr();
    // The limit applies to the whole process, so it is lifted before the checks and before
    // anything else writes a file.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(result, -1);
    EXPECT_NE(errors.find("Error saving world"), std::string::npos);
    EXPECT_EQ(read_file_bytes(dir.path / "w.vtl"), before);
    int files = 0;
    // The bool adds 1 for each regular file, so a leftover under any name would be counted.
    for (const auto &entry : fs::directory_iterator(dir.path)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1); // no temporary file left behind

    // A board the format cannot hold is refused before anything is written.
    board &b = *h.w.boards[0];
    b.width = 256;
    b.height = 1;
    b.overlay_mode = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(world_save(h.w, (dir.path / "w.vtl").c_str(), 0, 0), -1);
    errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("multiple of 256"), std::string::npos);
    EXPECT_EQ(read_file_bytes(dir.path / "w.vtl"), before);

    // A directory that does not exist.
    ::testing::internal::CaptureStderr();
    // Here the return code is what counts; the error text is captured just to keep it out of the
    // test output.
    EXPECT_EQ(world_save(h.w, (dir.path / "nowhere" / "w.vtl").c_str(), 0, 0), -1);
    ::testing::internal::GetCapturedStderr();
}

} // namespace
