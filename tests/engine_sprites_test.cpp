// Sprites: placing, covering, the collision test against the board and the
// other sprites, and drawing over the board window (order, clipping,
// transparency, colours, the overlay).
#include <gtest/gtest.h>

#include <string>

#include "counters/counters.h"
#include "counters/sprites.h"
#include "display/charset.h"
#include "display/graphics_state.h"
#include "engine/cycle_steps.h"
#include "robot_board_support.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// A 20 x 8 board whose window (10 x 5 at the screen's corner) shows its top
// rows; the images lie below: "AB A" over "A__A" at (0, 5), two spaces at
// (1, 6), a blank-glyph character at (4, 5), and a CustomBlock at (8, 2).
// The overlay (mode set by each test) holds an "O" at (2, 1).
const char *board_source = R"(board 0 "sprites"
 size 20 8
 view 0 0 10 5
 overlay_mode 1
 legend
  . = Floor 0x27
  @ = Player 0x1b 0 / Floor 0x27
  A = Text 0x1e 65
  B = Text 0x4c 66
  _ = Text 0x07 32
  g = Text 0x07 200
  C = CustomBlock 0x0f 35
 end
 map
@...................
....................
........C...........
....................
....................
AB_Ag...............
A__A................
....................
 overlay_legend
  . = 32 0x07
  O = 79 0x0e
 end
 overlay_map
....................
..O.................
....................
....................
....................
....................
....................
....................
end
)";

constexpr int blank_glyph = 200;

struct sprite_world {
    std::unique_ptr<board_world> bw = make_board_world(board_source);
    world &w = bw->w;
    uint8_t saved_charset[256 * 14];

    sprite_world() {
        w.sprite_list.assign(sprite_total, sprite{});
        w.spr_clist.assign(sprite_total, 0);
        w.active_board->overlay_mode = 0;
        get_game_charset(saved_charset);
        const uint8_t bar[14] = {0xFF};
        for (int c = 0; c < 256; c++)
            set_glyph(c, bar);
        const uint8_t none[14] = {};
        set_glyph(blank_glyph, none);
    }
    ~sprite_world() { set_game_charset(saved_charset); }

    // Sprite n showing the image at (ref_x, ref_y), its collision box the
    // whole image.
    sprite &image(int n, int ref_x, int ref_y, int width, int height) {
        sprite &s = w.sprite_list[n];
        s.ref_x = ref_x;
        s.ref_y = ref_y;
        s.width = static_cast<uint8_t>(width);
        s.height = static_cast<uint8_t>(height);
        s.col_width = s.width;
        s.col_height = s.height;
        return s;
    }

    std::string clist() const {
        std::string out;
        for (int i = 0; i < w.spr_collisions; i++)
            out += (i ? " " : "") + std::to_string(w.spr_clist[i]);
        return out;
    }

    void draw() { draw_game_screen(w, 1); }
    static int char_at(int x, int y) { return graphics_state.cells[y * 80 + x].char_index; }
    // The screen's characters from (x, y) on: letters and the frame's
    // edges as they are, anything else (the floor, the player) as ".".
    static std::string chars(int x, int y, int n) {
        std::string out;
        for (int i = 0; i < n; i++) {
            int c = char_at(x + i, y);
            bool kept = (c >= 'A' && c <= 'Z') || c == 0xba || c == 0xcd;
            out += kept ? static_cast<char>(c) : '.';
        }
        return out;
    }
    static int color(int x, int y) {
        const text_cell &c = graphics_state.cells[y * 80 + x];
        return c.bg * 16 + c.fg;
    }
};

TEST(SpritePlace, NeedsASizeAndCountsOnlySwitchingOn) {
    sprite_world s;
    s.image(1, 0, 5, 0, 2);
    place_sprite(s.w, 1, 0x1f, 3, 3);
    EXPECT_EQ(s.w.sprite_list[1].flags & sprite_on, 0);
    EXPECT_EQ(s.w.sprite_list[1].x, 0);
    EXPECT_EQ(s.w.sprites_on, 0);

    sprite &a = s.image(2, 0, 5, 4, 2);
    place_sprite(s.w, 2, 0x1f, 3, 2);
    EXPECT_EQ(a.flags, sprite_on);
    EXPECT_EQ(a.color, 0x1f);
    EXPECT_EQ(s.w.sprites_on, 1);
    place_sprite(s.w, 2, sprite_keep_colors, -4, 9);
    EXPECT_EQ(a.flags, sprite_on | sprite_source_colors);
    EXPECT_EQ(a.color, 0x1f); // kept for a later colour placing
    EXPECT_EQ(a.x, -4);
    EXPECT_EQ(a.y, 9);
    place_sprite(s.w, 2, 0x0c, 0, 0);
    EXPECT_EQ(a.flags, sprite_on);
    EXPECT_EQ(s.w.sprites_on, 1);
    place_sprite(s.w, 256, 0x0c, 0, 0); // no such sprite: nothing
    place_sprite(s.w, -1, 0x0c, 0, 0);
}

