// Reading a Sign or a Scroll: the window, the lines around the current one,
// moving through them by keys and clicks, closing, and what touching the
// two things leaves on the board.
#include <gtest/gtest.h>

#include "display/text_screen.h"
#include "engine/items.h"
#include "engine/movement.h"
#include "engine/scroll_reader.h"
#include "game_support.h"
#include "ui_support.h"

using namespace vtl;
using namespace vtl::test;
using vtl_test::board_world;
using vtl_test::make_game_world;

namespace {

// A Sign at (2, 1) east of the player, a Scroll at (2, 0); both read
// record 1, and record 2 has a single line.
std::unique_ptr<board_world> reading_world() {
    return make_game_world("board 0 \"a\"\n size 5 3\n legend\n  . = Floor 7\n"
                           "  @ = Player 0x1b 0 / Floor 7\n  S = Sign 15 1\n  s = Scroll 15 1\n end\n"
                           " map\n..s..\n.@S..\n.....\n"
                           " scroll 1\n  line \"one\"\n  line \"two\"\n  line \"three\"\n  line \"four\"\n end\n"
                           " scroll 2\n  line \"alone\"\n end\nend\n");
}

// The text area of a frame, rows 6..18, each row's text without its blanks
// on the right.
std::vector<std::string> text_rows(const presented_frame &f) {
    std::vector<std::string> rows;
    // These are 13 rows, so index 6 is screen row 12, the middle one, where the reader shows the
    // current line. The tests below rely on that index.
    for (int y = 6; y <= 18; y++) {
        std::string s = row_text(f, y, 8, 64);
        // On a blank row find_last_not_of returns npos, and adding one wraps it to 0, so the whole
        // string is erased and the row compares equal to "".
        s.erase(s.find_last_not_of(' ') + 1);
        rows.push_back(s);
    }
    return rows;
}

class ScrollReader : public ui_fixture {};

TEST_F(ScrollReader, KeysMoveThroughTheLinesAndStopAtBothEnds) {
    // Record 1 has four lines, so a page is longer than the text: page down from "one" stops at
    // "four", and page up from "two" stops at "one". With the single line of record 2, every key
    // must leave "alone" in place.
    struct row {
        int record;
        const char *keys;
        const char *middle; // the current line when the window closes
    } rows[] = {
        {2, "tap up\ntap down\ntap pageup\ntap pagedown\ntap home\ntap end\ntap escape\n", "alone"},
        {1, "tap pagedown\ntap return\n", "four"},
        {1, "tap end\ntap up\ntap escape\n", "three"},
        {1, "tap down\ntap down\ntap home\ntap return\n", "one"},
        {1, "tap down\ntap pageup\ntap escape\n", "one"},
        {1, "tap end\ntap down\ntap escape\n", "four"},
    };
    for (const row &r : rows) {
        auto bw = reading_world();
        script(r.keys);
        // Without this, the last frame could belong to an earlier row's window.
        frames.clear();
        // If the closing key is ignored, the script runs out and script_over is thrown. Catching
        // it here fails this row by name and lets the others run.
        try { read_scroll(bw->w, r.record, 0); } catch (script_over &) { ADD_FAILURE() << "still open " << r.keys; }
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(text_rows(frames.back())[6], r.middle) << r.keys;
        script_stop();
    }
}

TEST_F(ScrollReader, TheLinesAroundTheCurrentOneAndTheTitleOfEachForm) {
    auto bw = reading_world();
    // Written on exactly the cells the title will cover, so the check after closing shows whether
    // the window put them back.
    draw_text("under there", 34, 4, 7, false, 0, 0);
    script("tap down\ntap end\ntap escape\n");
    frames.clear();
    // The last argument picks the title: 1 gives Sign and 0 gives Scroll, with the same record
    // behind both.
    read_scroll(bw->w, 1, 1);
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(row_text(frames[0], 4, 34, 11), "   Sign    ");
    using rows = std::vector<std::string>;
    // Thirteen empty rows, matching text_rows(). The current line stays at index 6 and the text
    // slides past it, so at the last line "one" has moved up to index 3.
    rows first(13), second(13), last(13);
    first[6] = "one", first[7] = "two", first[8] = "three", first[9] = "four";
    second[5] = "one", second[6] = "two", second[7] = "three", second[8] = "four";
    last[3] = "one", last[4] = "two", last[5] = "three", last[6] = "four";
    EXPECT_EQ(text_rows(frames[1]), first);
    EXPECT_EQ(text_rows(frames.back()), last);
    bool seen_second = false;
    // The middle state is searched for in all the frames, so the test does not depend on how many
    // frames each key produces.
    for (const presented_frame &f : frames) seen_second |= text_rows(f) == second;
    EXPECT_TRUE(seen_second);
    // The screen under the window comes back.
    EXPECT_EQ(row_text(4, 34, 11), "under there");
    script_stop();

    script("tap escape\n");
    frames.clear();
    read_scroll(bw->w, 1, 0);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(row_text(frames[0], 4, 34, 11), "  Scroll   ");
    // The hex escape ends at the colon, which is not a hex digit. Text starting with a digit or a
    // letter from a to f would be swallowed into it.
    EXPECT_EQ(row_text(frames[0], 20, 21, 39), "\x12: Scroll text   Esc/Enter: End reading");
}

TEST_F(ScrollReader, ClicksMoveToTheClickedLineOrClose) {
    // Cells are 8 x 14 pixels: y 203 is on row 14, 133 on row 9, 175 on
    // row 12; x 164 is column 20, x 44 column 5.
    struct row {
        // The click moves by its distance from row 12. Row 14 is two below, so "one" becomes
        // "three"; row 9 is three above, so "four" becomes "one". A click on row 12 itself, or on
        // column 5 outside the window, closes it, so those scripts have no escape.
        const char *events;
        const char *middle;
    } rows[] = {
        {"mouse_move 164 203\nmouse_press 1\nmouse_release 1\ntap escape\n", "three"},
        {"tap end\nmouse_move 164 133\nmouse_press 1\nmouse_release 1\ntap escape\n", "one"},
        {"tap down\nmouse_move 164 175\nmouse_press 1\nmouse_release 1\n", "two"},
        {"tap down\nmouse_move 44 203\nmouse_press 1\nmouse_release 1\n", "two"},
    };
    for (const row &r : rows) {
        auto bw = reading_world();
        script(r.events);
        frames.clear();
        try { read_scroll(bw->w, 1, 0); } catch (script_over &) { ADD_FAILURE() << "still open " << r.events; }
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(text_rows(frames.back())[6], r.middle) << r.events;
        script_stop();
    }
}

TEST_F(ScrollReader, AFadedScreenShowsTheWindowOnABlankScreenAndFadesAgain) {
    auto bw = reading_world();
    draw_text("under", 0, 0, 7, false, 0, 0);
    fade_out_instant();
    script("tap escape\n");
    frames.clear();
    read_scroll(bw->w, 1, 0);
    const presented_frame *window = nullptr;
    for (const presented_frame &f : frames)
        if (!window && row_text(f, 4, 34, 11) == "  Scroll   ") window = &f;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->faded, 0);
    // The old text must not show around the window, yet it has to be back on the screen
    // afterwards, which is still faded.
    EXPECT_EQ(row_text(*window, 0, 0, 5), "     ");
    EXPECT_TRUE(is_faded());
    EXPECT_EQ(row_text(0, 0, 5), "under");
}

