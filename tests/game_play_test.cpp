// Headless runs of the player itself on small fixture worlds: walking with
// the held-arrow timing, items, doors, board changes, damage and death,
// time, pacing, and the title screen's keys.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "player_run.h"

using namespace vtl_test;

namespace {

// Builds small worlds from text, runs the player on them with a script of key presses and waits,
// and checks what the run left behind: screen dumps, logged times, the error stream, the exit
// status and save files. world_source and room write the world, enter_play and step write the
// script, and menu_value reads supplies out of a dump. A script is complete before its run starts,
// so dumps are read back after the player has ended. A world has to be built before it is played;
// one player_run can then play it several times, since its directory keeps the world file between
// runs.
constexpr char32_t player_glyph = U'\u263B'; // ☻, the player's character

// A world of a title board and the given boards (numbered from 1); the game
// starts on board 1. Its window is at the screen's top-left, so board cells
// are screen cells.
std::string world_source(const std::string &settings, const std::string &boards) {
    // Settings land between start_board and the first board, so each one passed in must be a whole
    // line ending in a newline. The boards follow board 0 directly, which is why callers number
    // their rooms from 1.
    return "world \"t\"\nstart_board 1\n" + settings +
           "board 0 \"title\"\n size 3 1\n legend\n  . = Floor 7\n  @ = Player 0x1b 0 / Floor 7\n"
           " end\n map\n@..\nend\n" + boards;
}

// Writes one board whose view is as large as the board itself, which is what makes a cell's board
// and screen coordinates equal. The map must have height lines of width characters, each ending in
// a newline. The legend argument adds to the three entries given here, so it should not reuse '.',
// 'X' or '@'.
std::string room(int n, const std::string &legend, const std::string &map, int width, int height,
                 const std::string &extra = "") {
    // The extra lines (exits, a time limit, sensors, scrolls) go in after the view and before the
    // legend, so they too must be complete lines with their newlines.
    return "board " + std::to_string(n) + " \"room" + std::to_string(n) + "\"\n size " + std::to_string(width) + " " +
           std::to_string(height) + "\n view 0 0 " + std::to_string(width) + " " +
           std::to_string(height) + "\n" + extra +
           " legend\n  . = Floor 7\n  X = Normal 7\n  @ = Player 0x1b 0 / Floor 7\n" + legend +
           " end\n map\n" + map + "end\n";
}

// Into the game from the title screen, past the fades.
const char *enter_play = "wait 5\ntap p\nwait 5\n";

// The player starts at (1,1) with floor up to x = 8. The press moves it to 2 at once, two waits
// leave it there, the third and fourth bring 3 and 4, and the long wait ends at 8 against the wall
// at 9.
TEST(PlayerRun, WalkingStepsAtOnceWaitsTwoCyclesThenStepsEachCycleUntilAWall) {
    player_run run;
    // A fatal assertion inside a helper returns from that helper alone; the wrapper ends the test
    // as well, so no script is run on a world that was not built.
    ASSERT_NO_FATAL_FAILURE(run.world("w", world_source("", room(1, "", "XXXXXXXXXXXX\nX@.......XXX\nXXXXXXXXXXXX\n", 12, 3))));
    std::string script = enter_play;
    script += "press right\n";
    // The dump comes before the wait, so dump i shows the board after i - 1 waits: s1 is the step
    // made by the press itself, s4 the first one made by holding the key.
    for (int i = 1; i <= 5; i++) script += "screen s" + std::to_string(i) + ".txt\nwait 1\n";
    script += "wait 20\nscreen s6.txt\nrelease right\nquit\n";
    ASSERT_NO_FATAL_FAILURE(run.play("w", script));
    ASSERT_EQ(run.status, 0) << run.errors();
    const char *expected[] = {"2,1", "2,1", "2,1", "3,1", "4,1", "8,1"};
    for (int i = 1; i <= 6; i++)
        EXPECT_EQ(run.screen("s" + std::to_string(i) + ".txt").find(player_glyph), expected[i - 1])
            << "dump " << i;
}

// The game menu's value beside a supply's name (rows 5..12).
std::string menu_value(const screen_dump &d, const std::string &name) {
    // The name has to start at column 39, so the same word elsewhere on the row is not taken for a
    // label. The value is read from column 55 up to a space or an empty cell; the cast to char is
    // enough for the digits compared here.
    for (int y = 5; y <= 12; y++) {
        if (d.column_of(name, y) != 39) continue;
        std::string value;
        for (int x = 55; d.at(x, y) != U' ' && d.at(x, y) != 0; x++)
            value += static_cast<char>(d.at(x, y));
        return value;
    }
    // Not a number, so a supply missing from the menu fails the comparison and shows up plainly in
    // its output.
    return "?";
}

// One step: the arrow is let go for a cycle after, so that the next step
// also comes at once.
std::string step(const char *key, int times = 1) {
    // With times = 2 and "right" this gives "tap right, wait 1, tap right, wait 1". A tap counts
    // as a step even when something blocks the way, so callers count attempts, not cells crossed.
    std::string out;
    for (int i = 0; i < times; i++) out += std::string("tap ") + key + "\nwait 1\n";
    return out;
}

// The items lie in a row from x = 2 to x = 7, so each step meets the next one and the dump after
// it shows that item's effect. Supplies are summed up in the menu at the end.
TEST(PlayerRun, ItemsAreTakenWithTheirMessagesAndSupplies) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world(
        "w", world_source("initial_lives 3\n",
                          room(1, "  * = Gem 11\n  l = Life 12\n  k = Key 0x0e\n  $ = Coin 14\n"
                                  "  p = Pouch 7 0x23\n  C = Chest 6 0x25\n",
                               "XXXXXXXXXX\nX@*lk$pCXX\nXXXXXXXXXX\n", 10, 3))));
    std::string script = enter_play;
    // Dump i follows step i, matching entry i - 1 of the table below.
    for (int i = 1; i <= 6; i++) script += step("right") + "screen s" + std::to_string(i) + ".txt\n";
    script += "tap return\nwait 2\nscreen menu.txt\ntap return\nquit\n";
    ASSERT_NO_FATAL_FAILURE(run.play("w", script));
    ASSERT_EQ(run.status, 0) << run.errors();
    struct {
        const char *at, *message;
    } steps[] = {{"2,1", ""},
                 {"3,1", "You find a free life!"},
                 {"4,1", "You grab the key."},
                 {"5,1", ""},
                 {"6,1", "The pouch contains 15 gems and 10 coins."},
                 {"6,1", "Inside the chest you find 10 gems."}}; // a chest is not entered
    for (int i = 1; i <= 6; i++) {
        screen_dump d = run.screen("s" + std::to_string(i) + ".txt");
        EXPECT_EQ(d.find(player_glyph), steps[i - 1].at) << i;
        // An empty message means that row 24 is not checked for this step, not that it must be
        // blank; a message from an earlier step may still be showing.
        if (steps[i - 1].message[0]) {
            std::string m = steps[i - 1].message;
            // Messages are centred on the 80 columns: "You find a free life!" has 21 characters,
            // so it starts at 40 - 10 = 30.
            EXPECT_EQ(d.column_of(m, 24), 40 - static_cast<int>(m.size()) / 2) << i;
        }
    }
    screen_dump menu = run.screen("menu.txt");
    EXPECT_TRUE(menu.shows(" Game Menu "));
    // One gem from the floor, 15 from the pouch and 10 from the chest make 26. The coins are 1 +
    // 10 = 11, the lives 3 + 1 = 4, and the score of 37 equals the gems and coins together.
    EXPECT_EQ(menu_value(menu, "Gems"), "26");
    EXPECT_EQ(menu_value(menu, "Lives"), "4");
    EXPECT_EQ(menu_value(menu, "Coins"), "11");
    EXPECT_EQ(menu_value(menu, "Score"), "37");
    EXPECT_EQ(menu.at(55, 13), U'\u2640'); // the yellow key, character 12
    EXPECT_EQ(menu.colors[13][55], 0x1e);
}

