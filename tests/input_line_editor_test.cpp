// The line editor driven by scripted keys and clicks through the real event
// path, and its text operations on their own.
#include <cstring>

#include "platform/config.h"
#include "program/startup.h"
#include "ui/line_edit_ops.h"
#include "ui/line_editor.h"
#include "ui_support.h"
#include "world/world.h"

namespace vtl::test {
namespace {

using LineEditorTest = ui_fixture;

// What one call of edit_line left behind: the text, the key code it returned, and the cursor
// position, which stays -1 when no starting cursor was given.
struct edit_result {
    std::string text;
    int key;
    int pos;
};

// Edits text in a field at (5, 13) with the given keys.
edit_result edit(const char *start, int max_length, int exit_mode, const std::string &keys,
                 int cursor = -1, int filter = 0) {
    // The script is handed over before the call because edit_line returns once editing has ended,
    // so each script must bring a key or click that ends it.
    play(keys);
    // The buffer must hold max_length characters and the terminator; the longest limit used with
    // this helper is 20.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s", start);
    int pos = cursor;
    // A negative cursor becomes a null pointer, so edit_line has nowhere to write the final
    // position and pos keeps its -1.
    int key = edit_line(buffer, max_length, 5, 13, 0x1F, exit_mode, filter, cursor >= 0 ? &pos : nullptr);
    return {buffer, key, pos};
}

TEST_F(LineEditorTest, AFullFieldTakesNoCharacterInEitherMode) {
    EXPECT_EQ(edit("abcde", 5, 2, "type x\ntap return\n").text, "abcde");
    // Insert switches to overwrite mode, yet even at position 2, where x would replace c without
    // adding length, a full field refuses it.
    EXPECT_EQ(edit("abcde", 5, 2, "tap insert\ntype x\ntap return\n", 2).text, "abcde");
    // The mode carries over from the call above, so this one overwrites; Backspace takes e away
    // and leaves room for x at the end.
    EXPECT_EQ(edit("abcde", 5, 2, "tap backspace\ntype x\ntap return\n").text, "abcdx");
}

TEST_F(LineEditorTest, OverwriteAppendsAtTheEndAndReplacesInside) {
    EXPECT_EQ(edit("abc", 10, 2, "tap insert\ntype xy\ntap return\n").text, "abcxy");
    // Still overwriting: inside the text the character under the cursor goes.
    EXPECT_EQ(edit("abc", 10, 2, "type z\ntap return\n", 1).text, "azc");
}

TEST_F(LineEditorTest, InsertModeLastsAcrossCalls) {
    // The steps below count on insert mode being on here, since the Insert key flips the mode
    // instead of setting it.
    EXPECT_EQ(line_editor_insert_mode(), 1);
    EXPECT_EQ(edit("abc", 10, 2, "tap insert\ntap return\n").text, "abc");
    EXPECT_EQ(line_editor_insert_mode(), 0);
    frames.clear();
    // The next call starts in overwrite mode with a solid cursor.
    EXPECT_EQ(edit("abc", 10, 2, "type z\ntap return\n", 1).text, "azc");
    EXPECT_EQ(frames.front().cursor_shape, cursor_solid);
    EXPECT_EQ(frames.front().cursor_x, 6);
    EXPECT_EQ(frames.front().cursor_y, 13);
    // After editing the cursor is hidden.
    EXPECT_EQ(graphics_state.cursor_shape, cursor_hidden);
    frames.clear();
    // The mode was still overwrite, so this press turns insert back on and the last frame shows
    // the underline cursor.
    edit("abc", 10, 2, "tap insert\ntap return\n");
    EXPECT_EQ(frames.back().cursor_shape, cursor_underline);
}

TEST_F(LineEditorTest, WordMovesWithCtrl) {
    EXPECT_EQ(edit("hello world", 20, 2, "tap ctrl+left\ntap return\n").pos, -1); // no reference
    EXPECT_EQ(edit("hello world", 20, 2, "tap ctrl+left\ntap return\n", 11).pos, 6);
    EXPECT_EQ(edit("hello world", 20, 2, "tap ctrl+left\ntap ctrl+left\ntap return\n", 11).pos, 0);
    // Ctrl+Right stops behind a word, at 5 after hello, and not at 6 where the next word begins;
    // Ctrl+Left stops at a word's first character.
    EXPECT_EQ(edit("hello world", 20, 2, "tap ctrl+right\ntap return\n", 0).pos, 5);
    EXPECT_EQ(edit("hello world", 20, 2, "tap ctrl+right\ntap ctrl+right\ntap return\n", 0).pos, 11);
}

TEST_F(LineEditorTest, KeysThatEndADialogFieldButNotTheRobotLine) {
    struct {
        const char *keys;
        int mode, cursor, key;
        const char *text;
    } cases[] = {
        {"tap backspace\n", 2, 0, 8, "ab"},
        {"tap backspace\ntap return\n", 1, 0, 13, "ab"},
        {"tap delete\n", 2, 2, 127, "ab"},
        {"tap delete\ntap return\n", 1, 2, 13, "ab"},
        {"tap lalt\n", 2, 1, 0, "ab"},
        {"tap lalt\ntap return\n", 1, 1, 13, "ab"},
        {"tap lshift\ntap return\n", 2, 1, 13, "ab"},
        {"tap ctrl+a\n", 2, 1, 1, "ab"},             // a control character ends a dialog field
        {"tap ctrl+a\ntap return\n", 1, 1, 13, "a\x01" "b"}, // and is entered on the robot line
        {"tap escape\n", 1, 1, 27, "ab"},
        {"tap escape\ntap return\n", 0, 1, 13, "ab"},
        {"tap tab\n", 0, 1, 9, "ab"},
        {"tap up\n", 1, 1, 273, "ab"},
        {"tap pagedown\n", 1, 1, 281, "ab"},
        {"tap f3\n", 1, 1, 284, "ab"},
        {"tap alt+t\n", 2, 1, 't', "ab"},
        {"tap delete\ntap return\n", 2, 0, 13, "b"},
        {"tap home\ntype x\ntap end\ntype y\ntap return\n", 2, 1, 13, "xaby"},
        {"tap left\ntap left\ntap left\ntype x\ntap right\ntype y\ntap return\n", 2, 2, 13, "xayb"},
        {"tap alt+backspace\ntype q\ntap return\n", 2, 1, 13, "q"},
    };
    // A row whose script ends in Return and gives 13 proves that the key before it did not end
    // editing. Backspace at position 0 shows both sides: exit mode 2 returns 8 at once, mode 1
    // stays in the field until Return.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        auto r = edit("ab", 10, c.mode, c.keys, c.cursor);
        EXPECT_EQ(r.key, c.key);
        EXPECT_EQ(r.text, c.text);
    }
}

TEST_F(LineEditorTest, CtrlBackspaceDeletesAWord) {
    EXPECT_EQ(edit("hello world", 20, 2, "tap ctrl+backspace\ntap return\n").text, "hello");
    // Position 6 is just behind the blank, with no word character directly before the cursor, so
    // the blank alone goes and hello stays.
    auto r = edit("hello world", 20, 2, "tap ctrl+backspace\ntap return\n", 6);
    EXPECT_EQ(r.text, "helloworld");
    EXPECT_EQ(r.pos, 5);
}

TEST_F(LineEditorTest, ClicksMoveTheCursorOrEndEditing) {
    auto at = [](int cx, int cy) {
        // Cells are 8 by 14 pixels, and the 3 added puts the click inside the cell: cell (12, 13)
        // becomes pixel (99, 185).
        return "mouse_move " + std::to_string(cx * 8 + 3) + " " + std::to_string(cy * 14 + 3) +
               "\nmouse_press 1\nmouse_release 1\n";
    };
    // Past the end of the text on the field's row: the cursor goes to the end.
    auto r = edit("abc", 10, 2, at(12, 13) + "type x\ntap return\n", 0);
    EXPECT_EQ(r.text, "abcx");
    // Inside the text.
    EXPECT_EQ(edit("abc", 10, 2, at(6, 13) + "type x\ntap return\n", 0).text, "axbc");
    // Another row, or beyond the field: -1, text unchanged.
    r = edit("abc", 10, 2, at(6, 12), 1);
    EXPECT_EQ(r.key, -1);
    EXPECT_EQ(r.text, "abc");
    EXPECT_EQ(r.pos, 1);
    // A limit of 10 draws 11 cells, columns 5 to 15, so column 16 is the first one past the field.
    EXPECT_EQ(edit("abc", 10, 2, at(16, 13)).key, -1);
    // A wheel turn on the field ends editing too.
    EXPECT_EQ(edit("abc", 10, 2, "mouse_move 60 185\nmouse_press 4\n").key, -1);
}

TEST_F(LineEditorTest, StartBeyondTheTextStartsAtTheEnd) {
    // Position 9 is cut back to the length, 3; x goes in there and the cursor ends at 4.
    auto r = edit("abc", 10, 2, "type x\ntap return\n", 9);
    EXPECT_EQ(r.text, "abcx");
    EXPECT_EQ(r.pos, 4);
}

TEST_F(LineEditorTest, TooLongTextIsShownWholeAndTakesNothingUntilShorter) {
    // With a limit of 5, x is refused at length 8 and y at length 7. Three more Backspaces leave
    // abcd, and z then fits as the fifth character.
    auto r = edit("abcdefgh", 5, 2, "type x\ntap backspace\ntype y\ntap backspace\ntap backspace\n"
                                    "tap backspace\ntype z\ntap return\n");
    EXPECT_EQ(r.text, "abcdz");
    EXPECT_EQ(row_text(frames.front(), 13, 5, 8), "abcdefgh");
}

TEST_F(LineEditorTest, AltCPicksACharacterFromTheSelector) {
    // Esc in the selector enters nothing.
    EXPECT_EQ(edit("ab", 10, 2, "tap alt+c\ntap escape\ntap return\n").text, "ab");
    EXPECT_EQ(line_editor_last_picked(), 0);
    // End gives 255, Up 223, four Lefts 219.
    auto r = edit("ab", 10, 2,
                  "tap alt+c\ntap end\ntap up\ntap left\ntap left\ntap left\ntap left\n"
                  "tap return\ntap return\n");
    // The first Return picks 219, which is 0xdb, in the selector; the second ends the edit.
    EXPECT_EQ(r.text, "ab\xdb");
    EXPECT_EQ(line_editor_last_picked(), 219);
    frames.clear();
    // The selector opens on the character picked last, so Return alone enters 219 again.
    EXPECT_EQ(edit("", 10, 2, "tap alt+c\ntap return\ntap return\n").text, "\xdb");
    // The selector opened on 219: its number shows it.
    EXPECT_EQ(row_text(frames[1], 16, 53, 3), "219");
    // With a filter, Alt+C is an ordinary key: Alt+c with text c is entered.
    EXPECT_EQ(edit("", 10, 1, "tap alt+c\ntap return\n", -1, 1).text, "C");
}

TEST_F(LineEditorTest, FieldDrawingFollowsMaskMidchars) {
    edit("A\xc4", 4, 2, "tap return\n");
    const presented_frame &f = frames.front();
    // With mask_midchars on, A is drawn from the second set of 256 characters while 0xc4 keeps its
    // own number.
    EXPECT_EQ(f.cells[13 * 80 + 5].char_index, 256 + 'A');
    EXPECT_EQ(f.cells[13 * 80 + 6].char_index, 0xc4);
    EXPECT_EQ(ui_color(f, 5, 13), 0x1F);
    // Limit 4 and length 2 give 4 - 2 + 1 = 3 blanks, in columns 7 to 9; column 10 stays
    // untouched.
    EXPECT_EQ(row_text(f, 13, 7, 3), "   "); // max_length - len + 1 blanks
    EXPECT_EQ(f.cells[13 * 80 + 10].char_index, 0);
    config.mask_midchars = 0;
    line_editor_use_config(&config);
    frames.clear();
    edit("A\n", 4, 2, "tap return\n");
    EXPECT_EQ(frames.front().cells[13 * 80 + 5].char_index, 'A');
    EXPECT_EQ(frames.front().cells[13 * 80 + 6].char_index, '\n'); // one cell, no new row
    EXPECT_EQ(frames.front().cells[13 * 80 + 5].bg, 17);
    // Without settings of its own the editor follows the running world's.
    line_editor_use_config(nullptr);
    auto *w = new world;
    world_init(*w);
    w->config.mask_midchars = 0;
    world *before = game;
    game = w;
    frames.clear();
    edit("A", 4, 2, "tap return\n");
    EXPECT_EQ(frames.front().cells[13 * 80 + 5].char_index, 'A');
    // The setting changes with no call to line_editor_use_config in between, so the editor must
    // look at the running world's value afresh for each edit.
    w->config.mask_midchars = 1;
    frames.clear();
    edit("A", 4, 2, "tap return\n");
    EXPECT_EQ(frames.front().cells[13 * 80 + 5].char_index, 256 + 'A');
    // The global must point back to the earlier world before this one is shut down and deleted, or
    // it would be left dangling.
    game = before;
    world_shutdown(*w);
    delete w;
}

TEST_F(LineEditorTest, AFieldAtTheRightEdgeStopsThere) {
    play("type abcdefgh\ntap return\n");
    char text[16] = "";
    // From column 75 five cells fit in a row of 80, yet all eight characters are accepted and
    // returned; what is cut off is the drawing, not the text.
    EXPECT_EQ(edit_line(text, 10, 75, 3, 0x1F, 2, 0, nullptr), 13);
    EXPECT_STREQ(text, "abcdefgh");
    const presented_frame &f = frames.back();
    EXPECT_EQ(row_text(f, 3, 75, 5), "abcde");
    // An empty row 4 shows that the characters past the edge did not wrap onto the next row.
    for (int x = 0; x < 80; x++) EXPECT_EQ(f.cells[4 * 80 + x].char_index, 0) << x;
}

TEST(LineEditOps, FilterRules) {
    struct {
        int c, filter, expected;
    } cases[] = {
        {'a', 1, 'A'},   {'A', 2, 'a'},   {'a', 3, 'a'},   {'5', 4, -1},   {'x', 8, -1},
        {'X', 8, -1},    {' ', 16, -1},   {200, 32, -1},   {126, 32, 126}, {'[', 64, -1},
        {'"', 64, -1},   {'a', 64, 'a'},  {'\\', 128, -1}, {':', 128, -1}, {'!', 256, -1},
        {'~', 256, -1},  {'@', 256, -1},  {'a', 256, 'a'}, {'5', 0, '5'},  {'a', 9, -1},
    };
    // Filters are bits that combine, and -1 means refused. Filter 9 is 1 + 8: 1 alone would give
    // A, but 8 refuses letters. With 1 and 2 both set, a stays lower case.
    for (const auto &c : cases)
        EXPECT_EQ(filter_character(c.c, c.filter), c.expected) << c.c << " filter " << c.filter;
}

TEST(LineEditOps, WordsAndDeletion) {
    EXPECT_EQ(word_left("a  bc", 5), 3);
    EXPECT_EQ(word_left("  ", 2), 0);
    // From the end of ab the move passes the comma and the blank, then runs to the end of cd.
    EXPECT_EQ(word_right("ab, cd", 2), 6);
    char text[32] = "one, two";
    EXPECT_EQ(delete_word(text, 8), 4); // back over the word and the blank before it
    EXPECT_STREQ(text, "one,");
    std::strcpy(text, "word");
    EXPECT_EQ(delete_word(text, 4), 0);
    EXPECT_STREQ(text, "");
    int pos = 1;
    std::strcpy(text, "ac");
    EXPECT_TRUE(enter_character(text, 3, pos, 'b', true));
    EXPECT_STREQ(text, "abc");
    // The text already holds 3 of 3 characters, so nothing more goes in.
    EXPECT_FALSE(enter_character(text, 3, pos, 'd', true));
    // There is room for this one, but a zero would act as the string's terminator, so it is
    // refused.
    EXPECT_FALSE(enter_character(text, 5, pos, 0, true));
}

} // namespace
} // namespace vtl::test
