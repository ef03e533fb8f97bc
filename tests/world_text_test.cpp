// The text form of worlds: printing and reading back give the same file,
// and bad sources are refused with the file, the line and the reason.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "display/charset.h"
#include "display/palette.h"
#include "engine/world_graphics.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/world_file.h"
#include "world/world_text.h"
#include "world_fixture.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// Prints a loaded world, reads the text back and saves it: the bytes must
// be those of the file it was loaded from.
void expect_text_round_trip(const fs::path &file, const fs::path &scratch, std::string *printed = nullptr) {
    // The path is load, print, parse, save, compare. An ASSERT that fails in here returns from
    // this helper only, and the calling test goes on, so a caller that loops has to look for
    // failures itself.
    world_holder h;
    ASSERT_EQ(load_in_effect(h.w, file.c_str(), 0, nullptr, quiet_load()), 0);
    uint8_t charset[world_charset_bytes], palette[world_palette_bytes];
    // The print call takes the character set and palette as separate arguments beside the world,
    // so the ones in effect after the load are copied out here, before anything else can replace
    // them.
    world_fetch_charset(charset);
    world_fetch_palette(palette);
    std::string text;
    print_world_text(h.w, charset, palette, fixture_text_options(), text);
    // Handed over before the text is parsed, so the caller can still look at it when reading it
    // back fails.
    if (printed) *printed = text;
    world_source again;
    std::string message;
    ASSERT_EQ(parse_world_text(text, "printed", ".", again, fixture_text_options(), message), 0) << message;
    // world_save is given the world but no character set or palette. The parsed ones are therefore
    // put in effect first; otherwise the save could pick up those left by the load above and hide
    // a loss in the text.
    world_install_charset(again.charset);
    world_install_palette(again.palette);
    ASSERT_EQ(world_save(again.w, scratch.c_str(), 0, 0), 0);
    EXPECT_EQ(read_file_bytes(file), read_file_bytes(scratch));
}

TEST(WorldText, FixturesSurvivePrintAndRead) {
    scratch_dir dir;
    for (const char *name : {"small.txt", "full.txt"}) {
        SCOPED_TRACE(name);
        build_fixture(name, dir.path / "a.vtl");
        expect_text_round_trip(dir.path / "a.vtl", dir.path / "b.vtl");
    }
}

TEST(WorldText, ManyDistinctCellsUseWiderKeys) {
    scratch_dir dir;
    // 200 different characters of Text and a custom charset and palette:
    // more cell kinds than one-character keys can name.
    world_source src;
    std::string message;
    // The board has 20 * 10 = 200 cells, exactly as many as the loop below fills.
    ASSERT_EQ(parse_world_text("world \"Wide\"\ncharset default\nboard 0 \"B\"\n  size 20 10\nend\n", "wide.txt",
                               ".", src, fixture_text_options(), message),
              0)
        << message;
    board &b = *src.w.boards[0];
    // The parameter alone makes all 200 cells different. Colours wrap at a byte (i = 37 gives 259,
    // stored as 3), and every third cell, beginning with cell 0, lies over Floor instead of Space.
    // The under colour is left as the parser set it.
    for (int i = 0; i < 200; i++) {
        b.id_plane[i] = thing_text;
        b.param_plane[i] = static_cast<uint8_t>(i);
        b.color_plane[i] = static_cast<uint8_t>(i * 7);
        b.under_id_plane[i] = i % 3 ? thing_space : thing_floor;
    }
    // The low byte of i * 31 gives 0, 31, 62 for the first three bytes, which is the 00 1f 3e
    // looked for in the printed glyph line below.
    for (int i = 0; i < world_charset_bytes; i++) src.charset[i] = static_cast<uint8_t>(i * 31);
    src.palette[5] = 17;
    world_install_charset(src.charset);
    world_install_palette(src.palette);
    ASSERT_EQ(world_save(src.w, (dir.path / "a.vtl").c_str(), 0, 0), 0);
    std::string text;
    expect_text_round_trip(dir.path / "a.vtl", dir.path / "b.vtl", &text);
    // This is cell 0: colour 0 * 7 = 0x00, parameter 0, and Floor beneath because 0 % 3 is 0. The
    // 0x07 is the under colour the loop did not touch.
    EXPECT_NE(text.find("\n    AA = Text 0x00 0 / Floor 0x07\n"), std::string::npos); // two-character keys
    EXPECT_NE(text.find("\ncharset\n  glyph 00 1f 3e"), std::string::npos);
}