TEST(SpriteCovers, TheImageRectangleOfASpriteThatIsOn) {
    sprite_world s;
    sprite &a = s.image(4, 0, 5, 4, 2);
    a.col_x = 5; // the collision box plays no part
    a.x = 3;
    a.y = 2;
    EXPECT_EQ(sprite_covers(a, 3, 2), 0); // still off
    a.flags = sprite_on;
    const struct {
        int x, y, covered;
    } cases[] = {{3, 2, 1}, {6, 3, 1}, {7, 2, 0}, {2, 2, 0}, {3, 4, 0}, {8, 2, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(sprite_covers(a, c.x, c.y), c.covered) << c.x << "," << c.y;
    a.x = INT32_MAX; // the far edge does not wrap round
    EXPECT_EQ(sprite_covers(a, INT32_MIN, 2), 0);
}

TEST(SpriteCollide, BoardFirstThenOtherSpritesInNumberOrder) {
    sprite_world s;
    sprite &me = s.image(0, 0, 5, 2, 2);
    place_sprite(s.w, 0, 0x0f, 8, 2); // its box covers the CustomBlock at (8, 2)
    for (int n : {7, 3, 5, 6, 4})
        s.image(n, 0, 5, 2, 2);
    place_sprite(s.w, 7, 0x0f, 9, 3);  // overlaps one cell
    place_sprite(s.w, 3, 0x0f, 7, 1);  // overlaps one cell
    place_sprite(s.w, 5, 0x0f, 10, 2); // just beside: no overlap
    s.w.sprite_list[6] = s.w.sprite_list[3];
    s.w.sprite_list[6].flags = 0; // off
    place_sprite(s.w, 4, 0x0f, 8, 2);
    s.w.sprite_list[4].col_height = 0; // no box
    EXPECT_EQ(sprite_collide(s.w, 0, me.x, me.y), 3);
    EXPECT_EQ(s.clist(), "-1 3 7");

    // The counters run the same test at the sprite's own place.
    counter_set(s.w, "spr7_clist", 0, 0); // at (9, 3): sprites 0 and 5
    EXPECT_EQ(counter_get(s.w, "spr_collisions", 0), 2);
    EXPECT_EQ(counter_get(s.w, "spr_clist0", 0), 0);
    EXPECT_EQ(counter_get(s.w, "spr_clist1", 0), 5);

    // Away from everything, and then a box offset back to where it was.
    EXPECT_EQ(sprite_collide(s.w, 0, 14, 0), 0);
    me.col_x = -6;
    EXPECT_EQ(sprite_collide(s.w, 0, 14, 2), 3);
    EXPECT_EQ(s.clist(), "-1 3 7");
    // Left of the board's edge: the row above's block is not reached.
    me.col_x = 0;
    EXPECT_EQ(sprite_collide(s.w, 0, -12, 3), 0);
}

TEST(SpriteCollide, ASwitchedOffSpriteKeepsTheListAndAnEmptyBoxClearsIt) {
    sprite_world s;
    s.image(1, 0, 5, 2, 2);
    s.image(2, 0, 5, 2, 2);
    place_sprite(s.w, 1, 0x0f, 3, 3);
    place_sprite(s.w, 2, 0x0f, 4, 3);
    ASSERT_EQ(sprite_collide(s.w, 1, 3, 3), 1);
    s.w.sprite_list[1].flags = 0;
    EXPECT_EQ(sprite_collide(s.w, 1, 3, 3), -1);
    EXPECT_EQ(s.clist(), "2");
    place_sprite(s.w, 1, 0x0f, 3, 3);
    s.w.sprite_list[1].col_width = 0;
    EXPECT_EQ(sprite_collide(s.w, 1, 3, 3), 0);
    EXPECT_EQ(s.w.spr_collisions, 0);
}

// Two sprites overlapping where each image holds a space, a letter or a
// character with a blank glyph; the checks of the tested sprite decide.
TEST(SpriteCollide, CharacterChecksCompareTheOverlappingImageCells) {
    const struct {
        const char *what;
        int ref_x, ref_y; // the one cell of the tested sprite's image
        int other_x, other_y;
        uint8_t flags, other_flags;
        int collisions;
    } cases[] = {
        {"spaces, no check", 1, 6, 1, 6, 0, 0, 1},
        {"spaces, character check", 1, 6, 1, 6, sprite_char_check, 0, 0},
        {"letters, character check", 0, 5, 3, 5, sprite_char_check, 0, 1},
        {"letter on space, other's check ignored", 0, 5, 1, 6, 0, sprite_char_check, 1},
        {"letter on space, character check", 0, 5, 1, 6, sprite_char_check, 0, 0},
        {"blank glyph, character check", 4, 5, 0, 5, sprite_char_check, 0, 1},
        {"blank glyph, glyph check", 4, 5, 0, 5, sprite_glyph_check, 0, 0},
        {"letters, glyph check", 1, 5, 0, 5, sprite_glyph_check, 0, 1},
    };
    for (const auto &c : cases) {
        sprite_world s;
        s.image(1, c.ref_x, c.ref_y, 1, 1).flags = c.flags;
        s.image(9, c.other_x, c.other_y, 1, 1).flags = c.other_flags;
        place_sprite(s.w, 9, 0x0f, 12, 3);
        place_sprite(s.w, 1, 0x0f, 12, 3);
        EXPECT_EQ(sprite_collide(s.w, 1, 12, 3), c.collisions) << c.what;
    }
}

TEST(SpriteCollide, ImagesAreComparedWhereTheBoxesOverlapEachInItsOwnSource) {
    sprite_world s;
    // The tested sprite: "AB A" / "A  A" with the character check.
    sprite &me = s.image(1, 0, 5, 4, 2);
    me.flags = sprite_char_check;
    place_sprite(s.w, 1, 0x0f, 12, 1);
    // The other: two vlayer cells, a space then a letter.
    s.w.vlayer_width = 2;
    s.w.vlayer_height = 1;
    s.w.vlayer_chars = {' ', 'Z'};
    s.w.vlayer_colors = {7, 7};
    sprite &other = s.image(2, 0, 0, 2, 1);
    other.flags = sprite_vlayer;
    // Its letter over "A" at (12, 2): a collision; over the space at (13, 2): none.
    place_sprite(s.w, 2, 0x0f, 11, 2);
    EXPECT_EQ(sprite_collide(s.w, 1, 12, 1), 1);
    place_sprite(s.w, 2, 0x0f, 12, 2);
    EXPECT_EQ(sprite_collide(s.w, 1, 12, 1), 0);
    // Past the virtual layer's edge its cells read as spaces.
    other.ref_x = 1; // "Z" then outside
    place_sprite(s.w, 2, 0x0f, 11, 2);
    EXPECT_EQ(sprite_collide(s.w, 1, 12, 1), 0);
    // A space over a CustomBlock does not count under the character check.
    place_sprite(s.w, 2, 0x0f, 17, 2);
    EXPECT_EQ(sprite_collide(s.w, 1, 6, 2), 0); // the space at (2, 0) of the image is over it
    EXPECT_EQ(sprite_collide(s.w, 1, 7, 2), 1); // now the "B"
    EXPECT_EQ(s.clist(), "-1");
}

TEST(SpriteDraw, ColoursFromTheSpriteOrTheSourceOnTheScreensBackground) {
    sprite_world s;
    s.image(0, 0, 5, 4, 2);
    place_sprite(s.w, 0, 0x0f, 1, 1);
    s.draw();
    EXPECT_EQ(s.chars(1, 1, 4), "AB.A");
    EXPECT_EQ(s.chars(1, 2, 4), "A..A");
    EXPECT_EQ(s.color(1, 1), 0x2f); // white on the floor's green
    EXPECT_EQ(s.color(3, 1), 0x27); // the space is transparent: the floor
    place_sprite(s.w, 0, 0x1f, 1, 1);
    s.draw();
    EXPECT_EQ(s.color(1, 1), 0x1f);
    place_sprite(s.w, 0, sprite_keep_colors, 1, 1);
    s.draw();
    EXPECT_EQ(s.color(1, 1), 0x1e);
    EXPECT_EQ(s.color(2, 1), 0x4c);
}

TEST(SpriteDraw, FromTheVirtualLayerWithBlankGlyphsTransparentUnderTheGlyphCheck) {
    sprite_world s;
    s.w.vlayer_width = 3;
    s.w.vlayer_height = 1;
    s.w.vlayer_chars = {'V', blank_glyph, 'W'};
    s.w.vlayer_colors = {0x05, 0x31, 0x5a};
    sprite &a = s.image(3, 0, 0, 3, 1);
    a.flags = sprite_vlayer;
    place_sprite(s.w, 3, sprite_keep_colors, 2, 3);
    s.draw();
    EXPECT_EQ(s.chars(2, 3, 3), "V.W");
    EXPECT_EQ(s.char_at(3, 3), blank_glyph);
    EXPECT_EQ(s.color(2, 3), 0x25);
    EXPECT_EQ(s.color(4, 3), 0x5a);
    a.flags |= sprite_glyph_check;
    s.draw();
    EXPECT_NE(s.char_at(3, 3), blank_glyph);
    EXPECT_EQ(s.color(3, 3), 0x27); // the floor
}

TEST(SpriteDraw, ClippedToTheWindowWhenScrolledAndStaticOnesStay) {
    const struct {
        const char *what;
        int x, y;
        uint8_t flags;
        int scroll_x;
        int row;
        const char *shown; // screen columns 0..10 of the row (10 is the frame)
    } cases[] = {
        {"at the window's corner", 0, 1, 0, 0, 1, "AB.A......\xba"},
        {"scrolled two columns: from the third column on", 0, 1, 0, 2, 1, ".A........\xba"},
        {"static: the scroll does not move it", 0, 1, sprite_static, 2, 1, "AB.A......\xba"},
        {"static, two left of the window", -2, 1, sprite_static, 0, 1, ".A........\xba"},
        {"cut by the window's right edge", 8, 1, 0, 0, 1, "........AB\xba"},
        {"left edge on the window's right edge", 10, 1, sprite_static, 0, 1, "..........\xba"},
        {"bottom row cut by the window", 0, 4, 0, 0, 4, "AB.A......\xba"},
        {"above the window", 0, -2, 0, 0, 0, "..........\xba"},
    };
    for (const auto &c : cases) {
        sprite_world s;
        s.w.border_color = 8;
        s.w.active_board->view_scroll_x = c.scroll_x;
        s.image(0, 0, 5, 4, 2).flags = c.flags;
        place_sprite(s.w, 0, 0x0f, 0, 0);
        s.w.sprite_list[0].x = c.x;
        s.w.sprite_list[0].y = c.y;
        s.draw();
        EXPECT_EQ(s.chars(0, c.row, 11), c.shown) << c.what;
        EXPECT_EQ(s.chars(0, 5, 10), std::string(10, '\xcd')) << c.what; // the frame below is kept
    }
}

TEST(SpriteDraw, HiddenUnderTheOverlayUnlessOverlaidOrTheModeShowsNone) {
    const struct {
        int mode;
        uint8_t flags;
        int scroll_x;
        int x;      // board column of the sprite, drawn on row 1
        int column; // the screen column to look at
        char shown;
    } cases[] = {
        {1, 0, 0, 1, 2, 'O'},               // the overlay's letter over the "B"
        {1, sprite_overlaid, 0, 1, 2, 'B'}, // drawn above the overlay
        {0, 0, 0, 1, 2, 'B'},
        {3, 0, 0, 1, 2, 'B'},
        // Bit 7 hides the overlay itself, and still the sprite is hidden.
        {129, 0, 0, 1, 2, '.'},
        // An overlay fixed to the window: the letter stays at window column
        // 2, hiding the sprite's "B" at board column 4 in a view scrolled by 2.
        {2, 0, 2, 3, 2, 'O'},
        // Scrolling with the board the letter is at board column 2, under
        // no part of the sprite.
        {1, 0, 2, 3, 2, 'B'},
    };
    for (const auto &c : cases) {
        sprite_world s;
        s.w.active_board->overlay_mode = c.mode;
        s.w.active_board->view_scroll_x = c.scroll_x;
        s.image(0, 0, 5, 4, 2).flags = c.flags;
        place_sprite(s.w, 0, 0x0f, c.x, 1);
        s.draw();
        EXPECT_EQ(s.chars(c.column, 1, 1), std::string(1, c.shown))
            << "mode " << c.mode << " flags " << int(c.flags);
    }
}

TEST(SpriteDraw, NumberOrderOrTheTopOfTheCollisionBox) {
    sprite_world s;
    // Sprite 1: "A" over "A" from y 3 with its box two rows lower (top 5);
    // sprite 3: "B" at y 4 (top 4). Both show at (5, 4).
    sprite &tall = s.image(1, 0, 5, 1, 2);
    s.image(3, 1, 5, 1, 1);
    place_sprite(s.w, 1, 0x0f, 5, 3);
    tall.col_y = 2;
    place_sprite(s.w, 3, 0x0f, 5, 4);
    s.draw();
    EXPECT_EQ(s.chars(5, 4, 1), "B"); // the later number on top
    counter_set(s.w, "spr_yorder", 1, 0);
    s.draw();
    EXPECT_EQ(s.chars(5, 4, 1), "A"); // the lower box on top, though its y is smaller
    s.w.sprite_list[1].flags = 0;     // switched off: not drawn at all
    s.draw();
    EXPECT_EQ(s.chars(5, 3, 1), ".");
    EXPECT_EQ(s.chars(5, 4, 1), "B");
}

} // namespace
