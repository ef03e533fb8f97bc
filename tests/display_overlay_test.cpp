// The board window and its overlay: which look each window cell shows, where
// the overlay is read from, and the walk over the window.
#include <memory>
#include <vector>

#include "engine/board_draw.h"
#include "display/board_window.h"
#include "world/cells.h"
#include "world/world.h"
#include "display_support.h"

namespace vtl::test {
namespace {

auto &gs = graphics_state;

constexpr cell_look board_cell{'#', 0x4E}; // yellow on red

TEST(overlay_choice, ModesAndOverlayCells) {
    const cell_look space{' ', 0x1F}, grey_a{'A', 0x07}, blue_a{'A', 0x17};
    struct {
        int mode;
        cell_look overlay, shown;
    } cases[] = {
        {1, space, board_cell},            // a space lets the board show through
        {1, grey_a, {'A', 0x47}},          // on the board cell's background
        {1, blue_a, blue_a},               // its own background: exactly as stored
        {2, grey_a, {'A', 0x47}},          // static overlays decide alike
        {65, space, space},                // bit 6: the overlay as stored
        {65, grey_a, grey_a},
        {65, blue_a, blue_a},
        {3, blue_a, board_cell},           // not shown
        {129, blue_a, board_cell},
        {0, blue_a, board_cell},
        {64, blue_a, board_cell},          // bit 6 alone does not show it
    };
    for (const auto &c : cases) {
        cell_look got = overlay_choice(c.mode, board_cell, c.overlay);
        EXPECT_EQ(got.ch, c.shown.ch) << "mode " << c.mode << " overlay " << int(c.overlay.ch);
        EXPECT_EQ(got.color, c.shown.color) << "mode " << c.mode << " overlay " << int(c.overlay.ch);
    }
    static_assert(overlay_position(2, 57, 0, 0, 100) == 0);
    static_assert(overlay_position(1, 57, 0, 0, 100) == 57);
    static_assert(overlay_position(66, 57, 3, 2, 100) == 203);
}

// A 10 x 6 board whose cells show their own offset; the overlay spells its
// offset too, so each drawn cell tells where it was read from.
struct fake_board {
    uint8_t overlay_char[60], overlay_color[60];
};
int own_char(const void *, int offset) { return 100 + offset; }
int own_color(const void *, int) { return 0x30; }

class board_window_test : public display_fixture {
protected:
    void SetUp() override {
        display_fixture::SetUp();
        for (int i = 0; i < 60; i++) {
            board.overlay_char[i] = static_cast<uint8_t>(i);
            board.overlay_color[i] = 0x12;
        }
        view = {&board, 10, 6, 5, 2, 4, 3, 1, board.overlay_char, board.overlay_color,
                own_char, own_color};
    }
    const text_cell &screen(int x, int y) const { return gs.cells[y * 80 + x]; }
    fake_board board{};
    board_view view{};
};

TEST_F(board_window_test, ScrollingOverlayFollowsTheBoard) {
    draw_board_view(view, 3, 2); // window 4 x 3 at screen (5, 2), board cell (3, 2) top-left
    EXPECT_EQ(screen(5, 2).char_index, 23);     // overlay at offset 2 * 10 + 3
    EXPECT_EQ(screen(8, 4).char_index, 46);     // (6, 4)
    EXPECT_EQ(screen(5, 2).bg, 1);
    EXPECT_EQ(screen(9, 2).char_index, 0);      // outside the window: untouched
    EXPECT_EQ(screen(5, 5).char_index, 0);
}

TEST_F(board_window_test, StaticOverlayIsFixedToTheWindow) {
    view.overlay_mode = 2;
    draw_board_view(view, 3, 2);
    EXPECT_EQ(screen(5, 2).char_index, 0 + 0);  // window (0, 0): overlay position 0
    EXPECT_EQ(screen(6, 3).char_index, 11);     // window (1, 1): 1 * 10 + 1
    draw_board_view(view, 6, 3);                // scrolling changes nothing
    EXPECT_EQ(screen(5, 2).char_index, 0);
}

TEST_F(board_window_test, HiddenOverlayAndBoardEdges) {
    view.overlay_mode = 129;
    draw_board_view(view, 3, 2);
    EXPECT_EQ(screen(5, 2).char_index, 100 + 23);
    EXPECT_EQ(screen(5, 2).bg, 3);
    // A window reaching past the board leaves those screen cells alone.
    for (auto &c : gs.cells) c = {7, 7, 7};
    draw_board_view(view, 8, 4);
    EXPECT_EQ(screen(6, 3).char_index, 100 + 59); // board (9, 5)
    EXPECT_EQ(screen(7, 3).char_index, 7);        // board (10, 5): none
    EXPECT_EQ(screen(5, 4).char_index, 7);        // board (8, 6): none
    view.overlay_char_plane = nullptr;            // no overlay planes: the board shows
    view.overlay_mode = 1;
    draw_board_view(view, 0, 0);
    EXPECT_EQ(screen(5, 2).char_index, 100);
}

// The row walk (looks fetched a row at a time) draws exactly what the cell
// walk draws: same cells, same overlay positions, same edges left alone.
void own_row(const void *, int offset, int count, uint8_t *chars, uint8_t *colors) {
    for (int i = 0; i < count; i++) {
        chars[i] = static_cast<uint8_t>(own_char(nullptr, offset + i));
        colors[i] = static_cast<uint8_t>(own_color(nullptr, offset + i));
    }
}

TEST_F(board_window_test, RowWalkDrawsWhatTheCellWalkDraws) {
    struct walk_case {
        int first_x, first_y, view_width, overlay_mode, view_x = 5;
    } cases[] = {
        {3, 2, 4, 1},      {3, 2, 4, 2},      {0, 0, 4, 65},    {8, 4, 4, 1},  {-2, -1, 4, 1},
        {5, 3, 8, 2},      {-3, 0, 16, 1},    {9, 5, 4, 129},   {12, 0, 4, 1}, {0, 7, 4, 1},
        {0, 0, 10, 1, 76}, {0, 0, 10, 2, -3}, // rows running off the screen's sides
    };
    for (const walk_case &k : cases) {
        view.view_width = k.view_width;
        view.view_x = k.view_x;
        view.overlay_mode = k.overlay_mode;
        std::vector<text_cell> drawn[2];
        for (int walk = 0; walk < 2; walk++) {
            for (auto &c : gs.cells) c = {7, 7, 7};
            view.row_looks = walk ? own_row : nullptr;
            draw_board_view(view, k.first_x, k.first_y);
            drawn[walk].assign(std::begin(gs.cells), std::end(gs.cells));
        }
        for (size_t i = 0; i < drawn[0].size(); i++) {
            const text_cell &a = drawn[0][i], &b = drawn[1][i];
            ASSERT_TRUE(a.char_index == b.char_index && a.bg == b.bg && a.fg == b.fg)
                << "first " << k.first_x << "," << k.first_y << " mode " << k.overlay_mode << " cell " << i;
        }
    }
}

// The same walk over a real board record and the engine's cell appearance.
using board_record_test = display_fixture;

TEST_F(board_record_test, WindowWithOverlay) {
    auto w = std::make_unique<world>();
    world_init(*w);
    board *b = board_new();
    b->overlay_mode = 1;
    board_allocate_planes(*b, 12, 5);
    b->view_x = 2, b->view_y = 1, b->view_width = 6, b->view_height = 3;
    b->color_plane[1 * 12 + 4] = 0x5E;
    b->overlay_char_plane[1 * 12 + 4] = 'A';
    b->overlay_color_plane[1 * 12 + 4] = 0x07;
    draw_board_window(*w, *b, 3, 1);
    const text_cell &shown = gs.cells[1 * 80 + 2 + 1]; // board (4, 1) at window column 1
    EXPECT_EQ(shown.char_index, 'A');
    EXPECT_EQ(shown.bg, cell_color(*w, *b, 1 * 12 + 4) >> 4);
    EXPECT_EQ(shown.fg, 7);
    const text_cell &plain = gs.cells[2 * 80 + 2]; // board (3, 2): the overlay is a space
    EXPECT_EQ(plain.char_index, cell_char(*w, *b, 2 * 12 + 3));
    EXPECT_EQ(plain.fg, cell_color(*w, *b, 2 * 12 + 3) & 15);
    // Without overlay planes the board alone shows.
    b->overlay_mode = 0;
    board_allocate_planes(*b, 12, 5);
    b->overlay_mode = 1;
    draw_board_cell(*w, *b, 0, 0, 4, 1, 0, 0);
    EXPECT_EQ(gs.cells[0].char_index, cell_char(*w, *b, 1 * 12 + 4));
    board_free(b);
    world_shutdown(*w);
}


} // namespace
} // namespace vtl::test
