// The help viewer in the player: the help key (and H on the title screen)
// opens the page of the screen it was pressed on, the page scrolls, Esc
// leaves the screen as it was, and with the help key turned off the world's
// robots see the key again.
#include <gtest/gtest.h>

#include "player_run.h"

using namespace vtl_test;

namespace {

// A still title board, and a room whose global robot notes whether F1 is
// held (its scan code is 59).
std::string help_world(const std::string &settings = "") {
    return "world \"t\"\nstart_board 1\n" + settings +
           "global_robot\n name \"g\"\n source\n"
           "  : loop\n  if \"key59\" = 1 then \"f1\"\n  wait 1\n  goto \"loop\"\n"
           "  : f1\n  set \"seen_f1\" to 1\n  end\n endsource\nend\n"
           "board 0 \"title\"\n size 3 1\n legend\n  . = Floor 7\n end\n map\n...\nend\n"
           "board 1 \"room\"\n size 4 1\n view 0 0 4 1\n legend\n  . = Floor 7\n"
           "  @ = Player 0x1b 0 / Floor 7\n end\n map\n.@..\nend\n";
}

// Long enough for the title's bottom message to have gone, so that the
// screen stands still.
const char *settle = "wait 200\n";
const char *enter_play = "wait 200\ntap p\nwait 10\n";

// The page title the viewer shows on row 4, or "" when no viewer is up.
std::string viewer_title(const screen_dump &d) {
    std::string row = d.text(4);
    size_t from = row.find("Help: ");
    if (from == std::string::npos || d.at(5, 3) != U'\u250C') return "";
    size_t to = row.find("  ", from);
    return row.substr(from, to - from);
}

TEST(HelpViewer, EachScreenOpensItsOwnPageAndEscLeavesTheScreenAsItWas) {
    struct row {
        const char *screen;
        const char *settings; // of the world
        const char *to_screen; // the script that reaches it
        const char *page;
    } rows[] = {
        {"title (F1)", "", settle, "Help: the title screen"},
        {"title (H)", "", settle, "Help: the title screen"},
        {"play", "", enter_play, "Help: playing"},
        {"settings", "", "wait 200\ntap f2\nwait 3\n", "Help: game settings"},
        {"file chooser", "", "wait 200\ntap f3\nwait 3\n", "Help: choosing a file"},
        {"a confirmation in play", "", "wait 200\ntap p\nwait 10\ntap escape\nwait 3\n", "Help: dialogs"},
        {"the error box", "swap_only 1\n", "wait 200\ntap p\nwait 3\n", "Help: the error box"},
        {"the main menu", "", "wait 200\ntap return\nwait 3\n", "Help: the title screen"},
        {"the game menu", "", "wait 200\ntap p\nwait 10\ntap return\nwait 3\n", "Help: playing"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.screen);
        player_run run;
        ASSERT_NO_FATAL_FAILURE(run.world("w", help_world(r.settings)));
        std::string key = std::string(r.screen) == "title (H)" ? "h" : "f1";
        run.play("w", std::string(r.to_screen) + "screen before.txt\ntap " + key +
                          "\nwait 3\nscreen help.txt\ntap escape\nwait 3\nscreen after.txt\nquit\n");
        EXPECT_EQ(run.status, 0) << run.errors();
        screen_dump before = run.screen("before.txt"), help = run.screen("help.txt"),
                    after = run.screen("after.txt");
        ASSERT_TRUE(before.ok() && help.ok() && after.ok());
        EXPECT_EQ(viewer_title(before), "");
        EXPECT_EQ(viewer_title(help), r.page);
        EXPECT_EQ(before.rows, after.rows);
        EXPECT_EQ(before.colors, after.colors);
    }
}

TEST(HelpViewer, ThePageScrollsLikeAScroll) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world("w", help_world()));
    run.play("w", std::string(settle) +
                      "tap f1\nwait 2\nscreen top.txt\ntap down\nwait 2\nscreen down.txt\n"
                      "tap pagedown\nwait 2\nscreen page.txt\ntap right\nwait 2\nscreen right.txt\n"
                      "tap up\nwait 2\nscreen up.txt\ntap end\nwait 2\nscreen end.txt\n"
                      "tap pagedown\nwait 2\nscreen past_end.txt\ntap home\nwait 2\nscreen home.txt\n"
                      "tap pageup\nwait 2\nscreen before_top.txt\nquit\n");
    EXPECT_EQ(run.status, 0) << run.errors();
    // The text area's row of a dump; row 12 holds the current line.
    auto row = [&](const char *file, int y) {
        screen_dump d = run.screen(file);
        return d.ok() ? d.rows[y].substr(8, 64) : std::u32string();
    };
    EXPECT_NE(run.screen("top.txt").text(12).find("The title screen runs"),
              std::string::npos);
    // Each key brings the line that stood that many rows away to the middle.
    EXPECT_EQ(row("down.txt", 12), row("top.txt", 13));
    EXPECT_EQ(row("page.txt", 12), row("down.txt", 18));
    EXPECT_EQ(row("right.txt", 12), row("page.txt", 18)); // Right pages too
    EXPECT_EQ(row("up.txt", 12), row("right.txt", 11));
    EXPECT_EQ(row("past_end.txt", 12), row("end.txt", 12)); // no further than the last line
    EXPECT_EQ(row("home.txt", 12), row("top.txt", 12));
    EXPECT_EQ(row("before_top.txt", 12), row("top.txt", 12));
    for (int y = 6; y <= 11; y++) EXPECT_EQ(row("top.txt", y), std::u32string(64, U' ')) << y;
    // Below the last line the window is empty.
    for (int y = 13; y <= 18; y++) EXPECT_EQ(row("end.txt", y), std::u32string(64, U' ')) << y;
}

TEST(HelpViewer, TheHelpKeyIsKeptFromRobotsUnlessTurnedOff) {
    for (const char *setting : {"", "help_key=", "help_key=F11"}) {
        SCOPED_TRACE(setting);
        player_run run;
        ASSERT_NO_FATAL_FAILURE(run.world("w", help_world()));
        run.play("w", std::string(enter_play) +
                          "press f1\nwait 3\nscreen help.txt\nrelease f1\nwait 3\ntap escape\nwait 3\n"
                          "tap escape\nwait 3\ncounters c.txt\nquit\n",
                 setting);
        EXPECT_EQ(run.status, 0) << run.errors();
        std::ifstream in(run.dir.path / "c.txt");
        std::stringstream s;
        s << in.rdbuf();
        bool help_on_f1 = std::string(setting).empty();
        EXPECT_EQ(viewer_title(run.screen("help.txt")), help_on_f1 ? "Help: playing" : "");
        EXPECT_EQ(s.str().find("seen_f1 = 1") != std::string::npos, !help_on_f1) << s.str();
    }
}

} // namespace