// Two worlds are played: one where the door has room to open, and one where a wall is in its way.
// In both, the key has the door's colour.
TEST(PlayerRun, LockedDoorsOpenWithTheRightKeyAndStayShutAgainstAWall) {
    player_run run;
    // The door east of the key opens east (kind 3); the one below opens
    // north, into the wall row.
    ASSERT_NO_FATAL_FAILURE(run.world(
        "w", world_source("", room(1, "  k = Key 0x0e\n  D = Door 0x0e 11\n  d = Door 0x0a 8\n"
                                      "  K = Key 0x0a\n",
                                   "XXXXXXX\nX@kD..X\nXXXXXXX\nXKd...X\nXXXXXXX\n", 7, 5))));
    // The first step takes the key at x = 2, the second opens the door at x = 3 without entering
    // it, and the third walks into the cell the door has left.
    ASSERT_NO_FATAL_FAILURE(run.play("w", std::string(enter_play) +
                                     step("right", 2) + "screen open.txt\n" + step("right") +
                                     "screen through.txt\nquit\n"));
    screen_dump open = run.screen("open.txt");
    EXPECT_TRUE(open.shows("You unlock and open the door.")) << open.text(24);
    EXPECT_EQ(run.screen("through.txt").find(player_glyph), "3,1"); // where the door was

    // Row 3: the green key, then its door against the wall above.
    ASSERT_NO_FATAL_FAILURE(run.world(
        "v", world_source("", room(1, "  d = Door 0x0a 8\n  K = Key 0x0a\n",
                                   "XXXXX\nX@XXX\nXKd.X\nXXXXX\n", 5, 4))));
    // Down takes the green key at (1,2), then right tries the door at (2,2). The player has to
    // stay at (1,2), and the menu is opened afterwards to see whether the key is still held.
    ASSERT_NO_FATAL_FAILURE(run.play("v", std::string(enter_play) +
                                     step("down") + step("right") + "screen blocked.txt\ntap return\n"
                                     "wait 2\nscreen menu.txt\ntap return\nquit\n"));
    screen_dump blocked = run.screen("blocked.txt");
    EXPECT_TRUE(blocked.shows("The door is blocked from opening!")) << blocked.text(24);
    EXPECT_EQ(blocked.find(player_glyph), "1,2");
    // The cell where the menu draws the first key. It is blank although the door did not open, so
    // a blocked door costs the key all the same.
    EXPECT_EQ(run.screen("menu.txt").at(55, 13), U' '); // the key was used up
}