TEST_F(ScrollReader, DamagedOrMissingTextsShowAnEmptyWindow) {
    auto bw = reading_world();
    // No end mark, no NUL: the reader keeps to the bytes the record holds.
    scroll &s = *bw->b().scrolls[2];
    // The leading 1 is not shown, so the line reads "abc". The size set below claims 400 bytes
    // while only four exist, and moving to the end must not read past them.
    s.text.assign({1, 'a', 'b', 'c'});
    s.text_size = 400;
    // The board defines only records 1 and 2, so 0 and 9 stand for texts that do not exist. Every
    // movement key must still work in the empty window.
    for (int record : {2, 0, 9}) {
        script("tap end\ntap down\ntap home\ntap escape\n");
        frames.clear();
        read_scroll(bw->w, record, 0);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(text_rows(frames.back())[6], record == 2 ? "abc" : "") << record;
        script_stop();
    }
}

TEST_F(ScrollReader, ALongLineStopsAtTheWindowsSide) {
    auto bw = reading_world();
    std::string line(70, 'x');
    scroll &s = *bw->b().scrolls[2];
    s.text.assign({1});
    s.text.insert(s.text.end(), line.begin(), line.end());
    s.text.push_back(10);
    s.text.push_back(0);
    // The marker byte, 70 letters, the newline and the closing NUL make 73 bytes, so here the
    // stated size agrees with the content.
    s.text_size = static_cast<int>(s.text.size());
    script("tap escape\n");
    frames.clear();
    read_scroll(bw->w, 2, 0);
    ASSERT_FALSE(frames.empty());
    // The text area is 64 columns wide, from 8 to 71, so six of the 70 letters are cut off and
    // column 72 must keep the window's own side.
    EXPECT_EQ(row_text(frames.back(), 12, 8, 64), std::string(64, 'x'));
    EXPECT_NE(row_text(frames.back(), 12, 72, 1), "x");
}

// Touching: the text is read (the window opens), then a Scroll is taken and
// a Sign stays.
TEST_F(ScrollReader, TouchingASignKeepsItAndAScrollIsTaken) {
    struct row {
        int x, y, d;
        int result, left;
        const char *title;
    } rows[] = {
        {2, 1, dir_east, 0, thing_sign, "   Sign    "},
        {2, 0, dir_north, 1, thing_space, "  Scroll   "},
    };
    for (const row &r : rows) {
        auto bw = reading_world();
        // The keys have to be queued before the touch, because touch_item() returns only once the
        // window has closed.
        script("tap escape\n");
        frames.clear();
        // The result tells the two apart: 1 when the thing was taken and its cell emptied, 0 when
        // it stays.
        EXPECT_EQ(touch_item(bw->w, bw->at(r.x, r.y), r.d), r.result) << r.title;
        EXPECT_EQ(bw->id(r.x, r.y), r.left) << r.title;
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(row_text(frames[0], 4, 34, 11), r.title);
        EXPECT_EQ(text_rows(frames.back())[6], "one");
        script_stop();
    }
}

} // namespace
