// Dialogs driven by scripted keys and clicks on the real event path: focus
// moves, each element kind's keys and drawing, the stock confirmations, and
// the frame and shadow of windows.
#include "audio/audio.h"
#include "audio/speaker.h"
#include "ui/dialog.h"
#include "ui/window.h"
#include "ui_support.h"

namespace vtl::test {
namespace {

using DialogTest = ui_fixture;

// Runs a dialog of the given elements at (10, 5), 40 x 15, and frees it.
int run(std::vector<element *> elements, int focus = 0, dialog *keep = nullptr) {
    dialog d;
    make_dialog(d, 10, 5, 40, 15, "Test", elements.data(), static_cast<int>(elements.size()),
                focus);
    int result = run_dialog(nullptr, d);
    if (keep) *keep = d;
    free_dialog(d);
    return result;
}

TEST_F(DialogTest, OneButtonKeepsTheFocusAndEnterReturnsItsValue) {
    script("tap tab\ntap tab\ntap return\n");
    EXPECT_EQ(run({make_text(2, 2, "Only one"), make_button(2, 4, "Go", 7)}), 7);
    // The button was drawn focused all along: " Go " at (12, 9) in 252.
    EXPECT_EQ(row_text(last_frame(), 9, 12, 4), " Go ");
    EXPECT_EQ(ui_color(last_frame(), 13, 9), 252);
    EXPECT_EQ(row_text(last_frame(), 7, 12, 8), "Only one");
    EXPECT_EQ(ui_color(last_frame(), 12, 7), 27);
    EXPECT_EQ(screen_stack_depth(), 0);
}

TEST_F(DialogTest, FrameTitleAndScreenRestore) {
    graphics_state.cells[5 * 80 + 10] = {'#', 1, 2};
    script("tap return\n");
    run({make_button(2, 2, "OK", 0)});
    const presented_frame &f = frames.front();
    EXPECT_EQ(f.cells[5 * 80 + 10].char_index, 256 + 218);
    EXPECT_EQ(row_text(f, 5, 27, 6), " Test ");
    EXPECT_EQ(ui_color(f, 28, 5), 31);
    EXPECT_EQ(f.cells[19 * 80 + 49].char_index, 256 + 217);
    // Shadow right of and below the window.
    EXPECT_EQ(ui_color(f, 50, 10), 0);
    EXPECT_EQ(ui_color(f, 30, 20), 0);
    // Freeing the dialog puts back what was under it.
    EXPECT_EQ(graphics_state.cells[5 * 80 + 10].char_index, '#');
}

TEST_F(DialogTest, FocusMovesWrapAndLeaveNoStaleHighlight) {
    // A, B, C buttons; Up from A wraps to C, Home back to A, Right to B.
    script("tap up\ntap home\ntap right\ntap space\n");
    int r = run({make_button(1, 1, "A", 1), make_text(1, 2, "text"), make_button(1, 3, "B", 2),
                 make_button(1, 4, "C", 3)});
    EXPECT_EQ(r, 2);
    const presented_frame &f = last_frame();
    EXPECT_EQ(ui_color(f, 12, 8), 252); // B focused
    EXPECT_EQ(ui_color(f, 12, 6), 176); // A no longer drawn focused
    EXPECT_EQ(ui_color(f, 12, 9), 176);
}

TEST_F(DialogTest, ShiftTabGoesBackAndEscapeGivesMinusOne) {
    script("tap shift+tab\ntap escape\n");
    dialog kept;
    EXPECT_EQ(run({make_button(1, 1, "A", 1), make_button(1, 3, "B", 2)}, 0, &kept), -1);
    EXPECT_EQ(kept.focus, 1);
    EXPECT_EQ(current_context(), 0);
    EXPECT_EQ(screen_stack_depth(), 0);
}

TEST_F(DialogTest, DialogPushesTheHelpContextWith72AsNinetyEight) {
    push_context(72);
    script("tap return\n");
    run({make_button(1, 1, "A", 1)});
    EXPECT_EQ(frames.front().context, 98);
    EXPECT_EQ(current_context(), 72);
}

TEST_F(DialogTest, RadioButtonsMoveWithinTheirChoices) {
    const char *choices[] = {"Red", "Green", "Blue"};
    struct {
        const char *keys;
        int start, expected;
    } cases[] = {
        {"tap down\n", 0, 1},           {"tap down\ntap down\ntap down\n", 0, 2},
        {"tap up\n", 0, 0},             {"tap pagedown\n", 0, 2},
        {"tap pageup\n", 2, 0},         {"tap left\n", 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        int selected = c.start;
        script(std::string(c.keys) + "tap tab\ntap return\n");
        run({make_radio(2, 2, choices, 3, 5, &selected), make_button(2, 6, "OK", 0)});
        EXPECT_EQ(selected, c.expected);
    }
    // Drawing: the mark on the selected row, the focused row recoloured.
    int selected = 1;
    script("tap down\ntap escape\n");
    run({make_radio(2, 2, choices, 3, 5, &selected), make_button(2, 6, "OK", 0)});
    const presented_frame &f = frames[frames.size() - 1];
    EXPECT_EQ(row_text(f, 8, 12, 9), "( ) Green");
    EXPECT_EQ(row_text(f, 9, 12, 8), "(\a) Blue");
    EXPECT_EQ(f.cells[9 * 80 + 13].char_index, 7); // from the game set
    EXPECT_EQ(ui_color(f, 16, 9), 31);
    EXPECT_EQ(ui_color(f, 16, 8), 25);
}

TEST_F(DialogTest, ClicksSelectARadioRowAndPressAButton) {
    const char *choices[] = {"One", "Two", "Three"};
    int selected = 0;
    // Radio at (12, 7); row 2 is screen row 9. Button "OK" at (12, 12).
    std::string s = "mouse_move " + std::to_string(13 * 8 + 4) + " " + std::to_string(9 * 14 + 7) +
                    "\nmouse_press 1\nmouse_release 1\nmouse_move " + std::to_string(13 * 8) +
                    " " + std::to_string(12 * 14 + 3) + "\nmouse_press 1\nmouse_release 1\n";
    script(s);
    EXPECT_EQ(run({make_radio(2, 2, choices, 3, 5, &selected), make_button(2, 7, "OK", 5)}), 5);
    EXPECT_EQ(selected, 2);
}

TEST_F(DialogTest, NumberBoxKeys) {
    struct {
        const char *keys;
        int min, max, start, expected;
    } cases[] = {
        {"type 3\n", 1, 8, 8, 3},        // at the maximum a digit starts afresh
        {"type 39\n", 1, 8, 8, 8},       // 39 is clamped to 8
        {"type 5\n", 0, 100, 12, 100},   // 125 clamped
        {"type 5\n", 0, 1000, 12, 125},
        {"tap up\n", 0, 100, 50, 51},    {"tap right\n", 0, 100, 50, 51},
        {"tap alt+up\n", 0, 100, 50, 60}, {"tap ctrl+down\n", 0, 100, 50, 40},
        {"tap pageup\n", 0, 1000, 50, 150}, {"tap pagedown\n", 0, 1000, 50, 0},
        {"tap home\n", 3, 90, 50, 3},    {"tap end\n", 3, 90, 50, 90},
        {"tap backspace\n", 0, 1000, 456, 45}, {"tap backspace\n", 10, 1000, 12, 10},
        {"tap left\n", 1, 9, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        int value = c.start;
        script(std::string(c.keys) + "tap tab\ntap return\n");
        run({make_number(2, 2, "N: ", c.min, c.max, false, &value), make_button(2, 4, "OK", 0)});
        EXPECT_EQ(value, c.expected);
    }
}

TEST_F(DialogTest, NumberBoxDrawsDigitsOrAField) {
    int small = 3, large = 42;
    script("tap escape\n");
    run({make_number(2, 2, "Speed- ", 1, 9, false, &small),
         make_number(2, 3, "Volume- ", 0, 500, false, &large)});
    const presented_frame &f = last_frame();
    // Digits 1..9 after the question, the current one in 31.
    EXPECT_EQ(row_text(f, 7, 12, 16), "Speed- 123456789");
    EXPECT_EQ(ui_color(f, 21, 7), 31);
    EXPECT_EQ(ui_color(f, 20, 7), 25);
    // A 7-cell field with the value right-aligned, then two arrows.
    EXPECT_EQ(row_text(f, 8, 20, 7), "     42");
    EXPECT_EQ(ui_color(f, 20, 8), 159);
    EXPECT_EQ(ui_color(f, 27, 8), 249);
    EXPECT_EQ(ui_color(f, 28, 8), 249);
}

TEST_F(DialogTest, ListOfFortyShowsAScrollBarAndEndScrollsToTheLast) {
    std::vector<std::string> names;
    for (int i = 1; i <= 40; i++) names.push_back("item " + std::to_string(i));
    std::vector<const char *> items;
    for (auto &n : names) items.push_back(n.c_str());
    int selected = 0;
    dialog kept;
    script("tap end\ntap escape\n");
    // The list at (12, 6), 20 wide, 17 rows; the bar in column 32.
    run({make_list(2, 1, items.data(), 40, 17, 20, 1, &selected)}, 0, &kept);
    EXPECT_EQ(selected, 39);
    const presented_frame &first = frames.front();
    EXPECT_EQ(first.cells[6 * 80 + 32].char_index, 30);
    EXPECT_EQ(first.cells[22 * 80 + 32].char_index, 31);
    EXPECT_EQ(ui_color(first, 32, 6), 30);
    EXPECT_EQ(first.cells[7 * 80 + 32].char_index, 219); // thumb at the top
    EXPECT_EQ(ui_color(first, 32, 7), 144);
    EXPECT_EQ(first.cells[21 * 80 + 32].char_index, 177);
    EXPECT_EQ(ui_color(first, 12, 6), 249); // item 1 selected, focused
    const presented_frame &f = last_frame();
    EXPECT_EQ(row_text(f, 22, 12, 7), "item 40");
    EXPECT_EQ(ui_color(f, 12, 22), 249);
    EXPECT_EQ(row_text(f, 6, 12, 7), "item 24");
    EXPECT_EQ(f.cells[21 * 80 + 32].char_index, 219); // thumb at the bottom
    EXPECT_EQ(f.cells[7 * 80 + 32].char_index, 177);
}

TEST_F(DialogTest, ListSearchScrollsAFarItemToTheMiddle) {
    std::vector<std::string> names;
    for (int i = 1; i <= 40; i++) names.push_back("item" + std::to_string(i)); // a space would confirm
    std::vector<const char *> items;
    for (auto &n : names) items.push_back(n.c_str());
    int selected = 0;
    dialog kept;
    script("type item30\ntap escape\n");
    run({make_list(2, 1, items.data(), 40, 17, 20, 1, &selected)}, 0, &kept);
    EXPECT_EQ(selected, 29);
    // Item 30 on the middle row (6 + 8), item 22 at the top.
    EXPECT_EQ(row_text(last_frame(), 14, 12, 6), "item30");
    EXPECT_EQ(row_text(last_frame(), 6, 12, 6), "item22");
}

TEST_F(DialogTest, TheWheelStepsLikeUpAndDown) {
    const char *choices[] = {"One", "Two", "Three"};
    int selected = 0;
    script("mouse_move 100 100\nmouse_press 5\nmouse_release 5\nmouse_press 5\nmouse_release 5\n"
           "mouse_press 4\nmouse_release 4\ntap escape\n");
    run({make_radio(2, 2, choices, 3, 5, &selected), make_button(2, 6, "OK", 0)});
    EXPECT_EQ(selected, 1);
}

TEST_F(DialogTest, ListKeysEnterAndItemsCutToWidth) {
    const char *items[] = {"a", "b", "c", "d", "e", "a very long item name"};
    struct {
        const char *keys;
        int expected;
    } cases[] = {{"tap down\ntap down\n", 2}, {"tap pagedown\n", 3}, {"tap end\ntap up\n", 4},
                 {"tap end\ntap pageup\n", 2}, {"tap home\n", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        int selected = 0;
        script(std::string(c.keys) + "tap return\n");
        EXPECT_EQ(run({make_list(2, 1, items, 6, 3, 10, 9, &selected)}), 9);
        EXPECT_EQ(selected, c.expected);
    }
    int selected = 5;
    script("tap escape\n");
    run({make_list(2, 1, items, 6, 3, 10, 9, &selected)});
    EXPECT_EQ(row_text(last_frame(), 8, 12, 10), "a very lo ");
}

TEST_F(DialogTest, ListSearchTakesQuickLettersTogether) {
    const char *items[] = {"alpha", "Monday", "moon", "omega"};
    int selected = 0;
    script("type mo\ntap escape\n");
    run({make_list(2, 1, items, 4, 3, 10, 1, &selected)});
    EXPECT_EQ(selected, 1);
    // With a pause longer than 300 ms the o starts a new search.
    selected = 0;
    script("type m\nwait 12\ntype o\ntap escape\n");
    run({make_list(2, 1, items, 4, 3, 10, 1, &selected)});
    EXPECT_EQ(selected, 3);
    // Alt+letter is no search; it goes to the owner.
    selected = 0;
    script("tap alt+m\ntap escape\n");
    run({make_list(2, 1, items, 4, 3, 10, 1, &selected)});
    EXPECT_EQ(selected, 0);
}

TEST_F(DialogTest, ListClicksPickThenConfirm) {
    const char *items[] = {"one", "two", "three"};
    int selected = 0;
    // List rows at screen rows 6..8, x from 12.
    std::string at = "mouse_move 100 " + std::to_string(8 * 14 + 5) + "\n";
    script(at + "mouse_press 1\nmouse_release 1\nmouse_press 1\nmouse_release 1\n");
    EXPECT_EQ(run({make_list(2, 1, items, 3, 3, 10, 4, &selected)}), 4);
    EXPECT_EQ(selected, 2);
    // Holding the button down repeats the click but does not confirm.
    selected = 0;
    script(at + "mouse_press 1\nwait 20\nmouse_release 1\ntap escape\n");
    EXPECT_EQ(run({make_list(2, 1, items, 3, 3, 10, 4, &selected)}), -1);
    EXPECT_EQ(selected, 2);
}

TEST_F(DialogTest, InputBoxEditsItsBufferAndTabLeaves) {
    char name[21] = "abc";
    script("type de\ntap tab\ntap return\n");
    EXPECT_EQ(run({make_input(2, 2, "Name: ", 20, 0, name), make_button(2, 4, "OK", 3)}), 3);
    EXPECT_STREQ(name, "abcde");
    // The field follows the question in colour 159.
    bool seen = false;
    for (const auto &f : frames)
        if (row_text(f, 7, 12, 11) == "Name: abcde" && ui_color(f, 18, 7) == 159) seen = true;
    EXPECT_TRUE(seen);
}

TEST_F(DialogTest, ClickInAnInputFieldPlacesTheCursor) {
    char name[21] = "abcdef";
    // The field starts at column 12 + 6 = 18; click column 20 (between b and c).
    std::string s = "mouse_move " + std::to_string(20 * 8 + 2) + " " + std::to_string(7 * 14 + 2) +
                    "\nmouse_press 1\nmouse_release 1\ntype X\ntap return\ntap return\n";
    script(s);
    EXPECT_EQ(run({make_button(2, 4, "OK", 3), make_input(2, 2, "Name: ", 20, 0, name)}), 3);
    EXPECT_STREQ(name, "abXcdef");
}

TEST_F(DialogTest, AClickOnTheQuestionFocusesWithoutEditing) {
    char name[21] = "abc";
    // The question "Name: " covers columns 12..17 of row 7.
    std::string s = "mouse_move " + std::to_string(13 * 8) + " " + std::to_string(7 * 14) +
                    "\nmouse_press 1\nmouse_release 1\ntype x\ntap tab\ntap return\n";
    script(s);
    EXPECT_EQ(run({make_button(2, 4, "OK", 3), make_input(2, 2, "Name: ", 20, 0, name)}), 3);
    // The click moved the focus; the typing went to the editor started by
    // the next idle pass, at the end of the text.
    EXPECT_STREQ(name, "abcx");
}

TEST_F(DialogTest, AltTPlaysTheTextOnlyForAKindOfInput) {
    start_audio(config); // headless: no device, the notes only queue
    set_speaker_switch(1);
    clear_notes();
    char tune[21] = "cdefg";
    script("tap alt+t\ntap escape\n");
    run({make_input(2, 2, "Tune: ", 20, 0, tune)});
    EXPECT_EQ(queued_note_count(), 0);
    script("tap alt+t\ntap escape\n");
    run({make_input(2, 2, "Tune: ", 20, 4, tune)});
    EXPECT_GE(queued_note_count(), 4); // the first note may already be sounding
    clear_notes();
    stop_audio();
}

TEST_F(DialogTest, ConfirmBoxLayoutAndAnswers) {
    script("tap return\n");
    EXPECT_EQ(confirm_box(nullptr, "Really?"), 0);
    const presented_frame &f = frames.front();
    EXPECT_EQ(row_text(f, 9, 36, 9), " Really? ");
    EXPECT_EQ(row_text(f, 11, 25, 4), " OK ");
    EXPECT_EQ(row_text(f, 11, 47, 8), " Cancel ");
    script("tap tab\ntap return\n");
    EXPECT_EQ(confirm_box(nullptr, "Really?"), 1);
    script("tap escape\n");
    EXPECT_EQ(confirm_box(nullptr, "Really?"), -1);
    EXPECT_EQ(screen_stack_depth(), 0);
}

TEST_F(DialogTest, YesNoBoxWidthFollowsTheMessage) {
    struct {
        size_t length;
        int left, right; // the window's outer columns
    } cases[] = {{10, 10, 69}, {60, 8, 71}, {61, 7, 72}, {76, 0, 79}, {90, 0, 79}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        frames.clear();
        std::string message(c.length, 'm');
        script("tap right\ntap return\n");
        EXPECT_EQ(yes_no_box(nullptr, message.c_str()), 1);
        const presented_frame &f = frames.front();
        EXPECT_EQ(f.cells[9 * 80 + c.left].char_index, 256 + 218);
        EXPECT_EQ(f.cells[9 * 80 + c.right].char_index, 256 + 191);
        int w = c.right - c.left + 1;
        EXPECT_EQ(row_text(f, 11, c.left + (w - 4) / 3 - 2, 5), " Yes ");
        EXPECT_EQ(row_text(f, 11, c.left + (2 * w - 8) / 3 - 1, 4), " No ");
    }
}

TEST_F(DialogTest, WindowsRefuseCornersOffTheScreen) {
    EXPECT_EQ(draw_window(-1, 0, 10, 10, 31, 16, 25, true, true), 1);
    EXPECT_EQ(draw_window(0, 0, 80, 10, 31, 16, 25, true, true), 1);
    EXPECT_EQ(draw_window(0, 0, 10, 25, 31, 16, 25, true, true), 1);
    for (int i = 0; i < screen_cells; i++) EXPECT_EQ(graphics_state.cells[i].char_index, 0);
}

TEST_F(DialogTest, WindowEdgesCornersAndShadow) {
    // Corners given in reverse order; corner colour 0.
    EXPECT_EQ(draw_window(8, 6, 2, 3, 0x1F, 0x17, 0, true, true), 0);
    auto at = [](int x, int y) { return graphics_state.cells[y * 80 + x]; };
    EXPECT_EQ(at(2, 3).char_index, 256 + 218);
    EXPECT_EQ(ui_color(2, 3), 0x1F);
    EXPECT_EQ(at(8, 6).char_index, 256 + 217);
    EXPECT_EQ(ui_color(8, 6), 0x17);
    EXPECT_EQ(at(8, 3).char_index, 256 + 191);
    EXPECT_EQ(ui_color(8, 3), 0x17); // top-right takes the dark colour
    EXPECT_EQ(at(2, 6).char_index, 256 + 192);
    EXPECT_EQ(ui_color(2, 6), 0x1F); // bottom-left takes the colour
    EXPECT_EQ(at(5, 3).char_index, 256 + 196);
    EXPECT_EQ(at(5, 6).char_index, 256 + 196);
    EXPECT_EQ(ui_color(5, 6), 0x17);
    EXPECT_EQ(at(2, 4).char_index, 256 + 179);
    EXPECT_EQ(ui_color(8, 4), 0x17);
    EXPECT_EQ(at(5, 4).char_index, 256 + 32);
    EXPECT_EQ(ui_color(5, 4), 0x1F);
    // Shadow: column 9 rows 4..6, row 7 columns 3..8, and (9, 7).
    for (int y = 4; y <= 7; y++) EXPECT_EQ(ui_color(9, y), 0) << y;
    for (int x = 3; x <= 9; x++) EXPECT_EQ(ui_color(x, 7), 0) << x;
    EXPECT_EQ(at(9, 3).char_index, 0);
    EXPECT_EQ(at(2, 7).char_index, 0);
    // A window at the right and bottom edges has no shadow there.
    reset_graphics_state();
    draw_window(70, 20, 79, 24, 0x1F, 0x17, 0x19, true, false);
    EXPECT_EQ(ui_color(79, 20), 0x19);
    EXPECT_EQ(at(75, 22).char_index, 0); // not filled
}

TEST_F(DialogTest, ScreenStackRestoresInOrder) {
    graphics_state.cells[0].char_index = 'a';
    push_screen();
    graphics_state.cells[0].char_index = 'b';
    push_screen();
    graphics_state.cells[0].char_index = 'c';
    pop_screen();
    EXPECT_EQ(graphics_state.cells[0].char_index, 'b');
    pop_screen();
    EXPECT_EQ(graphics_state.cells[0].char_index, 'a');
    EXPECT_EQ(screen_stack_depth(), 0);
}

using DialogDeathTest = ui_fixture;

TEST_F(DialogDeathTest, SeventhNestedWindowEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            script("tap e\n");
            for (int i = 0; i < 7; i++) push_screen();
        },
        ::testing::ExitedWithCode(255), "");
}

TEST_F(DialogDeathTest, PopWithNothingSavedEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            script("tap escape\ntap return\ntap e\n");
            pop_screen();
        },
        ::testing::ExitedWithCode(255), "");
}

} // namespace
} // namespace vtl::test