// Gems in different corners tell the boards apart: board 2 has one at (0,0), board 3 at (4,0), and
// room 1 has walls in both places. The exit to board 3 is the third of the four, the east one.
TEST(PlayerRun, BoardChangesThroughStairsAndThroughAnEdge) {
    player_run run;
    std::string boards =
        room(1, "  > = Stairs 15 2\n", "XXXXX\nX@..>\nX....\nXXXXX\n", 5, 4,
             " exits none none 3 none\n") +
        room(2, "  < = Stairs 15 1\n  * = Gem 11\n", "*....\n.<...\n...<.\n.....\n", 5, 4) +
        room(3, "  * = Gem 12\n", "....*\n.....\n.....\n.....\n", 5, 4);
    ASSERT_NO_FATAL_FAILURE(run.world("w", world_source("", boards)));
    // Three steps lead from x = 1 to the stairs at x = 4. Board 2 has two matching stairs, at
    // (1,1) and (3,2), so the arrival cell shows which of them is chosen.
    ASSERT_NO_FATAL_FAILURE(run.play("w", std::string(enter_play) +
                                     step("right", 3) + "wait 5\nscreen stairs.txt\nquit\n"));
    screen_dump stairs = run.screen("stairs.txt");
    EXPECT_EQ(stairs.at(0, 0), U'\u2666'); // board 2's gem
    EXPECT_EQ(stairs.find(player_glyph), "3,2"); // the later of the two stairs

    // A new run starts again on board 1. One step down reaches row 2, three steps right reach the
    // last column, and the fourth crosses the edge.
    ASSERT_NO_FATAL_FAILURE(run.play("w", std::string(enter_play) +
                                     step("down") + step("right", 4) + "wait 5\nscreen edge.txt\nquit\n"));
    screen_dump edge = run.screen("edge.txt");
    EXPECT_EQ(edge.at(4, 0), U'\u2666'); // board 3's gem
    EXPECT_EQ(edge.find(player_glyph), "0,2"); // the west edge, the same row
}

