// The character selector driven by scripted keys and clicks.
#include "ui/char_selector.h"
#include "ui_support.h"

namespace vtl::test {
namespace {

using CharSelectorTest = ui_fixture;

// The keys are queued before the call, because select_character takes its input from the script
// while it runs.
int pick(int start, const std::string &keys) {
    play(keys);
    return select_character(start);
}

// Left and right move by 1, up and down by a row of 32, and both wrap: 250 + 32 = 282 gives 26, 10
// - 32 = -22 gives 234. Escape returns the current character negated, with 0 as -256 so that it
// differs from choosing character 0. A start of 300 is reduced to 44.
TEST_F(CharSelectorTest, KeysMoveAroundTheGridModulo256) {
    struct {
        int start;
        const char *keys;
        int result;
    } cases[] = {
        {0, "tap left\ntap return\n", 255},   {250, "tap down\ntap return\n", 26},
        {10, "tap up\ntap return\n", 234},    {255, "tap right\ntap space\n", 0},
        {100, "tap home\ntap return\n", 0},   {100, "tap end\ntap return\n", 255},
        {0, "type A\ntap return\n", 65},      {0, "type é\ntap return\n", 233},
        {0, "tap escape\n", -256},            {5, "tap escape\n", -5},
        {5, "tap shift+return\n", -247},      {300, "tap return\n", 44},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(pick(c.start, c.keys), c.result);
        EXPECT_EQ(screen_stack_depth(), 0);
    }
}

TEST_F(CharSelectorTest, GridMarksAndNumber) {
    // A marker under the selector, looked for again at the end to show that the screen was
    // restored.
    graphics_state.cells[0].char_index = '#';
    push_context(72);
    pick(65, "tap return\n");
    const presented_frame &f = last_frame();
    EXPECT_EQ(f.context, 98);
    EXPECT_EQ(row_text(f, 5, 22, 20), " Select a character ");
    // Character 65 at column 23 + 1, row 7 + 2, the game glyph in colour 31.
    EXPECT_EQ(f.cells[9 * 80 + 24].char_index, 65);
    EXPECT_EQ(ui_color(f, 24, 9), 31);
    EXPECT_EQ(ui_color(f, 25, 9), 25);
    EXPECT_EQ(f.cells[7 * 80 + 23].char_index, 0);
    EXPECT_EQ(f.cells[14 * 80 + 54].char_index, 255);
    // The 32 x 8 grid fills columns 23 to 54 and rows 7 to 14, so the four marks sit just outside
    // it, in line with column 24 and row 9.
    EXPECT_EQ(f.cells[15 * 80 + 24].char_index, 30);
    EXPECT_EQ(f.cells[6 * 80 + 24].char_index, 31);
    EXPECT_EQ(f.cells[9 * 80 + 22].char_index, 16);
    EXPECT_EQ(f.cells[9 * 80 + 55].char_index, 17);
    EXPECT_EQ(ui_color(f, 22, 9), 27);
    EXPECT_EQ(row_text(f, 16, 53, 3), "065");
    EXPECT_EQ(f.cells[15 * 80 + 30].char_index, 256 + 196); // the inner frame
    // Afterwards the screen and context are as before.
    EXPECT_EQ(graphics_state.cells[0].char_index, '#');
    EXPECT_EQ(current_context(), 72);
}

TEST_F(CharSelectorTest, AClickSelectsAndASecondClickChooses) {
    // Character 3 * 32 + 4 = 100 sits at column 27, row 10.
    std::string at = "mouse_move " + std::to_string(27 * 8 + 1) + " " + std::to_string(10 * 14 + 1) + "\n";
    // The first click moves the selection from 0 to 100; the second lands on the selected
    // character and returns it.
    EXPECT_EQ(pick(0, at + "mouse_press 1\nmouse_release 1\nmouse_press 1\nmouse_release 1\n"), 100);
    // A click outside the grid does nothing.
    EXPECT_EQ(pick(7, "mouse_move 4 4\nmouse_press 1\nmouse_release 1\ntap return\n"), 7);
}

} // namespace
} // namespace vtl::test