// Every field a world file holds, set at random over its whole range, comes
// back through print and read: a setting the printer leaves out, or prints
// in a form the reader takes differently, shows as a difference in bytes.
TEST(WorldText, RandomisedWorldsSurvivePrintAndRead) {
    scratch_dir dir;
    // The seed is fixed, so a failing round comes back on the next run with the same standard
    // library.
    std::mt19937 rng(20261222);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto text = [&](char *field, int size) {
        // The whole field is zeroed first and at most size - 1 bytes are drawn, none of them zero.
        // The text is thus terminated and nothing old remains behind the terminator. The bytes
        // include quotes, newlines and values above 127, which the printed form has to carry too.
        std::memset(field, 0, size);
        int n = any(0, size - 1);
        for (int i = 0; i < n; i++) field[i] = static_cast<char>(any(1, 255));
    };
    // Ids whose parameter names a record keep the records the fixture gives.
    auto plain_id = [&] {
        int id;
        // Draws again until the id lies outside thing_sensor..thing_scroll, so a random parameter
        // is never put on a cell that would take it for a record number.
        do id = any(0, 127);
        while (id >= thing_sensor && id <= thing_scroll);
        return id;
    };
    build_fixture("full.txt", dir.path / "fixture.vtl");
    for (int round = 0; round < 40; round++) {
        SCOPED_TRACE(round);
        world_holder h;
        // Each round starts from the fixture again, so record counts and overlay modes do not
        // drift, while the generator runs on and gives each round other values.
        ASSERT_EQ(load_in_effect(h.w, (dir.path / "fixture.vtl").c_str(), 0, nullptr, quiet_load()), 0);
        world &w = h.w;
        text(w.name, world_name_size);
        for (auto &name : w.status_counters) text(name, status_counter_size);
        int32_t *bytes[] = {&w.border_color, &w.game_over_sound, &w.enemies_hurt_enemies,
                            &w.clear_messages_on_exit, &w.swap_only};
        // The fields are 32 bits wide in memory; they are grouped here by the range drawn for
        // them, 0..255 in this list and 0..65535 in the next.
        for (int32_t *f : bytes) *f = any(0, 255);
        int32_t *words[] = {&w.game_over_x, &w.game_over_y,   &w.respawn_x,      &w.respawn_y,
                            &w.initial_lives, &w.max_lives, &w.initial_health, &w.max_health};
        for (int32_t *f : words) *f = any(0, 65535);
        // Board numbers the reader would put back to a default are left out.
        w.start_board = any(0, w.board_count - 1);
        w.game_over_board = any(0, 1) ? no_board : any(0, w.board_count - 1);
        // The two draws give each of the three outcomes a third of the rounds: stay, no board, or
        // a board that exists.
        w.respawn_board = any(0, 2) == 0 ? respawn_stay : any(0, 1) ? no_board : any(0, w.board_count - 1);
        w.world_sfx_on = any(0, 1);
        // With the sounds off the slots are zeroed rather than left as loaded. The cast to void
        // gives both branches of the conditional the same type, as the lambda returns nothing.
        for (auto &sfx : w.world_sfx) w.world_sfx_on ? text(sfx, sfx_slot) : void(std::memset(sfx, 0, sfx_slot));
        for (int i = 0; i < appearance_index_total; i++) appearance_set(w, i, any(0, 255));
        std::vector<uint8_t> glyphs(world_charset_bytes);
        for (auto &g : glyphs) g = static_cast<uint8_t>(any(0, 255));
        // These calls change the character set and colours in effect, not w, so they have to come
        // before the save at the end of the round.
        set_game_charset(glyphs.data());
        for (int i = 0; i < 16; i++) set_color_rgb(i, any(0, 63), any(0, 63), any(0, 63));
        for (board *b : w.boards) {
            text(b->name, board_name_size);
            // Thirteen bytes hold at most twelve characters and the terminator.
            text(b->mod_name, 13);
            text(b->input_text, line_text_size);
            text(b->bottom_message, line_text_size);
            int32_t *settings[] = {
                &b->view_x,           &b->view_y,          &b->view_width,        &b->view_height,
                &b->shooting_allowed, &b->bombing_allowed, &b->fire_burns_brown,  &b->fire_burns_space,
                &b->fire_burns_fakes, &b->fire_burns_trees, &b->explosion_leaves, &b->saving_rule,
                &b->forest_turns_to,  &b->bombs_collectable, &b->fire_burns_forever, &b->exits[0],
                &b->exits[1],         &b->exits[2],        &b->exits[3],          &b->restart_when_hurt,
                &b->last_key_pressed, &b->input_length,    &b->player_dirs,       &b->message_timer,
                &b->lazer_wall_start, &b->message_row,     &b->no_move_ns,        &b->no_move_ew,
                &b->no_attack,        &b->mod_volume,      &b->mod_volume_step,   &b->mod_volume_target};
            for (int32_t *f : settings) *f = any(0, 255);
            b->board_time_limit = any(0, 65535);
            b->input_number = any(0, 65535);
            // Unlike the settings above, the column and the four view values below are signed, so
            // negative numbers have to survive printing and reading as well.
            b->message_column = any(-128, 127);
            for (int32_t *f : {&b->view_scroll_x, &b->view_scroll_y, &b->view_lock_x, &b->view_lock_y})
                *f = any(-32768, 32767);
            // A board without an overlay stays without one, and a board with one keeps a nonzero
            // mode. The cell loop below writes to the overlay planes on the strength of this
            // value.
            if (b->overlay_mode) b->overlay_mode = any(1, 255);
            for (size_t i = 0; i < static_cast<size_t>(b->width) * b->height; i++) {
                // Cells that name a record keep both id and parameter, so they still point at the
                // fixture's records. Their colour and what lies under them are randomised like
                // those of the other cells.
                if (b->id_plane[i] < thing_sensor || b->id_plane[i] > thing_scroll) {
                    b->id_plane[i] = static_cast<uint8_t>(plain_id());
                    b->param_plane[i] = static_cast<uint8_t>(any(0, 255));
                }
                b->color_plane[i] = static_cast<uint8_t>(any(0, 255));
                b->under_id_plane[i] = static_cast<uint8_t>(plain_id());
                b->under_color_plane[i] = static_cast<uint8_t>(any(0, 255));
                b->under_param_plane[i] = static_cast<uint8_t>(any(0, 255));
                if (b->overlay_mode) {
                    b->overlay_char_plane[i] = static_cast<uint8_t>(any(0, 255));
                    b->overlay_color_plane[i] = static_cast<uint8_t>(any(0, 255));
                }
            }
            // Records are numbered from 1, as cell parameters name them, so the loop includes
            // robot_count itself and skips slot 0. The same holds for scrolls and sensors below.
            for (int n = 1; n <= b->robot_count; n++) {
                robot &r = *b->robots[n];
                text(r.name, robot_name_size);
                r.glyph = static_cast<uint8_t>(any(0, 255));
                r.loops = any(0, 65535);
                r.pos_x = any(0, 65535); // a position that is not the robot's cell
                r.pos_y = any(0, 65535);
                // The program is resized before it is filled, and a length of 0 is among the
                // cases. Random bytes need not form valid commands, so the printed text must be
                // able to carry a program that is no proper robot code.
                robot_resize_program(r, any(0, 40));
                for (auto &c : r.program) c = static_cast<uint8_t>(any(0, 255));
            }
            for (int n = 1; n <= b->scroll_count; n++) {
                scroll &sc = *b->scrolls[n];
                // Drawn independently of the text, so the count can disagree with the lines really
                // there; it has to come back as stored, not as recounted.
                sc.line_count = any(0, 65535);
                int size = any(0, 40);
                scroll_resize_text(sc, size);
                for (int i = 0; i < size; i++) sc.text[i] = static_cast<uint8_t>(any(0, 255));
            }
            for (int n = 1; n <= b->sensor_count; n++) {
                sensor &se = *b->sensors[n];
                text(se.name, robot_name_size);
                text(se.target_robot, robot_name_size);
                se.glyph = static_cast<uint8_t>(any(0, 255));
            }
        }
        text(w.world_robot.name, robot_name_size);
        w.world_robot.glyph = static_cast<uint8_t>(any(0, 255));
        // Only the global robot gets a random in_use. A board robot saved with 0 would be
        // discarded on loading, and its cell would lose its number.
        w.world_robot.in_use = static_cast<uint8_t>(any(0, 1));
        w.world_robot.loops = any(0, 65535);
        w.world_robot.pos_x = any(0, 65535);
        ASSERT_EQ(world_save(w, (dir.path / "a.vtl").c_str(), 0, 0), 0);
        expect_text_round_trip(dir.path / "a.vtl", dir.path / "b.vtl");
        // The ASSERTs inside the helper end only the helper, so the loop checks for itself and
        // stops at the first bad round instead of repeating the failure up to 40 times.
        if (HasFailure()) break;
    }
}