// One touch of the spike costs all 10 health, so it takes exactly one life. With two lives, the
// first touch brings the player back and the second ends the game.
TEST(PlayerRun, DamageDeathRespawnAndGameOverAfterWhichInputStops) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world(
        "w", world_source("initial_lives 2\ninitial_health 10\nthing_damage Spike 10\n"
                          "respawn_board none\ngame_over_sound 0\n",
                          room(1, "  ^ = Spike 7\n", "XXXXX\nX@.^X\nX...X\nXXXXX\n", 5, 4))));
    // Each pair of steps goes from (1,1) to (2,1) and then into the spike at (3,1); the second
    // pair works because the player is back at its start. Down is then held for six waits, though
    // the floor below the player is free.
    ASSERT_NO_FATAL_FAILURE(run.play("w", std::string(enter_play) +
                                     step("right", 2) + "screen died.txt\n" + step("right", 2) +
                                     "wait 2\nscreen over.txt\n"
                                     "press down\nwait 6\nrelease down\nscreen still.txt\nquit\n"));
    screen_dump died = run.screen("died.txt");
    EXPECT_TRUE(died.shows("You have died...")) << died.text(24);
    EXPECT_EQ(died.find(player_glyph), "1,1"); // back where the game began
    screen_dump over = run.screen("over.txt");
    // The nine letters of "Game over" are centred from column 40 - 4 = 36, and the space in front
    // of them is at 35.
    EXPECT_EQ(over.column_of(" Game over ", 24), 40 - 9 / 2 - 1) << over.text(24);
    EXPECT_EQ(over.find(player_glyph), "1,1");
    // The cell at (1,2) is open floor, so staying at (1,1) comes from ignored input and not from
    // an obstacle.
    EXPECT_EQ(run.screen("still.txt").find(player_glyph), "1,1");
}

// Dumps one wait apart find the moment the time runs out, so the test does not depend on how many
// cycles the clock takes for a unit of time.
TEST(PlayerRun, OutOfTimeHurtsAndTheClockStartsAgain) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world(
        "w", world_source("", room(1, "", "XXXX\nX@.X\nXXXX\n", 4, 3, " board_time_limit 10\n"))));
    std::string script = enter_play;
    // These 24 dumps have to cover the whole countdown from 10; a slower clock would need more of
    // them, or the search below finds nothing.
    for (int i = 0; i < 24; i++) script += "screen t" + std::to_string(i) + ".txt\nwait 1\n";
    script += "tap return\nwait 2\nscreen menu.txt\ntap return\nquit\n";
    ASSERT_NO_FATAL_FAILURE(run.play("w", script));
    int first = -1;
    for (int i = 0; i < 24 && first < 0; i++)
        if (run.screen("t" + std::to_string(i) + ".txt").shows("Out of time!")) first = i;
    // Fails at -1, when no dump shows the message, and at 0 too, because the next check needs the
    // dump before it.
    ASSERT_GT(first, 0);
    // The last dump before the message shows 0:01 and the one with the message shows 0:10, so the
    // clock restarts together with the damage.
    EXPECT_EQ(run.screen("t" + std::to_string(first - 1) + ".txt").column_of(" 0:01 ", 24), 0);
    EXPECT_EQ(run.screen("t" + std::to_string(first) + ".txt").column_of(" 0:10 ", 24), 0);
    // Ten points are gone from the 100 a new game starts with.
    EXPECT_EQ(menu_value(run.screen("menu.txt"), "Health"), "90");
}

