// Playing a world straight from its text source: no world file is built,
// a source with a mistake stops the run with the build's message, and with
// reloading on an edited source comes back on the title screen and, by the
// reload key, in play on the board the player was on.
#include <gtest/gtest.h>

#include "player_run.h"

using namespace vtl_test;

namespace {

constexpr char32_t player_glyph = U'\u263B';
constexpr char32_t gem_glyph = U'\u2666';

// A title board showing `title_art` (three cells) and two rooms joined by
// stairs; board 2 shows `room2_art` in its top row.
std::string source(const std::string &title_art, const std::string &room2_art) {
    return "world \"t\"\nstart_board 1\n"
           "board 0 \"title\"\n size 3 1\n legend\n  . = Floor 7\n  * = Gem 11\n end\n map\n" + title_art +
           "\nend\n"
           "board 1 \"one\"\n size 5 2\n view 0 0 5 2\n legend\n  . = Floor 7\n"
           "  @ = Player 0x1b 0 / Floor 7\n  > = Stairs 15 2\n end\n map\n@.>..\n.....\nend\n"
           "board 2 \"two\"\n size 5 2\n view 0 0 5 2\n legend\n  . = Floor 7\n  * = Gem 11\n"
           "  < = Stairs 15 1\n end\n map\n" + room2_art + "\n.<...\nend\n";
}

void write(const player_run &run, const std::string &name, const std::string &text) {
    std::ofstream(run.dir.path / name) << text;
}

const char *enter_play = "wait 5\ntap p\nwait 5\n";
// Two steps right take the player down the stairs to board 2.
const char *to_room_two = "tap right\nwait 1\ntap right\nwait 5\n";

TEST(SourcePlay, TheReloadKeyRebuildsTheSourceOnTheBoardThePlayerWasOn) {
    player_run run;
    write(run, "w.txt", source("...", "....."));
    write(run, "edited.txt", source("...", "*...*"));
    run.play_file("w.txt",
                  std::string(enter_play) + to_room_two + "screen before.txt\ncopy edited.txt w.txt\n"
                  "wait 3\nscreen unreloaded.txt\ntap F8\nwait 5\nscreen after.txt\nquit\n",
                  "reload_on_change=1");
    EXPECT_EQ(run.status, 0) << run.errors();
    EXPECT_FALSE(run.exists("w.vtl")); // built in memory only
    screen_dump before = run.screen("before.txt"), unreloaded = run.screen("unreloaded.txt"),
                after = run.screen("after.txt");
    ASSERT_TRUE(before.ok() && unreloaded.ok() && after.ok());
    EXPECT_EQ(before.find(player_glyph), "1,1"); // on board 2, at its stairs
    EXPECT_EQ(before.find(gem_glyph), "none");
    EXPECT_EQ(unreloaded.find(gem_glyph), "none"); // a change alone does nothing in play
    EXPECT_EQ(after.at(0, 0), gem_glyph);
    EXPECT_EQ(after.at(4, 0), gem_glyph);
}

TEST(SourcePlay, AChangedSourceReloadsOnTheTitleScreenOnlyWithReloadingOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "reload_on_change=1" : "reload_on_change=0");
        player_run run;
        write(run, "w.txt", source("...", "....."));
        write(run, "edited.txt", source(".*.", "....."));
        run.play_file("w.txt", "wait 5\nscreen before.txt\ncopy edited.txt w.txt\nwait 5\nscreen after.txt\n"
                               "tap p\nwait 5\ntap F8\nwait 5\nscreen play.txt\nquit\n",
                      on ? "reload_on_change=1" : "");
        EXPECT_EQ(run.status, 0) << run.errors();
        screen_dump before = run.screen("before.txt"), after = run.screen("after.txt");
        ASSERT_TRUE(before.ok() && after.ok());
        EXPECT_NE(before.at(1, 0), gem_glyph);
        EXPECT_EQ(after.at(1, 0), on ? gem_glyph : before.at(1, 0));
        // Without reloading F8 is no key of ours: play goes on on board 1.
        if (!on) {
            EXPECT_EQ(run.screen("play.txt").find(player_glyph), "0,0");
        }
    }
}

TEST(SourcePlay, ASourceWithAMistakeStopsTheRunWithTheBuildMessage) {
    player_run run;
    std::string bad = source("...", ".....");
    bad.replace(bad.find("Gem"), 3, "Gme"); // line 7, the title board's legend
    write(run, "w.txt", bad);
    run.play_file("w.txt", "wait 5\nscreen title.txt\n");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors().find("vantorel: "), std::string::npos) << run.errors();
    EXPECT_NE(run.errors().find("w.txt:7: "), std::string::npos) << run.errors();
    EXPECT_FALSE(run.exists("title.txt")); // nothing ran
}

TEST(SourcePlay, AMistakeMadeInPlayKeepsTheGameGoing) {
    player_run run;
    write(run, "w.txt", source("...", "....."));
    write(run, "bad.txt", "world \"t\"\nboard 0 \"x\"\n size 0 0\nend\n");
    run.play_file("w.txt",
                  std::string(enter_play) + "copy bad.txt w.txt\ntap F8\nwait 5\ntap Return\nwait 5\n"
                  "tap right\nwait 5\nscreen after.txt\nquit\n",
                  "reload_on_change=1");
    EXPECT_NE(run.errors().find("w.txt:"), std::string::npos) << run.errors();
    screen_dump after = run.screen("after.txt");
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after.find(player_glyph), "1,0"); // the old game, one step on
}

TEST(SourcePlay, ADirectorySourcePlaysWithItsOwnDirectoryAsTheWorlds) {
    player_run run;
    fs::create_directories(run.dir.path / "cave");
    write(run, "cave/world.txt", source("...", "....."));
    run.play_file("cave", std::string(enter_play) + "tap F9\nwait 3\nquit\n");
    EXPECT_EQ(run.status, 0) << run.errors();
    bool saved = false;
    for (const auto &e : fs::directory_iterator(run.dir.path / "cave"))
        saved |= strcasecmp(e.path().filename().c_str(), "saved.sav") == 0;
    EXPECT_TRUE(saved); // the quicksave lies beside the source
}

} // namespace
