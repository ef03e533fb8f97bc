// The help texts and their viewer: the file's format and the mistakes it
// refuses, which page a screen and a help-context number choose, the pages
// the shipped file must hold, and what the viewer shows when the file is
// missing or damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "display/text_screen.h"
#include "ui/help_text.h"
#include "ui/help_viewer.h"
#include "ui/screen_stack.h"
#include "ui_support.h"
#include "world_fixture.h"

using namespace vtl;
using namespace vtl::test;

namespace {

// One text exercises the format's rules together: the blank line between "one" and "  two" is kept
// while those after "two" are dropped, leading spaces survive, the carriage returns vanish, and a
// '#' line inside a page is skipped. A heading without a number gives context -1.
TEST(HelpText, PagesAreSplitAtTheirHeadingsWithoutCommentsOrTrailingBlanks) {
    help_book b = parse_help_text("# a comment\n\n[title] The title\none\n\n  two\n\n\n"
                                  "[play 91] Playing\r\nthree\r\n# not a line\n[play]\n");
    ASSERT_EQ(b.problem, "");
    ASSERT_EQ(b.pages.size(), 3u);
    EXPECT_EQ(b.pages[0].screen, "title");
    EXPECT_EQ(b.pages[0].context, -1);
    EXPECT_EQ(b.pages[0].title, "The title");
    EXPECT_EQ(b.pages[0].lines, (std::vector<std::string>{"one", "", "  two"}));
    EXPECT_EQ(b.pages[1].context, 91);
    EXPECT_EQ(b.pages[1].title, "Playing");
    EXPECT_EQ(b.pages[1].lines, (std::vector<std::string>{"three"}));
    EXPECT_TRUE(b.pages[2].lines.empty());

    // The context's own page first, then the screen's.
    EXPECT_EQ(find_help_page(b, "play", 91), &b.pages[1]);
    // No play page carries 13, so the lookup falls back to the page whose context is -1.
    EXPECT_EQ(find_help_page(b, "play", 13), &b.pages[2]);
    // 91 exists only under play, and a number never matches across screens, so title gets its
    // general page.
    EXPECT_EQ(find_help_page(b, "title", 91), &b.pages[0]);
    EXPECT_EQ(find_help_page(b, "error", 0), nullptr);
}

// Each row expects no pages at all, even where a good heading precedes the bad line, so one
// mistake refuses the whole text.
TEST(HelpText, ADamagedTextHasNoPagesAndNamesItsLine) {
    // One character over the limit of 64; the check after the loop covers exactly 64, there
    // without a final newline.
    const std::string long_line(65, 'x');
    struct row {
        // A std::string, because the last row holds a NUL that a C string would end at; its
        // explicit length of 8 counts four bytes for "[a]\n" and four for "x\0y\n".
        std::string text;
        const char *problem;
    } rows[] = {
        {"[a]\n" + long_line + "\n", "line 2: a line longer than 64 characters"},
        {"[a]\nok\n\tno\n", "line 3: a character other than printable ASCII"},
        {"[a]\ncaf\xC3\xA9\n", "line 2: a character other than printable ASCII"},
        {"loose text\n[a]\n", "line 1: text before the first page heading"},
        {"[a\n", "line 1: a page heading without its ']'"},
        {"[] t\n", "line 1: a page heading without a screen name"},
        {"[Play] t\n", "line 1: a screen name of other than lower-case letters, digits and '_'"},
        {"[play x]\n", "line 1: a help-context number other than 0 to 255"},
        {"[play 256]\n", "line 1: a help-context number other than 0 to 255"},
        {"[a] " + std::string(61, 't') + "\n", "line 1: a title longer than 60 characters"},
        {"[a 5]\n[b 5]\n[a 5]\n", "line 3: a second page for the same screen"},
        {"", "no pages"},
        {std::string("[a]\nx\0y\n", 8), "line 2: a character other than printable ASCII"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text);
        help_book b = parse_help_text(r.text);
        EXPECT_TRUE(b.pages.empty());
        EXPECT_EQ(b.problem, r.problem);
    }
    EXPECT_EQ(parse_help_text("[a]\n" + std::string(64, 'x')).problem, ""); // exactly fits
}

TEST(HelpText, TheShippedFileHasAPageForEveryScreenAndContext) {
    help_book b = read_help_file(std::string(VTL_SOURCE_DIR) + "/resources/help.txt");
    ASSERT_EQ(b.problem, "");
    // Contexts 0 and 91 of dialog expect the same title while 92 expects its own, so both the
    // specific page and the fallback are covered.
    struct want {
        const char *screen;
        int context;
        const char *title;
    } wants[] = {
        {"title", 0, "Help: the title screen"},   {"play", 91, "Help: playing"},
        {"dialog", 92, "Help: game settings"},    {"dialog", 91, "Help: dialogs"},
        {"dialog", 0, "Help: dialogs"},           {"chooser", 0, "Help: choosing a file"},
        {"chooser", 91, "Help: choosing a file"}, {"error", 13, "Help: the error box"},
        {"error", 49, "Help: the error box"},
    };
    for (const want &w : wants) {
        SCOPED_TRACE(std::string(w.screen) + " " + std::to_string(w.context));
        const help_page *p = find_help_page(b, w.screen, w.context);
        // Stops the test before the pointer is used. The play lookup below the loop has no check
        // of its own and relies on the play 91 row having passed here.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->title, w.title);
        EXPECT_FALSE(p->lines.empty());
    }
    // The keys of our own features are listed where play is explained.
    std::string play;
    for (const std::string &l : find_help_page(b, "play", 91)->lines) play += l + "\n";
    for (const char *key : {"F8   reload", "F6   record (when available)", "F7   rewind"})
        EXPECT_NE(play.find(key), std::string::npos) << key;
}

class HelpViewerBox : public ui_fixture {};

// Searches row by row, so a text that the viewer wrapped over two rows would not be found.
bool shows(const presented_frame &f, const std::string &text) {
    for (int y = 0; y < 25; y++)
        if (row_text(f, y).find(text) != std::string::npos) return true;
    return false;
}

TEST_F(HelpViewerBox, AMissingOrDamagedFileIsExplainedAndTheScreenComesBack) {
    vtl_test::scratch_dir dir;
    // Each stream is a temporary that is closed at the end of its statement, so the files are
    // complete on disk before the viewer reads them.
    std::ofstream(dir.path / "damaged.txt") << "[title] t\n" << std::string(70, 'x') << "\n";
    std::ofstream(dir.path / "other.txt") << "[play] t\nplaying\n";
    struct row {
        // The messages say help.txt whatever path was passed, as the row for absent.txt shows.
        std::string file;
        const char *shown;
    } rows[] = {
        {(dir.path / "absent.txt").string(), "help.txt: No such file or directory"},
        {"", "help.txt: the file is missing"},
        {(dir.path / "damaged.txt").string(), "help.txt: line 2: a line longer than 64 characters"},
        {dir.path.string(), "help.txt: is a directory"},
        {(dir.path / "other.txt").string(), "help.txt has no page for this screen (\"title\")."},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.file);
        // A distinctive fill, so that any cell the viewer fails to put back shows up in the
        // comparison below.
        clear_text_screen('z', 0x1e);
        std::vector<text_cell> before(graphics_state.cells, graphics_state.cells + screen_cells);
        // Without this, frames.front() would still be the first frame of an earlier row.
        frames.clear();
        // The escape has to end the viewer: if it polled on after the script ran out, script_over
        // would be thrown.
        script("wait 1\ntap escape\n");
        show_help_from(r.file, "title");
        ASSERT_GE(frames.size(), 2u);
        EXPECT_TRUE(shows(frames.front(), r.shown)) << row_text(frames.front(), 12);
        // Compares whole cells, colours as well as characters.
        EXPECT_EQ(std::memcmp(before.data(), graphics_state.cells, sizeof graphics_state.cells), 0);
        EXPECT_EQ(screen_stack_depth(), 0);
    }
}

TEST_F(HelpViewerBox, AFullWindowStackLeavesTheKeyUnanswered) {
    // Takes every slot, leaving none for the viewer's own window.
    for (int i = 0; i < screen_stack_slots; i++) push_screen();
    frames.clear();
    show_help_from("", "title"); // no poll: the script is empty and would throw
    EXPECT_TRUE(frames.empty());
    // The viewer must neither add a level nor pop one that belongs to its caller.
    EXPECT_EQ(screen_stack_depth(), screen_stack_slots);
    for (int i = 0; i < screen_stack_slots; i++) pop_screen();
}

} // namespace