// The player is walled in and nothing else moves, so the time between the two log lines is that of
// 50 idle cycles.
TEST(PlayerRun, SpeedOneIsUnpacedAndSpeedNineTakesAtLeast128MsACycle) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world("w", world_source("", room(1, "", "X@X\n", 3, 1))));
    const std::string script = std::string(enter_play) + "wait 5\nlog a\nwait 50\nlog b\nquit\n";
    for (int speed : {1, 9}) {
        ASSERT_NO_FATAL_FAILURE(run.play("w", script, "vtl_speed=" + std::to_string(speed)));
        std::vector<long> t = logged_times(run.out);
        ASSERT_EQ(t.size(), 2u) << run.out;
        // The division drops the remainder: at speed 1 the 50 cycles may take up to 99 ms in all
        // and still count as 1. At speed 9 they must take at least 50 * 128 = 6400 ms.
        long per_cycle = (t[1] - t[0]) / 50; // one poll, and so one cycle, a wait step
        if (speed == 1)
            EXPECT_LE(per_cycle, 1) << run.out;
        else
            EXPECT_GE(per_cycle, (9 - 1) * 16) << run.out;
    }
}

// A world whose global robot turns the Enter menu off, and on again once it
// has heard Enter.
std::string enter_menu_world() {
    // The robot ends after clearing the counter and waits at its label. The Enter that wakes it
    // therefore still finds the menu off; the one after it can open the menu.
    return "world \"t\"\nstart_board 1\nglobal_robot\n name \"g\"\n source\n"
           "  set \"ENTER_MENU\" to 0\n  end\n  : keyenter\n  set \"ENTER_MENU\" to 1\n"
           "  end\n endsource\nend\n"
           "board 0 \"title\"\n size 3 1\n legend\n  . = Floor 7\n end\n map\n...\nend\n" +
           room(1, "", "X@.X\n", 4, 1);
}

// The world file says which version made it; an older one is written the same way.
void make_version(player_run &run, const std::string &name, const char magic[3]) {
    // Patches a world that run.world has already built, so it must be called between building and
    // playing.
    fs::path p = run.dir.path / (name + ".vtl");
    std::vector<uint8_t> bytes = read_file_bytes(p);
    // The three bytes replaced are at offsets 26 to 28; a shorter file would make the copy write
    // past the end of the vector.
    ASSERT_GT(bytes.size(), 29u);
    // Exactly three characters are copied, so the terminating zero of a literal such as "VTA"
    // never reaches the file.
    std::copy(magic, magic + 3, bytes.begin() + 26);
    write_file_bytes(p, bytes);
}

