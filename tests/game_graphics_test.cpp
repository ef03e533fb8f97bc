// Headless runs of the player on a fixture world whose robots edit a glyph,
// set a colour, write on the overlay, change the intensity and fade: what
// the screenshot, the device frame and the screen dump show afterwards.
#include <gtest/gtest.h>

#include "display_png_reader.h"
#include "player_run.h"

using namespace vtl_test;

namespace {

// Board 1, 8 x 3, shown at the screen's corner: a CustomBlock of glyph 200
// in white on black at (2, 1) and one in colour 4 on 4 at (3, 1). The
// board's robot edits glyph 200, makes colour 4 orange and writes "HI" on
// the overlay; the global robot changes intensities on keys a, b and c.
const char *world_text =
    "world \"g\"\nstart_board 1\n"
    "global_robot\n name \"g\"\n source\n  end\n"
    "  : keya\n  color intensity is 50 percent\n  end\n"
    "  : keyb\n  color fade out\n  end\n"
    "  : keyc\n  color fade in\n  end\n endsource\nend\n"
    "board 0 \"title\"\n size 3 1\n legend\n  . = Floor 7\n end\n map\n...\nend\n"
    "board 1 \"room\"\n size 8 3\n view 0 0 8 3\n legend\n  . = Space 0x07\n"
    "  @ = Player 0x1b 0 / Floor 7\n  c = CustomBlock 0x0f 200\n  o = CustomBlock 0x44 200\n"
    "  R = Robot 0x07 1\n end\n map\n@......R\n..co....\n........\n"
    " robot 1\n  name \"painter\"\n  source\n"
    "   char edit 200 to 255 129 66 36 24 24 36 66 129 0 85 170 15 240\n"
    "   set color 4 to 63 32 0\n"
    "   overlay is on\n"
    "   write overlay c0e \"HI\" at 1 2\n"
    "   end\n  endsource\n end\nend\n";

const uint8_t glyph_rows[14] = {255, 129, 66, 36, 24, 24, 36, 66, 129, 0, 85, 170, 15, 240};

struct rgb {
    int r, g, b;
    bool operator==(const rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream &operator<<(std::ostream &o, const rgb &c) { return o << c.r << "," << c.g << "," << c.b; }

rgb device_pixel(const vtl::test::png_contents &png, int x, int y) {
    const uint8_t *p = &png.pixels[y * png.row_bytes + x * 3];
    return {p[0], p[1], p[2]};
}

TEST(GraphicsRun, EditedGlyphsColoursIntensitiesFadesAndTheOverlayReachTheScreen) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world("g", world_text));
    ASSERT_NO_FATAL_FAILURE(run.play("g", "wait 5\ntap p\nwait 5\nscreenshot shot.png\nframebuffer full.png\n"
                                          "screen screen.txt\ntap a\nwait 3\nframebuffer half.png\n"
                                          "tap b\nwait 3\nframebuffer dark.png\ntap c\nwait 3\n"
                                          "framebuffer back.png\nquit\n"));
    ASSERT_EQ(run.status, 0) << run.errors();

    // The edited glyph, pixel by pixel, at cell (2, 1): foreground 15 where
    // a bit is set, background 0 elsewhere.
    vtl::test::png_contents shot = vtl::test::read_png((run.dir.path / "shot.png").string());
    ASSERT_TRUE(shot.ok);
    ASSERT_EQ(shot.width, 640u);
    int wrong = 0;
    for (int row = 0; row < 14; row++)
        for (int bit = 0; bit < 8; bit++) {
            int want = (glyph_rows[row] & (0x80 >> bit)) ? 15 : 0;
            int got = shot.pixels[(14 + row) * shot.row_bytes + 2 * 8 + bit];
            wrong += got != want;
        }
    EXPECT_EQ(wrong, 0);
    // The colour the robot set is in the screenshot's palette.
    ASSERT_GE(shot.palette.size(), 16u);
    EXPECT_EQ(shot.palette[4].red, 255);
    EXPECT_EQ(shot.palette[4].green, 129);
    EXPECT_EQ(shot.palette[4].blue, 0);

    // In the device frame: full, half intensity, faded out, faded back in.
    struct frame {
        const char *file;
        rgb orange;
    } frames[] = {{"full.png", {255, 129, 0}}, {"half.png", {127, 64, 0}},
                  {"dark.png", {0, 0, 0}},     {"back.png", {127, 64, 0}}};
    for (const frame &f : frames) {
        vtl::test::png_contents png = vtl::test::read_png((run.dir.path / f.file).string());
        ASSERT_TRUE(png.ok) << f.file;
        ASSERT_EQ(png.width, 640u) << f.file;
        EXPECT_EQ(device_pixel(png, 3 * 8 + 4, 14 + 7), f.orange) << f.file;
    }

    // The overlay's text over the board, on the board's background.
    screen_dump screen = run.screen("screen.txt");
    ASSERT_TRUE(screen.ok());
    EXPECT_EQ(screen.at(1, 2), U'H');
    EXPECT_EQ(screen.at(2, 2), U'I');
    EXPECT_EQ(screen.colors[2][1], 0x0e);
    EXPECT_EQ(screen.colors[1][3], 0x44); // the board shows where the overlay holds spaces
}

} // namespace
