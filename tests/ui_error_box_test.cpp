// The error box through scripted keys: which keys give which choice, the
// box's lines, the debug code, the faded screen, and Exit ending the run.
#include "display/palette.h"
#include "ui/error.h"
#include "ui_support.h"

namespace vtl::test {
namespace {

using ErrorBoxTest = ui_fixture;

// The script has to be in place before error() is called, since the box waits for a key.
int report(const char *message, int level, int choices, int code, const std::string &keys) {
    play(keys);
    return error(message, level, choices, code);
}

// Choices are bits: 1 fail, 2 retry, 4 exit, 8 OK. Return prefers retry to fail (3 gives 2) and OK
// to fail (9 gives 8); Escape takes fail from 3 but passes over exit in 6 and 12. With no known
// bit set, as in 0 or 16, the box still answers OK.
TEST_F(ErrorBoxTest, KeysGiveTheAllowedChoices) {
    struct {
        int choices;
        const char *keys;
        int result;
    } cases[] = {
        {8, "tap return\n", 8},  {8, "tap escape\n", 8}, {8, "tap o\n", 8},
        {8, "tap f\ntap r\ntap e\ntap o\n", 8},           // letters not offered do nothing
        {3, "tap escape\n", 1},  {3, "tap return\n", 2}, {3, "tap r\n", 2},
        {3, "tap f\n", 1},       {12, "tap escape\n", 8}, {6, "tap return\n", 2},
        {6, "tap escape\n", 2},  {0, "tap return\n", 8},  {16, "tap o\n", 8},
        {9, "tap kp_enter\n", 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.choices << ": " << c.keys);
        EXPECT_EQ(report("Something", 1, c.choices, 0, c.keys), c.result);
        EXPECT_EQ(screen_stack_depth(), 0);
    }
}

TEST_F(ErrorBoxTest, FWithOnlyOkLeavesTheBoxWaiting) {
    // The refused key leaves the box waiting until the script runs out, so script_over tells a box
    // still open from one that returned.
    EXPECT_THROW(report("Something", 0, choice_ok, 0, "tap f\n"), script_over);
}

TEST_F(ErrorBoxTest, BoxLinesAndDebugCode) {
    graphics_state.cells[11 * 80 + 40] = {'#', 1, 2};
    push_context(5);
    report("Cannot open", error_error, choice_fail | choice_retry, 0xD01, "tap r\n");
    const presented_frame &f = last_frame();
    // While the box is up the help context is the high byte of the code, 0xD01 >> 8 = 0xD, in
    // place of the 5 pushed above.
    EXPECT_EQ(f.context, 0xD);
    EXPECT_EQ(f.cells[10 * 80 + 1].char_index, 256 + 218);
    EXPECT_EQ(f.cells[14 * 80 + 78].char_index, 256 + 217);
    EXPECT_EQ(ui_color(f, 1, 10), 76);
    EXPECT_EQ(ui_color(f, 78, 14), 64);
    EXPECT_EQ(ui_color(f, 1, 14), 72);
    EXPECT_EQ(row_text(f, 10, 36, 8), " ERROR: ");
    EXPECT_EQ(ui_color(f, 37, 10), 78);
    // Text is centred on column 40 by half its length, rounded down: 11 characters start at 40 - 5
    // = 35.
    EXPECT_EQ(row_text(f, 11, 35, 11), "Cannot open");
    EXPECT_EQ(ui_color(f, 35, 11), 79);
    EXPECT_EQ(row_text(f, 13, 4, 26), "Press: F for Fail, R to Re");
    EXPECT_EQ(row_text(f, 13, 4, 30), "Press: F for Fail, R to Retry.");
    EXPECT_EQ(ui_color(f, 9, 13), 78);
    // The code is written over the bottom edge as four lower-case hex digits, padded with a zero.
    EXPECT_EQ(row_text(f, 14, 30, 18), " Debug code:0d01h ");
    EXPECT_EQ(ui_color(f, 45, 14), 64);
    // The screen and the help context come back.
    EXPECT_EQ(graphics_state.cells[11 * 80 + 40].char_index, '#');
    EXPECT_EQ(current_context(), 5);
    EXPECT_EQ(graphics_state.pointer_visible, 1);
}

TEST_F(ErrorBoxTest, TitlesAndChoiceLinesForEachLevel) {
    struct {
        int level;
        const char *title;
        int column;
    } levels[] = {{0, " WARNING: ", 35}, {1, " ERROR: ", 36}, {2, " FATAL ERROR: ", 33},
                  {3, " CRITICAL ERROR: ", 32}};
    for (const auto &l : levels) {
        // Frames of the previous level are dropped, so last_frame() can't return an older box.
        frames.clear();
        report("m", l.level, 15, 0, "tap o\n");
        EXPECT_EQ(row_text(last_frame(), 10, l.column, static_cast<int>(strlen(l.title))), l.title);
        // The line is 58 characters long; the 59th cell checks that a blank follows the full stop.
        EXPECT_EQ(row_text(last_frame(), 13, 4, 59),
                  "Press: F for Fail, R to Retry, E to Exit to Dos, O for OK. ");
        EXPECT_EQ(last_frame().cells[14 * 80 + 31].char_index, 256 + 196); // no debug line
    }
    frames.clear();
    report("m", 7, choice_ok, 0, "tap o\n");
    // A level outside 0 to 3 has no title, so the top edge runs on unbroken where one would stand.
    EXPECT_EQ(row_text(last_frame(), 10, 30, 20), std::string(20, '\xc4'));
    EXPECT_EQ(row_text(last_frame(), 13, 4, 16), "Press: O for OK.");
}

TEST_F(ErrorBoxTest, LongMessagesAreCutAtBothEdges) {
    std::string message;
    for (int i = 0; i < 100; i++) message += static_cast<char>('a' + i % 26);
    report(message.c_str(), 1, choice_ok, 0, "tap o\n");
    // Starts at 40 - 50 = -10: the first ten characters fall off the left.
    EXPECT_EQ(row_text(last_frame(), 11), message.substr(10, 80));
    // Cells lie row after row, so an uncut column -1 of row 11 would land here, and column 80
    // would land in column 0 of row 12. The box spans columns 1 to 78 and covers neither cell.
    EXPECT_EQ(last_frame().cells[10 * 80 + 79].char_index, 0); // nothing spilt above
    EXPECT_EQ(last_frame().cells[12 * 80 + 0].char_index, 0);  // nor below (beyond the box)
}

TEST_F(ErrorBoxTest, WhileFadedTheBoxShowsAndTheScreenFadesOutAgain) {
    set_all_intensities(100);
    fade_out_instant();
    // Without a faded screen at the start, the later checks would prove nothing.
    ASSERT_TRUE(is_faded());
    graphics_state.cells[0] = {'#', 1, 2};
    report("Faded", 0, choice_ok, 0, "tap o\n");
    const presented_frame &f = last_frame();
    EXPECT_EQ(f.faded, 0);
    EXPECT_EQ(row_text(f, 11, 38, 5), "Faded");
    // Cleared to blanks in colour 7 under the box.
    EXPECT_EQ(f.cells[0].char_index, 32);
    EXPECT_EQ(f.cells[0].fg, 7);
    // The fade is lifted just for the box: afterwards the screen is dark again and holds its old
    // contents.
    EXPECT_TRUE(is_faded());
    EXPECT_EQ(graphics_state.cells[0].char_index, '#');
}

TEST_F(ErrorBoxTest, WithoutADisplayTheReportGoesToTheErrorStream) {
    script_stop(); // no script and no window: nothing could answer a box
    testing::internal::CaptureStderr();
    // With nobody to answer, the result is the one Return gives for the same choices, retry rather
    // than fail.
    EXPECT_EQ(error("No screen", error_warning, choice_fail | choice_retry, 0x2101), choice_retry);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vantorel: WARNING: No screen (debug code 2101h)\n");
}

using ErrorBoxDeathTest = ui_fixture;

TEST_F(ErrorBoxDeathTest, ExitEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs the test again in a child process, so the script is queued inside
    // the statement and the exit ends the child, not the test run.
    EXPECT_EXIT(report("Bye", error_fatal, choice_exit | choice_ok, 0, "tap e\n"),
                ::testing::ExitedWithCode(255), "");
}

} // namespace
} // namespace vtl::test
