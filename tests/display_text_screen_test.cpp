// The text screen's drawing operations, colour codes, numbers, the cursor
// colour and what present_screen asks of the renderer.
#include "display/charset.h"
#include "display/text_screen.h"
#include "display_support.h"
#include "input/input_state.h"

namespace vtl::test {
namespace {

// Each test draws into the shared 80 by 25 array of text cells and reads the cells straight back.
// The checks for untouched cells rely on the array being all zero when a test begins. The later
// tests put logging functions in place of four renderer hooks, so that what present_screen calls,
// and in which order, can be compared as strings.
auto &gs = graphics_state;

// Cells lie row by row, so (2, 3) is index 3 * 80 + 2 = 242. Nothing is range-checked here: keep x
// in 0..79 and y in 0..24.
const text_cell &at(int x, int y) { return gs.cells[y * 80 + x]; }

void expect_cell(int x, int y, int ch, int bg, int fg) {
    // A failure is reported at the lines below whoever called, so the trace adds which cell it
    // was.
    SCOPED_TRACE(testing::Message() << "cell (" << x << ", " << y << ")");
    EXPECT_EQ(at(x, y).char_index, ch);
    EXPECT_EQ(at(x, y).bg, bg);
    EXPECT_EQ(at(x, y).fg, fg);
}

// Character 0 drawn in colour 0x00 would also pass as untouched, so tests need a visible character
// or colour.
bool untouched(int x, int y) {
    const text_cell &c = at(x, y);
    return c.char_index == 0 && c.bg == 0 && c.fg == 0;
}

using text_screen_test = display_fixture;

TEST_F(text_screen_test, NewlineReturnsToTheStartColumn) {
    draw_text("ab\ncd", 10, 3, 0x1F, false, 0, 0);
    expect_cell(10, 3, 'a', 1, 15);
    expect_cell(11, 3, 'b', 1, 15);
    expect_cell(10, 4, 'c', 1, 15);
    expect_cell(11, 4, 'd', 1, 15);
    EXPECT_TRUE(untouched(12, 3));
}

TEST_F(text_screen_test, WritesStopAtTheLastCell) {
    // Column 78 of row 24 is index 1998, which leaves room for two characters; the other three are
    // dropped.
    draw_text("VWXYZ", 78, 24, 0x07, false, 0, 0);
    expect_cell(78, 24, 'V', 0, 7);
    expect_cell(79, 24, 'W', 0, 7);
    EXPECT_TRUE(untouched(0, 0)); // nothing wrapped round
    // Text past the right edge of a row continues on the next row.
    draw_text("123", 79, 5, 0x07, false, 0, 0);
    expect_cell(0, 6, '2', 0, 7);
    // The fill starts at index 1995, so only five of the ten cells fit.
    fill_cells(10, 75, 24, 'x', 0x12, 0, 0);
    expect_cell(79, 24, 'x', 1, 2);
    draw_text_line("abcdef", 77, 24, 0x07, false, 0, 0);
    expect_cell(79, 24, 'c', 0, 7);
    // The code "@1" takes up no cell, so A and B land in the last two cells, on background 1.
    draw_coded_text("@1ABCDEF", 78, 24, 0x07, 0, 0);
    expect_cell(79, 24, 'B', 1, 7);
    draw_number(123456, 0x07, 79, 24, 0, false, 10);
    expect_cell(79, 24, 256 + '1', 16, 23);
    // Row 25 would begin at index 2000, one past the end. Reading a colour there gives 0.
    draw_cell('q', 0x07, 0, 25, 0, 0);
    draw_cell('q', 0x07, 80, 0, 0, 0);
    draw_cell_at(0x07, 'q', 2000, 0, 0);
    draw_cell_at(0x07, 'q', -1, 0, 0);
    EXPECT_EQ(cell_color_at(2000), 0);
}

TEST_F(text_screen_test, TabsSkipCellsWhenExpanded) {
    // A tab met in column 1 moves draw_text on five cells, to column 6, but draw_text_line on ten,
    // to column 11. Skipped cells keep their contents.
    draw_text("a\tb", 0, 0, 0x07, true, 0, 0);
    expect_cell(0, 0, 'a', 0, 7);
    EXPECT_TRUE(untouched(1, 0));
    expect_cell(6, 0, 'b', 0, 7);
    draw_text_line("a\tb\nc", 0, 1, 0x07, true, 0, 0);
    expect_cell(11, 1, 'b', 0, 7);
    EXPECT_TRUE(untouched(0, 2)); // the line ends at the newline
    draw_text("a\tb", 0, 3, 0x07, false, 0, 0);
    expect_cell(1, 3, 9, 0, 7);
}

TEST_F(text_screen_test, UiFormsUseTheProtectedSetForPrintableBytesOnly) {
    // The UI forms add 16 to both colours, so 0x1E becomes 17 and 30. Only printable bytes move up
    // by 256: 'A' becomes 65 + 256 = 321, while 0xC4 stays 196.
    draw_text_ui("A\xC4", 0, 0, 0x1E, false);
    expect_cell(0, 0, 321, 17, 30);
    expect_cell(1, 0, 196, 17, 30);
    draw_text_line_ui("~\x7F\x1F", 0, 1, 0x00, false);
    expect_cell(0, 1, 256 + '~', 16, 16);
    expect_cell(1, 1, 256 + 127, 16, 16);
    expect_cell(2, 1, 31, 16, 16);
    // The last two arguments are the character and colour offsets; 256 and 16 give the same result
    // as the UI form.
    draw_text("A", 0, 2, 0x21, false, 256, 16);
    expect_cell(0, 2, 321, 18, 17);
}

TEST_F(text_screen_test, ColourCodes) {
    // "@" sets the background and "~" the foreground from one hex digit, a doubled mark draws
    // itself, and a mark at the end draws nothing. Colours without a code come from the 0x07
    // passed in.
    struct {
        const char *text;
        std::vector<text_cell> cells;
    } cases[] = {
        {"@1~EA", {{'A', 1, 14}}},
        {"@@", {{'@', 0, 7}}},
        {"~~x", {{'~', 0, 7}, {'x', 0, 7}}},
        {"ab@", {{'a', 0, 7}, {'b', 0, 7}}},
        {"@za", {{'z', 0, 7}, {'a', 0, 7}}},  // a mark before a non-digit is dropped
        {"~f@Ax", {{'x', 10, 15}}},           // digits in either case
        {"~", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // All cases draw at the same place, so a longer text left from an earlier case would break
        // the untouched check after a shorter one.
        std::fill(std::begin(gs.cells), std::end(gs.cells), text_cell{});
        draw_coded_text(c.text, 4, 2, 0x07, 0, 0);
        for (size_t i = 0; i < c.cells.size(); i++)
            expect_cell(4 + static_cast<int>(i), 2, c.cells[i].char_index, c.cells[i].bg,
                        c.cells[i].fg);
        EXPECT_TRUE(untouched(4 + static_cast<int>(c.cells.size()), 2));
    }
    // Codes add the colour offset; a newline returns to the start column.
    draw_coded_text("@2a\nb", 30, 10, 0x01, 256, 16);
    expect_cell(30, 10, 256 + 'a', 18, 17);
    expect_cell(30, 11, 256 + 'b', 18, 17);
}

TEST_F(text_screen_test, Numbers) {
    // When aligned right, x is the column of the last digit: 7 with at least three digits fills
    // columns 8 to 10 as 007. Otherwise x is the first column.
    draw_number(7, 0x1F, 10, 0, 3, true, 10);
    expect_cell(8, 0, 256 + '0', 17, 31);
    expect_cell(9, 0, 256 + '0', 17, 31);
    expect_cell(10, 0, 256 + '7', 17, 31);
    EXPECT_TRUE(untouched(7, 0));
    draw_number(255, 0x07, 0, 1, 0, false, 16);
    expect_cell(0, 1, 256 + 'f', 16, 23);
    expect_cell(1, 1, 256 + 'f', 16, 23);
    // The minus sign goes in front of the digits: '-' at 18, '4' at 19, '2' at 20.
    draw_number(-42, 0x07, 20, 2, 1, true, 10);
    expect_cell(18, 2, 256 + '-', 16, 23);
    expect_cell(20, 2, 256 + '2', 16, 23);
}

TEST_F(text_screen_test, CellColourDropsTheUiOffset) {
    // Taking 16 off each stored colour leaves 2 and 3, packed as 0x23.
    gs.cells[5] = {0, 18, 19};
    EXPECT_EQ(cell_color_at(5), 0x23);
    recolor_cells_ui(2, 5, 0, 0x4E);
    expect_cell(5, 0, 0, 20, 30);
    EXPECT_EQ(cell_color_at(6), 0x4E);
}

TEST_F(text_screen_test, SaveRestoreAndClear) {
    draw_text("hello", 0, 0, 0x07, false, 0, 0);
    // Only a pointer is passed on, so the buffer must hold the whole screen, 80 * 25 = 2000 cells.
    std::vector<text_cell> saved(2000);
    save_text_screen(saved.data());
    clear_text_screen(177, 0x4F);
    expect_cell(79, 24, 177, 4, 15);
    restore_text_screen(saved.data());
    expect_cell(4, 0, 'o', 0, 7);
    EXPECT_TRUE(untouched(79, 24));
}

TEST_F(text_screen_test, CursorColourFollowsTheGlyphAndMode) {
    // Both glyphs are defined here, one byte for each of 14 lines, so the results don't depend on
    // the font loaded.
    uint8_t solid[14], empty[14] = {};
    std::fill(solid, solid + 14, 0xFF);
    set_glyph(219, solid);
    set_glyph(1, empty);
    struct {
        text_cell cell;
        // In the last case 15 ^ 8 = 7, then 7 | 15 << 4 = 0xF7, plus 3 gives 0xFA.
        int mode, color;
    } cases[] = {
        {{219, 1, 1}, 0, 9},          // solid, bg = fg: fg ^ 8
        {{219, 2, 5}, 0, 2},          // solid: the background
        {{1, 2, 5}, 0, 5},            // other glyph: the foreground
        {{1, 6, 6}, 0, 14},           // other glyph, same colours
        {{1, 2, 5}, 1, 0x55},         // mode 1: a fully set pair
        {{1, 2, 21}, 2, 0x55},        // mode 2 takes the low nibble
        {{1, 2, 5}, 3, 0x28},         // mode 3: (5 | 2 << 4) + 3
        {{1, 15, 15}, 3, (0xF7 + 3)}, // fg ^ 8 = 7
    };
    for (const auto &c : cases)
        EXPECT_EQ(cursor_color(c.cell, c.mode), c.color)
            << "glyph " << c.cell.char_index << " bg " << int(c.cell.bg) << " fg "
            << int(c.cell.fg) << " mode " << c.mode;
}

// Robots and worlds pass any positions and texts: nothing may land outside
// the cell array, whatever the arguments (the sanitizer build checks reads).
TEST_F(text_screen_test, HostileArgumentsStayInsideTheScreen) {
    // These two values are markers: no drawing call may change them, and they are compared again
    // after the loop.
    gs.cursor_shape = 77;
    gs.cursor_x = 78;
    uint32_t seed = 99;
    // Unsigned arithmetic wraps by definition, and the shift leaves 24 bits, so the result is
    // never negative and its remainders can serve as indexes.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u, static_cast<int>(seed >> 8); };
    const int positions[] = {-100000, -81, -80, -1, 0, 1, 24, 25, 79, 80, 1999, 2000, 100000};
    std::string text;
    for (int i = 0; i < 3000; i++) {
        text.assign(static_cast<size_t>(next() % 300), 'x');
        // The literal has eight characters, so index 8 picks its terminating zero and the text may
        // end early.
        for (char &c : text) c = static_cast<char>("@~\n\tAB1f"[next() % 9]);
        int x = positions[next() % 13], y = positions[next() % 13];
        switch (next() % 8) {
        case 0: draw_text(text.c_str(), x, y, next(), next() & 1, next() % 600, next() % 40); break;
        case 1: draw_text_ui(text.c_str(), x, y, next(), next() & 1); break;
        case 2: draw_text_line(text.c_str(), x, y, next(), next() & 1, 0, 0); break;
        case 3: draw_coded_text(text.c_str(), x, y, next(), next() % 600, next() % 40); break;
        case 4: draw_number(next() - next(), next(), x, y, next() % 3000, next() & 1, next() % 2 ? 10 : 16); break;
        // Counts run from -100 to 4899, so both negative ones and ones larger than the screen
        // occur.
        case 5: fill_cells(next() % 5000 - 100, x, y, next(), next(), 0, 0); break;
        case 6: recolor_cells_ui(next() % 5000 - 100, x, y, next()); break;
        default: draw_cell_at(next(), next(), x * 80 + y, 0, 0); break;
        }
    }
    EXPECT_EQ(gs.cursor_shape, 77);
    EXPECT_EQ(gs.cursor_x, 78);
    // Character offsets up to 599 are passed in, yet a stored index must stay below 512, two sets
    // of 256.
    for (const text_cell &c : gs.cells) ASSERT_LT(c.char_index, 512);
}


// A renderer that records what present_screen asks of it.
struct call_log {
    // The hooks receive no context of the test's own, so they share this one log, which must be
    // cleared before each comparison.
    std::vector<std::string> calls;
} log_;
void log_cells(graphics_state_record &) { log_.calls.push_back("cells"); }
void log_bar(graphics_state_record &, int x, int y, int color, int rows, int first) {
    log_.calls.push_back("bar " + std::to_string(x) + " " + std::to_string(y) + " " +
                         std::to_string(color) + " " + std::to_string(rows) + " " +
                         std::to_string(first));
}
void log_invert(graphics_state_record &, int x, int y, int w, int h) {
    log_.calls.push_back("invert " + std::to_string(x) + " " + std::to_string(y) + " " +
                         std::to_string(w) + " " + std::to_string(h));
}
void log_flip(graphics_state_record &) { log_.calls.push_back("flip"); }

class present_test : public display_fixture {
protected:
    void SetUp() override {
        display_fixture::SetUp();
        gs.render.draw_cells = log_cells;
        gs.render.draw_cursor_bar = log_bar;
        gs.render.invert_rect = log_invert;
        gs.render.flip_frame = log_flip;
        log_.calls.clear();
        // With the blink on and its time set to now, the first present_screen has no toggle due
        // and shows the cursor.
        gs.cursor_blink_on = 1;
        gs.cursor_blink_time = ticks_ms();
        gs.cells[3 * 80 + 2] = {'A', 1, 4};
    }
};

TEST_F(present_test, CursorShapesAndOrder) {
    place_cursor(2, 3);
    set_cursor_shape(cursor_underline);
    present_screen();
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"cells", "bar 2 3 4 2 12", "flip"}));
    log_.calls.clear();
    set_cursor_shape(cursor_solid);
    present_screen();
    EXPECT_EQ(log_.calls[1], "bar 2 3 4 14 0");
    log_.calls.clear();
    set_cursor_shape(cursor_hidden);
    present_screen();
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"cells", "flip"}));
}

TEST_F(present_test, CursorBlinksAfter115Milliseconds) {
    set_cursor_shape(cursor_solid);
    // The exact limits hold only while ticks_ms advances by just what sleep_ms is given.
    sleep_ms(115);
    present_screen(); // exactly 115 ms: no toggle yet
    EXPECT_EQ(log_.calls.size(), 3u);
    sleep_ms(1);
    log_.calls.clear();
    present_screen();
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"cells", "flip"}));
    // A toggle also restarts the interval from the current time.
    EXPECT_EQ(gs.cursor_blink_time, ticks_ms());
}

TEST_F(present_test, PointerRectangleSnapsToItsSize) {
    set_cursor_shape(cursor_hidden);
    set_pointer_size(8, 14);
    show_pointer();
    set_pointer_x(100);
    set_pointer_y(30);
    present_screen();
    // The position is rounded down to a multiple of the pointer size: 100 to 12 * 8 = 96, and 30
    // to 2 * 14 = 28.
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"cells", "invert 96 28 8 14", "flip"}));
    hide_pointer();
    log_.calls.clear();
    present_screen();
    EXPECT_EQ(log_.calls.size(), 2u);
}

} // namespace
} // namespace vtl::test
