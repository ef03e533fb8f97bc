// Screenshots (palette PNG of the logical frame) and the screen text dump.
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

#include "display/charset.h"
#include "display/dumps.h"
#include "display/screen_mode.h"
#include "display/text_screen.h"
#include "display_png_reader.h"
#include "display_support.h"

namespace vtl::test {
namespace {

// Checks the two kinds of screen dump by drawing known cells into the shared graphics_state,
// writing a file and reading it back. Screenshots are compared as palette indices and palette
// entries, which tells a wrong pixel from a wrong colour. Screen mode, palette and fade state have
// to be set before the dump is written, because it shows the state of that moment. The text dump
// is checked line by line.
auto &gs = graphics_state;

class dumps_test : public display_fixture {
protected:
    void SetUp() override {
        display_fixture::SetUp();
        // Row 0 sets the left half, row 1 every second pixel, and 0x1B holds the bit pairs 00, 01,
        // 10 and 11 for the enhanced mode. Both sets get the same shape, so the colours alone tell
        // them apart.
        uint8_t rows[14] = {0xF0, 0xAA, 0x1B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
        std::memcpy(gs.glyph_table[65], rows, 14);
        std::memcpy(gs.glyph_table[256 + 65], rows, 14);
        for (auto &c : gs.cells) c = {0, 0, 0};
    }
    uint8_t at(const png_contents &png, int x, int y) { return png.pixels[y * png.row_bytes + x]; }
};

TEST_F(dumps_test, ModeZeroScreenshotHas32EntriesAndProtectedIndices) {
    gs.cells[0] = {65, 1, 14};
    draw_text_ui("A", 1, 0, 0x4F, false); // protected glyph and colours 20 / 31
    set_color_rgb(1, 10, 20, 30);
    std::string out = path("shot.png");
    ASSERT_EQ(write_screenshot(out.c_str()), 0);
    png_contents png = read_png(out);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 350u);
    EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
    ASSERT_EQ(png.palette.size(), 32u);
    // Channels are set in the range 0 to 63 and scaled to 0 to 255, so 10 becomes 40.
    EXPECT_EQ(png.palette[1].red, 10 * 255 / 63);
    EXPECT_EQ(png.palette[20].red, 0xAA);
    EXPECT_EQ(png.palette[31].blue, 0xFF);
    const int row0[8] = {14, 14, 14, 14, 1, 1, 1, 1}, row1[8] = {14, 1, 14, 1, 14, 1, 14, 1};
    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(at(png, x, 0), row0[x]);
        EXPECT_EQ(at(png, x, 1), row1[x]);
        EXPECT_EQ(at(png, 8 + x, 0), row0[x] == 14 ? 31 : 20);
    }
    // Cleared cells have colour 0 for both foreground and background, so the shape of glyph 0
    // doesn't matter.
    for (int x = 16; x < 640; x++) ASSERT_EQ(at(png, x, 0), 0);
}

TEST_F(dumps_test, EnhancedModeScreenshotUsesPairsOf256Entries) {
    select_screen_mode(1);
    gs.cells[0] = {65, 3, 10};
    std::string out = path("shot.png");
    ASSERT_EQ(write_screenshot(out.c_str()), 0);
    png_contents png = read_png(out);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.palette.size(), 256u);
    // Row 0x1B: values 0, 1, 2, 3, each two pixels wide.
    const int row[8] = {0x33, 0x33, 0x3A, 0x3A, 0xA3, 0xA3, 0xAA, 0xAA};
    // A bit pair picks the left colour for the high four bits of the index and the right one for
    // the low four: 01 is background 3, then foreground 10, giving 0x3A.
    for (int x = 0; x < 8; x++) EXPECT_EQ(at(png, x, 2), row[x]);
    // Entry 0x3A mixes two thirds of colour 10 with a third of colour 3.
    EXPECT_EQ(png.palette[0x3A].red, (2 * 0x55 + 0x00) / 3);
    EXPECT_EQ(png.palette[0x3A].green, (2 * 0xFF + 0xAA) / 3);
}

TEST_F(dumps_test, FadedScreenshotIsBlack) {
    gs.cells[0] = {65, 1, 15};
    fade_out_instant();
    std::string out = path("shot.png");
    ASSERT_EQ(write_screenshot(out.c_str()), 0);
    png_contents png = read_png(out);
    ASSERT_TRUE(png.ok);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(png.palette[i].red, 0);
        EXPECT_EQ(png.palette[i].green, 0);
        EXPECT_EQ(png.palette[i].blue, 0);
    }
    EXPECT_EQ(png.palette[31].red, 0xFF); // the protected colours do not fade
}

TEST_F(dumps_test, ScreenshotNumbersAndUnwritablePaths) {
    // This holds "screen9999.png" and its terminator exactly; a fifth digit costs the last letter
    // of the extension.
    char name[15];
    screenshot_name(0, name);
    EXPECT_STREQ(name, "screen0.png");
    screenshot_name(9999, name);
    EXPECT_STREQ(name, "screen9999.png");
    screenshot_name(10000, name);
    EXPECT_STREQ(name, "screen10000.pn");

    char cwd[PATH_MAX];
    ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    file("screen0.png", {1});
    file("screen1.png", {1});
    // Numbers 0 and 1 are taken, so the next free name is screen2.png. No path can be passed,
    // which is why the test moved into its own directory.
    take_screenshot();
    // The result is kept and checked after the old directory is restored, so that later tests
    // don't run in the wrong place.
    bool written = read_png("screen2.png").ok;
    EXPECT_EQ(::chdir(cwd), 0);
    EXPECT_TRUE(written);
    EXPECT_EQ(write_screenshot(path("no/such/dir/x.png").c_str()), -1);
    EXPECT_EQ(write_screen_text(path("no/such/dir/x.txt").c_str()), -1);
}

TEST_F(dumps_test, ScreenTextIsUtf8ThenColourBytes) {
    draw_text("Hi\x01\xDB\xC4", 0, 0, 0x1F, false, 0, 0);
    draw_text_ui("ok", 78, 24, 0x4E, false);
    std::string out = path("screen.txt");
    ASSERT_EQ(write_screen_text(out.c_str()), 0);
    std::ifstream in(out, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // There are 25 lines of characters followed by 25 lines of colours.
    ASSERT_EQ(lines.size(), 50u);
    // Two letters of one byte and three symbols of three UTF-8 bytes make 11 bytes for five cells,
    // which leaves 75 cells on the line.
    EXPECT_EQ(lines[0].substr(0, 11), "Hi\u263A\u2588\u2500");
    EXPECT_EQ(lines[0].substr(11), std::string(75, ' ')); // glyph 0 shows as a space
    EXPECT_EQ(lines[24], std::string(78, ' ') + "ok");
    // Each of the 80 cells takes two hex digits, so column 78 starts at digit 156.
    EXPECT_EQ(lines[25].size(), 160u);
    EXPECT_EQ(lines[25].substr(0, 12), "1f1f1f1f1f00");
    EXPECT_EQ(lines[49].substr(156), "4e4e"); // UI colours as their colour byte
}

} // namespace
} // namespace vtl::test
