// Robot commands for characters, palette and the overlay, run by the global
// robot of small fixture worlds: glyph edits, scrolls, flips and copies,
// character sets and palettes from files, colours read back through the
// built-in counters, intensities and fades, and writing into the overlay.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "counters/counters.h"
#include "display/charset.h"
#include "display/palette.h"
#include "display_support.h"
#include "robot_board_support.h"
#include "robots/interpreter.h"

namespace {

using vtl_test::board_world;
using vtl_test::make_board_world;

// The global robot runs the program; the board is 80 x 3 with the player.
std::unique_ptr<board_world> graphics_world(const std::string &program, int overlay_mode = 0) {
    std::string row(80, '.');
    return make_board_world("global_robot\n name \"g\"\n source\n" + program +
                            "\n end\n endsource\nend\nboard 0 \"b\"\n size 80 3\n overlay_mode " +
                            std::to_string(overlay_mode) + "\n legend\n  . = Space 0x07\n  @ = Player 0x1b\n"
                            " end\n map\n" + row + "\n@" + row.substr(1) + "\n" + row + "\nend\n");
}

void run_global(board_world &bw) {
    for (int i = 0; i < 4; i++) vtl::robot_turn(bw.w, 0, -1, -1);
}

std::vector<int> glyph(int n) {
    uint8_t rows[14];
    vtl::get_glyph(n, rows);
    return std::vector<int>(rows, rows + 14);
}

const char *edit_65 = "char edit 65 to 129 2 3 4 5 6 7 8 9 10 11 12 13 14\n";

struct GraphicsCommands : vtl::test::display_fixture {};

TEST_F(GraphicsCommands, GlyphEditsScrollsFlipsAndCopies) {
    struct row {
        const char *commands;
        std::vector<int> rows; // of glyph 66 after the commands
    } rows[] = {
        {"copy char 65 to 66", {129, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        // Rows rotate: the top row comes round to the bottom, and back.
        {"scroll char 65 north\ncopy char 65 to 66", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 129}},
        {"scroll char 65 south\ncopy char 65 to 66", {14, 129, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        // Bits rotate within each row: 0x81 → 0xC0 → 0x60 going east.
        {"scroll char 65 east\ncopy char 65 to 66", {0xC0, 1, 0x81, 2, 0x82, 3, 0x83, 4, 0x84, 5, 0x85, 6, 0x86, 7}},
        {"scroll char 65 east\nscroll char 65 east\ncopy char 65 to 66",
         {0x60, 0x80, 0xC0, 1, 0x41, 0x81, 0xC1, 2, 0x42, 0x82, 0xC2, 3, 0x43, 0x83}},
        {"scroll char 65 west\ncopy char 65 to 66", {3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28}},
        // flip north swaps rows 0 and 13, 1 and 12, ... 6 and 7.
        {"flip char 65 north\ncopy char 65 to 66", {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 129}},
        {"flip char 65 south\ncopy char 65 to 66", {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 129}},
        {"flip char 65 east\ncopy char 65 to 66",
         {0x81, 0x40, 0xC0, 0x20, 0xA0, 0x60, 0xE0, 0x10, 0x90, 0x50, 0xD0, 0x30, 0xB0, 0x70}},
        {"flip char 65 west\nflip char 65 east\ncopy char 65 to 66", {129, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        // A direction that is none of the four leaves the glyph alone.
        {"scroll char 65 idle\nflip char 65 idle\ncopy char 65 to 66", {129, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    };
    for (const row &r : rows) {
        std::vector<uint8_t> zero(14, 0);
        vtl::set_glyph(66, zero.data());
        auto bw = graphics_world(std::string(edit_65) + r.commands);
        run_global(*bw);
        EXPECT_EQ(glyph(66), r.rows) << r.commands;
    }
}

TEST_F(GraphicsCommands, CharacterSetsWholeAndFromAGlyphOnInBothForms) {
    // Two glyphs of rows 1..14 and 101..114.
    std::vector<uint8_t> two(28);
    for (int i = 0; i < 28; i++) two[i] = static_cast<uint8_t>(i < 14 ? i + 1 : i + 87);
    file("myfont.chr", two);
    std::vector<uint8_t> whole(vtl::charset_bytes, 0x5A);
    file("whole.chr", whole);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    struct row {
        const char *command;
        int glyph, row0; // a glyph and its first row afterwards
    } rows[] = {
        {"load char set \"+41myfont.chr\"", 0x41, 1},
        {"load char set \"+41myfont.chr\"", 0x42, 101},
        {"load char set \"@065MYFONT.CHR\"", 65, 1}, // the name is found without regard to case
        {"load char set \"@066myfont.chr\"", 67, 101},
        {"load char set \"+FFmyfont.chr\"", 255, 1}, // the set ends at 255: one glyph read
        {"load char set \"whole.chr\"", 0, 0x5A},
        {"load char set \"whole.chr\"", 255, 0x5A},
        {"load char set \"missing.chr\"", 65, 0}, // a name that is not found changes nothing
    };
    for (const row &r : rows) {
        std::vector<uint8_t> blank(vtl::charset_bytes, 0);
        vtl::set_game_charset(blank.data());
        auto bw = graphics_world(r.command);
        run_global(*bw);
        EXPECT_EQ(vtl::get_glyph_row(r.glyph, 0), r.row0) << r.command << " glyph " << r.glyph;
        // A part set leaves the glyphs before its first one alone.
        char form = std::strchr(r.command, '"')[1];
        bool part = form == '+' || form == '@';
        EXPECT_EQ(vtl::get_glyph_row(0, 0), part || r.row0 == 0 ? 0 : 0x5A) << r.command;
    }
    EXPECT_EQ(chdir(cwd), 0);
}

TEST_F(GraphicsCommands, ColoursAreReadBackThroughTheCountersAndPalettesLoadFromFiles) {
    std::vector<uint8_t> pal(60);
    for (int i = 0; i < 60; i++) pal[i] = static_cast<uint8_t>(i);
    file("twenty.pal", pal);
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    auto bw = graphics_world("set color 3 to 63 0 32\n"
                             "set \"current_color\" 3\nset \"r\" \"red_value\"\nset \"g\" \"green_value\"\n"
                             "set \"b\" \"blue_value\"\n");
    run_global(*bw);
    vtl::world &w = bw->w;
    EXPECT_EQ(vtl::counter_get(w, "r", 0), 63);
    EXPECT_EQ(vtl::counter_get(w, "g", 0), 0);
    EXPECT_EQ(vtl::counter_get(w, "b", 0), 32);
    EXPECT_EQ(vtl::graphics_state.base_palette[3].b, 129);
    EXPECT_TRUE(vtl::palette_dirty);

    // The colour number is taken AND 255, the components limited to 0..63.
    auto limits = graphics_world("set color 260 to 99 -4 10\n");
    run_global(*limits);
    int r, g, b;
    vtl::get_color_rgb(4, r, g, b);
    EXPECT_EQ(r, 63);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 10);
    EXPECT_EQ(vtl::graphics_state.base_palette[3].b, 129);

    // A 60-byte palette in mode 0 sets colours 0..15 only.
    auto file_palette = graphics_world("load palette \"TWENTY.PAL\"\nset \"current_color\" 15\n"
                                       "set \"b15\" \"blue_value\"\nload palette \"none.pal\"\n");
    run_global(*file_palette);
    EXPECT_EQ(vtl::counter_get(file_palette->w, "b15", 0), 47);
    EXPECT_EQ(vtl::graphics_state.base_palette[0].b, 2 * 255 / 63);
    EXPECT_EQ(vtl::graphics_state.base_palette[16].b, 0); // the protected colours stay
    EXPECT_EQ(chdir(cwd), 0);
}

TEST_F(GraphicsCommands, IntensitiesAndFades) {
    vtl::set_color_rgb(1, 63, 63, 63);
    vtl::set_color_rgb(2, 63, 63, 63);
    auto bw = graphics_world("color intensity is 50 percent\ncolor intensity 258 is 200 percent\n"
                             "color intensity 3 is -20 percent\n");
    run_global(*bw);
    EXPECT_EQ(vtl::graphics_state.shown_palette[1].r, 127);
    EXPECT_EQ(vtl::graphics_state.shown_palette[2].g, 255); // 258 is colour 2; brighter stops at 255
    EXPECT_EQ(vtl::get_intensity(3), 0);
    EXPECT_EQ(vtl::get_intensity(7), 50);

    int before[16];
    for (int i = 0; i < 16; i++) before[i] = vtl::get_intensity(i);
    auto out = graphics_world("color fade out\n");
    run_global(*out);
    EXPECT_TRUE(vtl::is_faded());
    for (int i = 0; i < 16; i++) EXPECT_EQ(vtl::graphics_state.shown_palette[i].r, 0) << i;
    // While faded a colour's intensity is only kept: nothing shows it until
    // the fade in, which brings every colour back and none higher.
    auto kept = graphics_world("color intensity 6 is 40 percent\n");
    run_global(*kept);
    EXPECT_EQ(vtl::graphics_state.shown_palette[6].r, 0);
    auto in = graphics_world("color fade in\n");
    run_global(*in);
    EXPECT_FALSE(vtl::is_faded());
    for (int i = 0; i < 16; i++) EXPECT_EQ(vtl::get_intensity(i), i == 6 ? 40 : before[i]) << i;
    EXPECT_EQ(vtl::graphics_state.shown_palette[1].r, 127);
}

TEST_F(GraphicsCommands, TheOverlaySwitchesOnAndTakesCharactersAndColours) {
    struct row {
        const char *command;
        int mode;
    } modes[] = {{"overlay is on", 1}, {"overlay is static", 2}, {"overlay is transparent", 3}};
    for (const row &m : modes) {
        auto bw = graphics_world(m.command);
        run_global(*bw);
        EXPECT_EQ(bw->b().overlay_mode, m.mode);
        ASSERT_EQ(bw->b().overlay_char_plane.size(), 240u);
        EXPECT_EQ(bw->b().overlay_char_plane[100], 32);
        EXPECT_EQ(bw->b().overlay_color_plane[100], 7);
    }

    // Writing into a board without an overlay switches it on, transparent.
    auto bw = graphics_world("write overlay c1f \"HELLO\" at 77 0\nwrite overlay c2e \"ab\" at 0 2\n"
                             "put c0f 'A' overlay to 5 1\nput c?4 'B' overlay to 6 1\n"
                             "change overlay c?e 'a' to c?9 'z'\nchange overlay c1? to c4?\n");
    run_global(*bw);
    vtl::board &b = bw->b();
    ASSERT_EQ(b.overlay_mode, 3);
    std::string top(b.overlay_char_plane.begin() + 75, b.overlay_char_plane.begin() + 80);
    EXPECT_EQ(top, "  HEL"); // cut at the end of the row, not wrapped
    EXPECT_EQ(b.overlay_char_plane[80], 32);
    EXPECT_EQ(b.overlay_color_plane[77], 0x4f); // then "change overlay c1? to c4?"
    EXPECT_EQ(b.overlay_char_plane[160], 'z');
    EXPECT_EQ(b.overlay_color_plane[160], 0x29);
    EXPECT_EQ(b.overlay_char_plane[161], 'b');
    EXPECT_EQ(b.overlay_color_plane[161], 0x2e);
    EXPECT_EQ(b.overlay_char_plane[80 + 5], 'A');
    EXPECT_EQ(b.overlay_color_plane[80 + 5], 0x0f);
    EXPECT_EQ(b.overlay_char_plane[80 + 6], 'B');
    EXPECT_EQ(b.overlay_color_plane[80 + 6], 0x04); // colour 7's background kept, foreground 4
    EXPECT_EQ(b.overlay_char_plane[79], 'L');
    EXPECT_EQ(b.overlay_char_plane[0], 32);
    // A position outside the board is clamped into it: (79, 0).
    auto clamp = graphics_world("put c0f 'C' overlay to 200 -3\n");
    run_global(*clamp);
    EXPECT_EQ(clamp->b().overlay_char_plane[79], 'C');
}

} // namespace