// One refused source: what labels the case in failure output, text is appended to the header, and
// message is a part of the expected error, not the whole. A line of 0 means that no line number is
// checked.
struct bad_source {
    const char *what;
    const char *text;
    int line;
    const char *message;
};

const char header[] = "world \"W\"\ncharset default\n"; // lines 1 and 2

const bad_source bad_sources[] = {
    {"unknown setting", "start_boards 1\n", 3, "unknown setting 'start_boards'"},
    {"number out of range", "border_color 300\n", 3, "border_color must be 0..255, not 300"},
    {"name too long", "board 0 \"This name is far too long for a board\"\n  size 1 1\nend\n", 3,
     "longer than 24 characters"},
    {"board out of order", "board 1 \"A\"\n  size 1 1\nend\n", 3, "expected board 0"},
    {"no size", "board 0 \"A\"\nend\n", 3, "has no 'size'"},
    {"unknown thing", "board 0 \"A\"\n  size 1 1\n  legend\n    a = Dragonfly 7\n  end\nend\n", 6,
     "unknown thing 'Dragonfly'"},
    {"short map row", "board 0 \"A\"\n  size 3 1\n  legend\n    a = Space 7\n  end\n  map\naa\nend\n", 9,
     "must be 3 characters long"},
    {"key not in legend", "board 0 \"A\"\n  size 2 1\n  legend\n    a = Space 7\n  end\n  map\nab\nend\n", 9,
     "map key 'b' at column 2"},
    {"width the format cannot hold", "board 0 \"A\"\n  size 256 1\nend\n", 3, "multiple of 256"},
    {"bad program byte", "global_robot\n  program ff 0g\nend\n", 4, "a program byte"},
    {"unterminated text", "world \"W\n", 3, "closing quote"},
    {"robot language", "global_robot\n  source\n    end\n    walk 5\n  endsource\nend\n", 6,
     "a1: '5' is not a direction"},
    {"no boards", "", 0, "at least one board"},
    {"version without two minor digits", "version 2.5\nboard 0 \"A\"\n  size 1 1\nend\n", 3,
     "version '2.5' is not a world format version: write it as 2.05 to 2.82"},
    {"version newer than the format", "version 2.83\nboard 0 \"A\"\n  size 1 1\nend\n", 3, "version '2.83'"},
    {"start board beyond the boards", "start_board 1\nboard 0 \"A\"\n  size 1 1\nend\n", 3,
     "start_board 1 names no board (the world has 1)"},
    {"respawn board beyond the boards", "respawn_board 253\nboard 0 \"A\"\n  size 1 1\nend\n", 3,
     "respawn_board 253 names no board"},
    {"last game-over board is the one checked", "game_over_board 0\ngame_over_board 2\nboard 0 \"A\"\n  size 1 1\nend\n",
     4, "game_over_board 2 names no board"},
};

