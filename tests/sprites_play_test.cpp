// Sprites in headless runs of the player: a robot of the fixture world
// tests/fixtures/sprites builds them from the board and the virtual layer
// and tests their collisions; the screen, the screenshot and the counters
// and board dumps show the result, before and after the view scrolls.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "display_png_reader.h"
#include "player_run.h"

using namespace vtl_test;

namespace {

constexpr char32_t floor_glyph = U'\u2591'; // ░, the floor's character
constexpr char32_t frame_side = U'\u2551';  // ║

std::map<std::string, std::string> read_counters(const fs::path &file) {
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        size_t eq = line.find(" = ");
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 3);
    }
    return out;
}

// The palette indices of one cell's 8 x 14 pixels in a mode-0 screenshot.
std::set<int> cell_pixels(const vtl::test::png_contents &png, int x, int y) {
    std::set<int> out;
    for (int row = 0; row < 14; row++)
        for (int col = 0; col < 8; col++)
            out.insert(png.pixels[static_cast<size_t>(y * 14 + row) * png.row_bytes + x * 8 + col]);
    return out;
}

// One run serves every test below.
struct SpritesInPlay : ::testing::Test {
    static inline player_run *run = nullptr;
    static inline screen_dump before, after;
    static inline std::map<std::string, std::string> counters;

    static void SetUpTestSuite() {
        run = new player_run;
        run->fixture("sprites", "sprites");
        run->play("sprites", "wait 3\ntap p\nwait 8\nscreen s1.txt\nscreenshot s1.png\n"
                             "counters counters.txt\nboard board.txt\n"
                             "tap right\nwait 1\ntap right\nwait 1\ntap right\nwait 1\n"
                             "screen s2.txt\nquit\n");
        before = run->screen("s1.txt");
        after = run->screen("s2.txt");
        counters = read_counters(run->dir.path / "counters.txt");
    }
    static void TearDownTestSuite() {
        delete run;
        run = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(run->status, 0) << run->errors();
        ASSERT_TRUE(before.ok() && after.ok());
    }

    static std::u32string row(const screen_dump &d, int x, int y, int n) {
        return d.rows[y].substr(x, n);
    }
};

// Board column x shows at screen column x - 5 before the walk, x - 8 after.
TEST_F(SpritesInPlay, ImagesFromTheBoardAndTheVirtualLayerInTheirColours) {
    // "+-+" over "|_|" in yellow on the floor's blue; its space shows the floor.
    EXPECT_EQ(row(before, 7, 5, 3), U"+-+");
    EXPECT_EQ(row(before, 7, 6, 3), std::u32string(U"|") + floor_glyph + U"|");
    EXPECT_EQ(before.colors[5][7], 0x1e);
    EXPECT_EQ(before.colors[6][8], 0x17);
    // From the virtual layer, each cell in the colour written there.
    EXPECT_EQ(row(before, 15, 5, 4), U"VLAY");
    const int layer_colors[] = {0x2f, 0x3e, 0x4d, 0x5c};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(before.colors[5][15 + i], layer_colors[i]) << i;

    auto shot = vtl::test::read_png((run->dir.path / "s1.png").string());
    ASSERT_TRUE(shot.ok);
    EXPECT_EQ(cell_pixels(shot, 15, 5), (std::set<int>{2, 15}));
    EXPECT_EQ(cell_pixels(shot, 7, 5), (std::set<int>{1, 14}));
}

TEST_F(SpritesInPlay, ClippedAtTheWindowAndOnlyScrolledOnesFollowTheView) {
    // "ABCD" two columns left of the window shows "CD"; the frame stays.
    EXPECT_EQ(before.at(4, 10), frame_side);
    EXPECT_EQ(row(before, 5, 10, 2), U"CD");
    EXPECT_EQ(row(before, 35, 3, 4), U"STAT");
    EXPECT_EQ(row(before, 35, 4, 4), U"SCRL");
    EXPECT_EQ(row(after, 35, 3, 4), U"STAT"); // static: where it was on the window
    EXPECT_EQ(row(after, 32, 4, 4), U"SCRL"); // moved with the board
    EXPECT_EQ(row(after, 5, 5, 2), U"-+");    // and cut by the window's edge
    EXPECT_EQ(after.at(4, 5), frame_side);
}

TEST_F(SpritesInPlay, OverlayOrderAndTheSwitchedOffSprite) {
    EXPECT_EQ(row(before, 20, 11, 4), U"HODE"); // the overlay's "O" hides the "I"
    EXPECT_EQ(row(before, 20, 12, 4), U"SHOW"); // overlaid: drawn above it
    EXPECT_EQ(before.at(30, 9), U'Y');          // by the top of the collision box
    EXPECT_FALSE(before.shows("OFF"));
    EXPECT_EQ(before.at(9, 8), floor_glyph);
}

TEST_F(SpritesInPlay, CollisionsWithTheBoardAndBetweenSprites) {
    EXPECT_EQ(counters["n_coll"], "2"); // sprite 10 over the CustomBlock and sprite 11
    EXPECT_EQ(counters["coll0"], "-1");
    EXPECT_EQ(counters["coll1"], "11");
    EXPECT_EQ(counters["hit11"], "2");  // "if sprite_colliding" at its own place
    EXPECT_EQ(counters["offhit"], "1"); // a switched-off sprite counts as colliding
    EXPECT_EQ(counters.count("hit4"), 0u);
    EXPECT_EQ(counters["found"], "10"); // the first sprite from 1 on over (45, 10)
    EXPECT_EQ(counters["done"], "1");
    EXPECT_EQ(row(before, 39, 12, 3), U"[[]"); // 11 over 10, over the block

    // The sprites changed nothing on the board: the block is still there.
    std::ifstream board(run->dir.path / "board.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(board, line);)
        lines.push_back(line);
    ASSERT_GT(lines.size(), 13u);
    EXPECT_EQ(lines[2], "id");
    EXPECT_EQ(lines[3 + 10].substr(90, 2), "05");
}

// The example world of the robot guide: the bouncer turns at the
// CustomBlocks, the flyer passes under the overlay's trees, and the banner
// from the virtual layer stays on the window.
TEST(SpritesExample, BouncesHidesUnderTheTreesAndKeepsItsBanner) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.build(std::string(VTL_SOURCE_DIR) + "/worlds/sprites", "example"));
    run.play("example", "wait 3\ntap p\nwait 100\nscreen s.txt\ncounters c.txt\nquit\n");
    ASSERT_EQ(run.status, 0) << run.errors();
    screen_dump d = run.screen("s.txt");
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(read_counters(run.dir.path / "c.txt")["BUMPS"], "2");
    EXPECT_EQ(d.column_of("SPRITES", 3), 16);
    EXPECT_EQ(d.column_of("<o>", 6), 13);
    // "(*)" at board column 11 of row 5: only "(" is left of the trees.
    EXPECT_EQ(d.at(16, 8), U'(');
    EXPECT_FALSE(d.shows("*"));
}

} // namespace