// Both worlds have the same source and script and differ in the version bytes alone, so the
// differing menus must come from the version.
TEST(PlayerRun, EnterMenuCounterHidesTheMenusInNewWorldsOnly) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world("new", enter_menu_world()));
    // (A main menu on the title screen waits for Enter: the second Enter.)
    const std::string script = "wait 5\ntap return\nwait 2\nscreen title.txt\ntap return\n"
                               "wait 2\ntap p\nwait 5\ntap return\nwait 2\nscreen first.txt\n"
                               "wait 3\ntap return\nwait 2\nscreen second.txt\ntap return\nquit\n";
    // In play, the first Enter shows nothing but wakes the robot, and the second opens the menu.
    // In the old world below, the counter is ignored and the first Enter already opens it.
    ASSERT_NO_FATAL_FAILURE(run.play("new", script));
    ASSERT_EQ(run.status, 0) << run.errors();
    EXPECT_FALSE(run.screen("title.txt").shows(" Main Menu "));
    EXPECT_FALSE(run.screen("first.txt").shows(" Game Menu "));
    EXPECT_TRUE(run.screen("second.txt").shows(" Game Menu ")); // the robots heard KeyEnter

    ASSERT_NO_FATAL_FAILURE(run.world("old", enter_menu_world()));
    // Building writes the current version, so the patch has to come after run.world and before the
    // run.
    ASSERT_NO_FATAL_FAILURE(make_version(run, "old", "VTA")); // 0x0208
    ASSERT_NO_FATAL_FAILURE(run.play("old", script));
    ASSERT_EQ(run.status, 0) << run.errors();
    EXPECT_TRUE(run.screen("title.txt").shows(" Main Menu "));
    EXPECT_TRUE(run.screen("first.txt").shows(" Game Menu "));
}

TEST(PlayerRun, AKeyWithACharacterReachesTheRobotsAsKeyAndIt) {
    // The global robot turns the Enter menu off and, on hearing "KEYa",
    // on again: Enter after the a shows the game menu.
    player_run run;
    // This robot has no label for Enter, so the first Enter cannot turn the menu on. If the second
    // one opens it, the a must have reached the robot.
    ASSERT_NO_FATAL_FAILURE(run.world(
        "w", "world \"t\"\nstart_board 1\nglobal_robot\n name \"g\"\n source\n"
             "  set \"ENTER_MENU\" to 0\n  end\n  : keya\n  set \"ENTER_MENU\" to 1\n  end\n"
             " endsource\nend\nboard 0 \"title\"\n size 3 1\n legend\n  . = Floor 7\n end\n"
             " map\n...\nend\n" + room(1, "", "X@.X\n", 4, 1)));
    ASSERT_NO_FATAL_FAILURE(run.play("w", std::string(enter_play) +
                                     "tap return\nwait 2\nscreen before.txt\ntap a\nwait 3\n"
                                     "tap return\nwait 2\nscreen after.txt\ntap return\nquit\n"));
    ASSERT_EQ(run.status, 0) << run.errors();
    EXPECT_FALSE(run.screen("before.txt").shows(" Game Menu "));
    EXPECT_TRUE(run.screen("after.txt").shows(" Game Menu "));
}

// The sensor is at x = 3, two steps from the start. F9 and F3 are tried first on plain floor,
// where F3 must not bring up its dialog, and F9 again on the sensor, after which the save file
// must exist.
TEST(PlayerRun, SavingRuleTwoSavesOnlyOnASensor) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world(
        "w", world_source("", room(1, "  S = Sensor 3 1\n", "X@.SX\n", 5, 1,
                                   " saving_rule 2\n sensor 1\n  name \"s\"\n end\n"))));
    ASSERT_NO_FATAL_FAILURE(run.play("w", std::string(enter_play) +
                                     "tap f9\ntap f3\nwait 2\nscreen refused.txt\n" +
                                     step("right", 2) + "tap f9\nwait 2\nquit\n"));
    ASSERT_EQ(run.status, 0) << run.errors();
    EXPECT_FALSE(run.screen("refused.txt").shows("Save game"));
    EXPECT_TRUE(run.exists("saved.sav"));
}