TEST(WorldText, LegendThingsWithoutAColourTakeTheirDefault) {
    // The locked door and its key as docs/things.md writes them, and things
    // without a colour, above and below.
    const char *text = "world \"D\"\ncharset default\nboard 0 \"A\"\n  size 5 1\n  legend\n"
                       "    L = Door 0x0c 8\n    k = Key 0x0c / Floor\n    d = Door default 8\n"
                       "    g = Gem / Carpet 0x44\n    c = Chest default 0x35 / Tiles default 0\n  end\n"
                       "  map\nLkdgc\nend\n";
    world_source src;
    std::string message;
    ASSERT_EQ(parse_world_text(text, "d.txt", ".", src, fixture_text_options(), message), 0) << message;
    const board &b = *src.w.boards[0];
    // The expected content of one cell, in the order in which the planes are compared below.
    struct cell_case {
        int id, color, param, under, under_color;
    };
    // In the order of the map row Lkdgc. A missing parameter becomes 0, and a missing colour or
    // the word default becomes the thing's own colour, above as well as below. With nothing given
    // after a slash, the cell lies over Space in colour 7.
    const cell_case cells[] = {
        {thing_door, 0x0c, 8, thing_space, 7},
        {thing_key, 0x0c, 0, thing_floor, thing_default_color(thing_floor)},
        {thing_door, thing_default_color(thing_door), 8, thing_space, 7},
        {thing_gem, thing_default_color(thing_gem), 0, thing_carpet, 0x44},
        {thing_chest, thing_default_color(thing_chest), 0x35, thing_tiles, thing_default_color(thing_tiles)},
    };
    for (int x = 0; x < 5; x++) {
        SCOPED_TRACE(x);
        EXPECT_EQ(b.id_plane[x], cells[x].id);
        EXPECT_EQ(b.color_plane[x], cells[x].color);
        EXPECT_EQ(b.param_plane[x], cells[x].param);
        EXPECT_EQ(b.under_id_plane[x], cells[x].under);
        EXPECT_EQ(b.under_color_plane[x], cells[x].under_color);
    }
    EXPECT_NE(thing_default_color(thing_door), 7); // else the test could not tell
}