// The single life is lost on the spike one step east. The menu is dumped before and after, because
// its "(cur.)" mark shows which bomb is selected.
TEST(PlayerRun, AfterGameOverTheBombSwitchAndSavingDoNothing) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world(
        "w", world_source("initial_lives 1\ninitial_health 10\nthing_damage Spike 10\n",
                          room(1, "  ^ = Spike 7\n", "X@^X\n", 4, 1))));
    ASSERT_NO_FATAL_FAILURE(run.play("w", std::string(enter_play) +
                                     "tap return\nwait 2\nscreen before.txt\ntap return\n" +
                                     step("right") + "wait 3\ntap insert\ntap f9\ntap f3\nwait 2\n"
                                     "screen after.txt\ntap return\nwait 2\nscreen menu.txt\n"
                                     "tap return\nquit\n"));
    ASSERT_EQ(run.status, 0) << run.errors();
    screen_dump after = run.screen("after.txt");
    EXPECT_TRUE(after.shows("Game over"));
    EXPECT_FALSE(after.shows("Save game"));
    EXPECT_FALSE(run.exists("saved.sav"));
    std::string before = run.screen("before.txt").find(U'(');
    // Without this, a mark missing from both menus would give "none" twice and pass as unmoved.
    EXPECT_NE(before, "none");
    EXPECT_EQ(run.screen("menu.txt").find(U'('), before); // "(cur.)" has not moved
}

// The dumps are compared row by row in full, so an error box or a change of board would be seen as
// well as a start of play.
TEST(PlayerRun, QuickloadOnTheTitleWithoutASaveStaysOnTheTitle) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world("w", world_source("", room(1, "", "X@X\n", 3, 1))));
    ASSERT_NO_FATAL_FAILURE(run.play("w", "wait 5\nscreen before.txt\ntap f10\nwait 5\n"
                                          "screen after.txt\nquit\n"));
    ASSERT_EQ(run.status, 0) << run.errors();
    EXPECT_EQ(run.screen("before.txt").rows, run.screen("after.txt").rows);
}

// The quicksave is created as SAVED.sav from the setting's saved.sav; F10
// must still find it, on the title screen and in play.
TEST(PlayerRun, QuicksaveInCapitalsIsQuickloadedInPlayAndFromTheTitle) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world("w", world_source("", room(1, "", "X@...X\n", 6, 1))));
    ASSERT_NO_FATAL_FAILURE(run.play("w", std::string(enter_play) + "tap f9\nwait 2\n" +
                                     step("right", 2) + "screen moved.txt\ntap f10\nwait 5\n"
                                     "screen back.txt\n" + step("right", 3) +
                                     "tap escape\nwait 2\ntap return\nwait 5\ntap f10\nwait 5\n"
                                     "screen title.txt\nquit\n"));
    ASSERT_EQ(run.status, 0) << run.errors();
    EXPECT_EQ(run.screen("moved.txt").find(player_glyph), "3,0");
    EXPECT_EQ(run.screen("back.txt").find(player_glyph), "1,0");
    EXPECT_EQ(run.screen("title.txt").find(player_glyph), "1,0");
}