TEST(WorldText, BadSourcesNameFileLineAndFault) {
    for (const bad_source &c : bad_sources) {
        SCOPED_TRACE(c.what);
        // A new source for each case, so nothing read before one fault can influence the next.
        world_source src;
        std::string message;
        EXPECT_EQ(parse_world_text(std::string(header) + c.text, "bad.txt", ".", src, fixture_text_options(),
                                   message),
                  2);
        if (c.line) {
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with file and line.
            EXPECT_EQ(message.rfind("bad.txt:" + std::to_string(c.line) + ": ", 0), 0u) << message;
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// A few kilobytes of text may not ask for more memory than any world
// needs: the cells of all boards together are bounded, and so are the bytes
// of the files a source includes, each refused with a clear message.
TEST(WorldText, SourcesAskingForHugeWorldsAreRefused) {
    std::string many = header;
    // Each board asks for 4095 * 4097 = 16777215 cells, about 4.28 billion for all 255. Neither
    // side is a multiple of 256, so the sizes are not refused for the reason the bad source of
    // width 256 is.
    for (int n = 0; n < 255; n++) many += "board " + std::to_string(n) + " \"B\"\n  size 4095 4097\nend\n";
    world_source src;
    std::string message;
    EXPECT_EQ(parse_world_text(many, "huge.txt", ".", src, fixture_text_options(), message), 2);
    EXPECT_NE(message.find("huge.txt:"), std::string::npos) << message;
    EXPECT_NE(message.find("at most " + std::to_string(max_world_cells) + " cells together"), std::string::npos)
        << message;

    // The budget counts the boards before it: two that fit, a third that
    // does not.
    text_options small = fixture_text_options();
    // The first two boards take 100 + 150 = 250 cells, so they use up the limit exactly and are
    // still accepted. The single cell of the third makes 251.
    small.max_cells = 250;
    std::string three = std::string(header) + "board 0 \"A\"\n  size 10 10\nend\nboard 1 \"B\"\n  size 10 15\nend\n";
    world_source fits;
    EXPECT_EQ(parse_world_text(three, "three.txt", ".", fits, small, message), 0) << message;
    three += "board 2 \"C\"\n  size 1 1\nend\n";
    world_source over;
    EXPECT_EQ(parse_world_text(three, "three.txt", ".", over, small, message), 2);
    EXPECT_EQ(message.rfind("three.txt:10: ", 0), 0u) << message;

    // One included file many times over runs out of the text budget.
    scratch_dir dir;
    // Nine MiB each time: seven inclusions come to 63 MiB and the eighth to 72, past the limit of
    // 64. The file must be charged on every inclusion, not just the first, for this to be refused.
    write_file_bytes(dir.path / "part.txt", std::vector<uint8_t>(9u << 20, '#'));
    std::string includes = header;
    for (int i = 0; i < 8; i++) includes += "include \"part.txt\"\n";
    world_source inc;
    EXPECT_EQ(parse_world_text(includes, "inc.txt", dir.path.c_str(), inc, fixture_text_options(), message), 2);
    EXPECT_NE(message.find("at most 64 MiB together"), std::string::npos) << message;
}

// Cells of robots, signs, scrolls and sensors may name records their board
// does not have: a robot record stored with in_use 0 is discarded on loading
// and leaves its cell naming 0, and a file may simply hold such numbers. Every
// world the loader takes must print and build back to the bytes the loader
// would save; the source reader keeps such cells and warns once per kind.
TEST(WorldText, CellsNamingMissingRecordsSurviveDumpAndBuild) {
    scratch_dir dir;
    build_fixture("full.txt", dir.path / "fixture.vtl");
    {
        world_holder h;
        ASSERT_EQ(world_load(&h.w, (dir.path / "fixture.vtl").c_str(), 0, nullptr, quiet_load()), 0);
        board &b = *h.w.boards[1];
        ASSERT_GE(b.robot_count, 3);
        b.robots[2]->in_use = 0; // written as a discarded record
        // Both helpers return references into the planes, so they serve for checking a cell and
        // for changing it.
        auto at = [&](int x, int y) -> uint8_t & { return b.param_plane[y * b.width + x]; };
        auto id = [&](int x, int y) -> uint8_t & { return b.id_plane[y * b.width + x]; };
        // The coordinates depend on the layout of full.txt. Each id is checked before its
        // parameter is changed, so an edited fixture fails here and not in some puzzling later
        // comparison.
        ASSERT_EQ(id(6, 1), thing_robot);
        at(6, 1) = 250;           // a robot number beyond the table
        ASSERT_EQ(id(2, 2), thing_sign);
        at(2, 2) = 0;             // a sign naming no scroll
        ASSERT_EQ(id(6, 2), thing_sensor);
        at(6, 2) = 9;             // a sensor number beyond the table
        id(1, 3) = thing_robot;   // a second robot cell naming nothing
        at(1, 3) = 0;
        ASSERT_EQ(world_save(h.w, (dir.path / "odd.vtl").c_str(), 0, 0), 0);
    }
    // What the loader makes of that file, saved again: the reference bytes.
    world_holder h;
    ASSERT_EQ(world_load(&h.w, (dir.path / "odd.vtl").c_str(), 0, nullptr, quiet_load()), 0);
    const board &b = *h.w.boards[1];
    // Robot 2 was saved as discarded, and the cell at column 4, row 1 is the one that named it.
    EXPECT_EQ(b.param_plane[1 * b.width + 4], 0) << "the discarded robot's cell names 0";
    uint8_t charset[world_charset_bytes], palette[world_palette_bytes];
    world_fetch_charset(charset);
    world_fetch_palette(palette);
    ASSERT_EQ(world_save(h.w, (dir.path / "loaded.vtl").c_str(), 0, 0), 0);
    std::string text;
    print_world_text(h.w, charset, palette, fixture_text_options(), text);
    world_source again;
    std::string message;
    ASSERT_EQ(parse_world_text(text, "dump.txt", ".", again, fixture_text_options(), message), 0) << message;
    // An ASSERT, because the lines below index the first three warnings.
    ASSERT_EQ(again.warnings.size(), 3u);
    // Three robot cells name nothing: the discarded one at (4, 1), 250 at (6, 1) and 0 at (1, 3).
    // The first in reading order is quoted with its number 0 and the other two are only counted.
    EXPECT_NE(again.warnings[0].find("names robot 0, which this board does not define (and 2 more robot "
                                     "cells like it); kept as it is"),
              std::string::npos)
        << again.warnings[0];
    EXPECT_NE(again.warnings[1].find("names scroll 0"), std::string::npos) << again.warnings[1];
    EXPECT_NE(again.warnings[2].find("names sensor 9"), std::string::npos) << again.warnings[2];
    EXPECT_EQ(again.warnings[0].rfind("dump.txt:", 0), 0u);
    world_install_charset(again.charset);
    world_install_palette(again.palette);
    ASSERT_EQ(world_save(again.w, (dir.path / "built.vtl").c_str(), 0, 0), 0);
    // The comparison is with loaded.vtl and not odd.vtl, since odd.vtl still has the discarded
    // robot as it was written, before the loader dropped it.
    EXPECT_EQ(read_file_bytes(dir.path / "loaded.vtl"), read_file_bytes(dir.path / "built.vtl"));
}

TEST(WorldText, SourceDirectoryWithIncludesAndCharsetFile) {
    scratch_dir dir;
    fs::create_directories(dir.path / "src" / "boards");
    std::vector<uint8_t> glyphs(world_charset_bytes);
    for (size_t i = 0; i < glyphs.size(); i++) glyphs[i] = static_cast<uint8_t>(i);
    write_file_bytes(dir.path / "src" / "font.chr", glyphs);
    {
        // The streams live in a block of their own so that both files are flushed and closed
        // before the parser opens them.
        std::ofstream main(dir.path / "src" / "world.txt");
        main << "world \"Dir\"\ncharset file \"font.chr\"\ninclude \"boards/one.txt\"\n";
        std::ofstream one(dir.path / "src" / "boards" / "one.txt");
        one << "board 0 \"One\"\n  size 2 1\n  legend\n    a = Gem 10\n  end\n  map\naa\nend\n";
    }
    world_source src;
    std::string message;
    ASSERT_EQ(parse_world_source((dir.path / "src").c_str(), src, fixture_text_options(), message), 0) << message;
    EXPECT_EQ(src.w.board_count, 1);
    // The second cell of the row aa, which shows that the map of the included board was read.
    EXPECT_EQ(src.w.boards[0]->id_plane[1], thing_gem);
    EXPECT_EQ(std::memcmp(src.charset, glyphs.data(), glyphs.size()), 0);

    // A fault in an included file names that file.
    {
        // Opening the stream again empties the old file, so one.txt now holds only the faulty
        // board, with the unknown setting on its third line.
        std::ofstream one(dir.path / "src" / "boards" / "one.txt");
        one << "board 0 \"One\"\n  size 2 1\n  speed 3\nend\n";
    }
    world_source bad;
    EXPECT_EQ(parse_world_source((dir.path / "src").c_str(), bad, fixture_text_options(), message), 2);
    EXPECT_NE(message.find("one.txt:3: unknown board setting 'speed'"), std::string::npos) << message;
}

// A source split over many files: any number of includes, each file's names
// taken beside that file, and a character set file that never ends refused.
TEST(WorldText, IncludesAreManyAndNestedBesideTheirOwnFile) {
    scratch_dir dir;
    fs::create_directories(dir.path / "src" / "boards");
    std::vector<uint8_t> glyphs(world_charset_bytes, 0x3C);
    // The font lies beside all.txt and not beside world.txt. The bare names in all.txt, for the
    // font and for the board files, are found only if they are looked up from the including file's
    // own directory.
    write_file_bytes(dir.path / "src" / "boards" / "font.chr", glyphs);
    {
        std::ofstream main(dir.path / "src" / "world.txt");
        main << "world \"Many\"\ninclude \"boards/all.txt\"\n";
        std::ofstream all(dir.path / "src" / "boards" / "all.txt");
        all << "charset file \"font.chr\"\n";
        // Twenty files are included side by side, but the depth stays at three: world.txt, all.txt
        // and one board file. This must not count against the nesting limit tested below.
        for (int i = 0; i < 20; i++) {
            all << "include \"b" << i << ".txt\"\n";
            std::ofstream one(dir.path / "src" / "boards" / ("b" + std::to_string(i) + ".txt"));
            one << "board " << i << " \"B" << i << "\"\n  size 1 1\nend\n";
        }
    }
    world_source src;
    std::string message;
    ASSERT_EQ(parse_world_source((dir.path / "src").c_str(), src, fixture_text_options(), message), 0) << message;
    EXPECT_EQ(src.w.board_count, 20);
    EXPECT_STREQ(src.w.boards[19]->name, "B19");
    EXPECT_EQ(src.charset[100], 0x3C);

    // A file that includes itself is stopped by the nesting limit.
    {
        std::ofstream loop(dir.path / "src" / "world.txt");
        loop << "world \"Loop\"\ninclude \"world.txt\"\n";
    }
    world_source looped;
    EXPECT_EQ(parse_world_source((dir.path / "src").c_str(), looped, fixture_text_options(), message), 2);
    EXPECT_NE(message.find("include each other too deeply"), std::string::npos) << message;

    world_source endless;
    // The device delivers zeros without end, so the reader cannot wait for the end of the file and
    // has to stop by itself. The message must name the 3584 bytes of a full set and the line of
    // the charset setting.
    EXPECT_EQ(parse_world_text("world \"Z\"\ncharset file \"/dev/zero\"\nboard 0 \"A\"\n  size 1 1\nend\n",
                               "z.txt", ".", endless, fixture_text_options(), message),
              2);
    EXPECT_NE(message.find("z.txt:2: "), std::string::npos) << message;
    EXPECT_NE(message.find("3584"), std::string::npos) << message;
}

} // namespace

namespace {

// A world at the limits of the format: 255 boards, one of them wider than a
// byte with 255 robots, scrolls and sensors and a program of 65535 bytes.
TEST(WorldText, LimitsSurviveSaveLoadPrintAndRead) {
    scratch_dir dir;
    world_source src;
    std::string message;
    std::string text = "world \"Limits\"\ncharset default\n";
    for (int i = 0; i < max_boards; i++) text += "board " + std::to_string(i) + " \"B\"\n  size 1 1\nend\n";
    ASSERT_EQ(parse_world_text(text, "limits.txt", ".", src, fixture_text_options(), message), 0) << message;
    ASSERT_EQ(src.w.board_count, 255);

    board &b = *src.w.boards[7];
    // A width of 300 does not fit in one byte. The three rows hold one kind of record each: robots
    // from cell 0, signs from 300 and sensors from 600, with 255 cells used in each row.
    b.width = 300;
    b.height = 3;
    b.overlay_mode = 0;
    // The parser made planes for a single cell, so they must be allocated for 900 before the loop
    // writes to them.
    board_allocate_planes(b, 300, 3);
    // Slot 0 stays empty in all three tables, so that record n stands at index n, the number its
    // cell carries.
    b.robots.assign(1, nullptr);
    b.scrolls.assign(1, nullptr);
    b.sensors.assign(1, nullptr);
    for (int n = 1; n <= max_board_objects; n++) {
        robot *r = robot_new();
        r->in_use = 1;
        std::snprintf(r->name, sizeof r->name, "r%d", n);
        r->pos_x = n - 1;
        b.robots.push_back(r);
        // Both lists hold the same record, by number in one and by name in the other.
        b.robots_by_name.push_back(r);
        b.id_plane[n - 1] = thing_robot;
        b.param_plane[n - 1] = static_cast<uint8_t>(n);
        scroll *s = scroll_new();
        scroll_resize_text(*s, 3);
        // The literal has two characters and its terminator, which together fill the three bytes
        // just allocated.
        std::memcpy(s->text.data(), "\x01\n", 3);
        s->line_count = 1;
        s->in_use = 1;
        b.scrolls.push_back(s);
        b.id_plane[300 + n - 1] = thing_sign;
        b.param_plane[300 + n - 1] = static_cast<uint8_t>(n);
        sensor *e = sensor_new();
        e->in_use = 1;
        b.sensors.push_back(e);
        b.id_plane[600 + n - 1] = thing_sensor;
        b.param_plane[600 + n - 1] = static_cast<uint8_t>(n);
    }
    // Appending to the vectors does not change these counts, so they are set by hand and must
    // agree with the number of records added above.
    b.robot_count = b.robot_capacity = b.scroll_count = b.scroll_capacity = 255;
    b.sensor_count = b.sensor_capacity = 255;
    // The records were added by number, which is not name order: r10 sorts before r2.
    sort_robots_by_name(b);
    robot_resize_program(*b.robots[255], max_program_size);
    // The low byte of i * 13 runs through all 256 values before it repeats, so a shifted or
    // shortened program shows. Byte 1000, checked below, is 13000 mod 256 = 200.
    for (int i = 0; i < max_program_size; i++) b.robots[255]->program[i] = static_cast<uint8_t>(i * 13);

    world_install_charset(src.charset);
    world_install_palette(src.palette);
    ASSERT_EQ(world_save(src.w, (dir.path / "a.vtl").c_str(), 0, 0), 0);
    world_holder h;
    ASSERT_EQ(load_in_effect(h.w, (dir.path / "a.vtl").c_str(), 0, nullptr, quiet_load()), 0);
    const board &back = *h.w.boards[7];
    // The loaded world is checked before the text form comes into play, so a failure here points
    // to saving or loading and not to printing or parsing.
    EXPECT_EQ(h.w.board_count, 255);
    EXPECT_EQ(back.width, 300);
    EXPECT_EQ(back.robot_count, 255);
    EXPECT_EQ(back.sensor_count, 255);
    EXPECT_EQ(back.robots[255]->program_size, max_program_size);
    EXPECT_EQ(back.robots[255]->program[1000], static_cast<uint8_t>(1000 * 13));
    expect_text_round_trip(dir.path / "a.vtl", dir.path / "b.vtl");
}

} // namespace