// The box keeps its short text; the error stream names the file and the
// cause, and a headless run whose world would not load fails.
TEST(PlayerRun, AWorldThatCannotBeLoadedLeavesATitleScreenWhoseMenusWork) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world("good", world_source("", room(1, "", "X@X\n", 3, 1))));
    // Two ways to fail: a directory under a world's name, which cannot be read as a file, and 100
    // bytes that are not a world.
    fs::create_directory(run.dir.path / "adir.vtl");
    write_file_bytes(run.dir.path / "bad.vtl", std::vector<uint8_t>(100, 0x41));
    // Return closes the error box, then the load dialog is opened and given the good world, which
    // shows that the title screen still takes keys after the failure.
    const std::string script = "wait 5\nscreen error.txt\ntap return\nwait 2\n"
                               "screen empty.txt\ntap l\nwait 2\ntype good.vtl\ntap return\n"
                               "wait 5\nscreen loaded.txt\nquit\n";
    // The box text is what the player sees on screen; the cause is what follows the file's path on
    // the error stream. For the directory the cause is longer than the box text.
    const struct {
        const char *name, *box, *cause;
    } cases[] = {{"adir", "Error loading world", "Error loading world: is a directory"},
                 {"bad", "Attempt to load non-VTL world.", "Attempt to load non-VTL world."}};
    for (const auto &c : cases) {
        const char *name = c.name;
        ASSERT_NO_FATAL_FAILURE(run.play(name, script));
        // The exit status is 1 even though the good world loads later in the same run. WIFEXITED
        // comes first because WEXITSTATUS means something only after a normal exit.
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.errors();
        std::string path = (run.dir.path / (std::string(name) + ".vtl")).string();
        EXPECT_NE(run.errors().find("vantorel: ERROR: " + path + ": " + c.cause), std::string::npos)
            << run.errors();
        screen_dump shown = run.screen("error.txt");
        EXPECT_TRUE(shown.shows("ERROR:")) << name;
        EXPECT_NE(shown.text(11).find(c.box), std::string::npos) << name;
        // A colon after the box text would mean that the longer cause had been put in the box; the
        // next check keeps the path out of it too.
        EXPECT_EQ(shown.text(11).find(std::string(c.box) + ":"), std::string::npos) << name;
        EXPECT_EQ(shown.text(11).find(path), std::string::npos) << name;
        EXPECT_FALSE(run.screen("empty.txt").shows("ERROR:")) << name;
        screen_dump loaded = run.screen("loaded.txt");
        // On the title board (1,0) is floor, while in the good world's room the player stands
        // there, so this also shows that play has not begun.
        EXPECT_EQ(loaded.at(1, 0), U'\u2591') << name; // the good world's title board (floor)
    }
}

} // namespace

// Walking into a Sign opens its text in the window; Escape closes it and the
// board is seen again, the Sign still there. A Scroll is read and taken.
TEST(PlayerRun, ASignIsReadInItsWindowAndAScrollIsReadAndTaken) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world(
        "w", world_source("", room(1, "  S = Sign 15 1\n  s = Scroll 15 2\n", "XXXXXX\nX@SX.X\nXsXXXX\n", 6, 3,
                                   " scroll 1\n  line \"Keep out.\"\n  line \"Really.\"\n end\n"
                                   " scroll 2\n  line \"A map.\"\n end\n"))));
    std::string script = enter_play;
    // Right runs into the sign at (2,1), and Down then scrolls its text while the window is open.
    // After Escape the same key moves the player again, to the scroll at (1,2).
    script += step("right") + "screen read.txt\ntap down\nwait 1\nscreen down.txt\ntap escape\nwait 2\n"
              "screen closed.txt\n" + step("down") + "screen scroll.txt\ntap return\nwait 2\n" +
              step("down") + "screen after.txt\nquit\n";
    ASSERT_NO_FATAL_FAILURE(run.play("w", script));
    ASSERT_EQ(run.status, 0) << run.errors();
    screen_dump read = run.screen("read.txt");
    EXPECT_EQ(read.column_of("   Sign    ", 4), 34);
    EXPECT_EQ(read.column_of("Keep out.", 12), 8);
    EXPECT_EQ(read.column_of("Really.", 13), 8);
    screen_dump down = run.screen("down.txt");
    // Scrolling down by one line moves the text up by one row: the first line goes from 12 to 11
    // and the second takes its place on 12.
    EXPECT_EQ(down.column_of("Keep out.", 11), 8);
    EXPECT_EQ(down.column_of("Really.", 12), 8);
    screen_dump closed = run.screen("closed.txt");
    // Column -1 means the window's title is gone from row 4. The player is still at (1,1), as a
    // sign is read without being entered.
    EXPECT_EQ(closed.column_of("Sign", 4), -1);
    EXPECT_EQ(closed.find(player_glyph), "1,1");
    screen_dump scroll = run.screen("scroll.txt");
    EXPECT_EQ(scroll.column_of("  Scroll   ", 4), 34);
    EXPECT_EQ(scroll.column_of("A map.", 12), 8);
    screen_dump after = run.screen("after.txt");
    // The player stands where the scroll was, so reading it has cleared the cell.
    EXPECT_EQ(after.find(player_glyph), "1,2");
}
