// Saved games resume exactly: the player itself runs the resume fixture
// straight on, and again saved at a cycle (by the player or by a robot),
// restored (by a quickload in play, from the title screen after leaving the
// game, or by a robot) and run to the same cycle; the screen, board,
// counters and robots dumps must be the same.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <strings.h>

#include "player_run.h"

using namespace vtl_test;

namespace {

// Cycles of play before the dumps are taken: enough for every robot of the
// fixture to go several times round its program.
constexpr int total_cycles = 48;

// The title screen's "play", then the game's first cycle.
const char *enter_play = "wait 3\ntap p\n";
const char *take_dumps = "screen screen.txt\nboard board.txt\ncounters counters.txt\nrobots robots.txt\n";

struct dumps {
    screen_dump screen;
    std::string board, counters, robots;
};

std::string read_text(const fs::path &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

dumps read_dumps(const player_run &run) {
    return {run.screen("screen.txt"), read_text(run.dir.path / "board.txt"),
            read_text(run.dir.path / "counters.txt"), read_text(run.dir.path / "robots.txt")};
}

std::string fixture_source() { return read_text(std::string(VTL_SOURCE_DIR) + "/tests/fixtures/saves/resume.txt"); }

// One line of the robots dump.
std::string robot_line(const std::string &robots, const std::string &name) {
    std::istringstream in(robots);
    for (std::string line; std::getline(in, line);)
        if (line.find("name=\"" + name + "\"") != std::string::npos) return line;
    return "";
}

int field(const std::string &line, const std::string &key) {
    size_t at = line.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size() + 2));
}

void expect_same(const dumps &straight, const dumps &resumed, const std::string &what) {
    ASSERT_TRUE(resumed.screen.ok()) << what;
    EXPECT_EQ(straight.screen.rows, resumed.screen.rows) << what;
    // The message line flashes through a colour the save has no room for,
    // so its row's colours may be another step of the flash.
    for (int y = 0; y < 24; y++) EXPECT_EQ(straight.screen.colors[y], resumed.screen.colors[y]) << what << " row " << y;
    EXPECT_EQ(straight.board, resumed.board) << what;
    EXPECT_EQ(straight.counters, resumed.counters) << what;
    EXPECT_EQ(straight.robots, resumed.robots) << what;
}

} // namespace

TEST(SavedGameResumes, AtEveryCycleOfTheTableWhoeverSavesAndLoads) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world("resume", fixture_source()));
    // The straight run: the dumps follow total_cycles + 1 cycles of play.
    run.play("resume", std::string(enter_play) + "wait " + std::to_string(total_cycles) + "\n" + take_dumps);
    ASSERT_EQ(run.status, 0) << run.errors();
    const dumps straight = read_dumps(run);
    ASSERT_TRUE(straight.screen.ok());
    ASSERT_FALSE(straight.robots.empty());

    // Each way of saving and each way into the save. The player's F9 saves
    // after the cycle of its poll, k + 1; the S key has "saver" save in the
    // next cycle, at the end of its board scan, so that save holds one
    // cycle more. F10 restores after the cycle of its poll; the L key has
    // "loader" load in the next cycle, which the restored game does not play,
    // so the load holds one cycle less. Each run plays the same number of
    // cycles of the game in all.
    struct way {
        const char *name, *save, *restore;
        int cycles_saved, cycles_lost;
    };
    const way ways[] = {
        {"F9, F10 in play", "tap f9\n", "wait 6\ntap f10\n", 0, 0},
        {"F9, F10 from the title", "tap f9\n", "tap escape\nwait 2\ntap return\nwait 9\ntap f10\n", 0, 0},
        {"F9, loaded by a robot", "tap f9\n", "wait 6\ntap l\n", 0, 1},
        {"saved by a robot, F10 in play", "tap s\n", "wait 6\ntap f10\n", 1, 0},
        {"saved by a robot, F10 from the title", "tap s\n", "wait 2\ntap escape\nwait 2\ntap return\nwait 9\ntap f10\n",
         1, 0},
        {"saved and loaded by robots", "tap s\n", "wait 6\ntap l\n", 1, 1},
    };
    bool mid_walk = false, mid_subroutine = false, mid_loop = false;
    for (int k : {0, 4, 9, 14, 22, 31}) {
        for (const way &how : ways) {
            const int m = total_cycles - k - 1 - how.cycles_saved + how.cycles_lost;
            const std::string what = std::string(how.name) + ", k = " + std::to_string(k);
            // No save of an earlier run may stand in for one not made. (The
            // painter's count only grows, so dumps equal to the straight
            // run's show that the load took place.)
            for (const auto &e : fs::directory_iterator(run.dir.path))
                if (strcasecmp(e.path().filename().c_str(), "saved.sav") == 0) fs::remove(e.path());
            run.play("resume", std::string(enter_play) + "wait " + std::to_string(k) + "\nrobots saved.txt\n" +
                                   how.save + how.restore + "wait " + std::to_string(m) + "\n" + take_dumps);
            ASSERT_EQ(run.status, 0) << run.errors();
            ASSERT_TRUE(run.exists("saved.sav")) << what;
            expect_same(straight, read_dumps(run), what);
        }

        // What the robots were doing when the game was saved.
        std::string saved = read_text(run.dir.path / "saved.txt");
        std::string walker = robot_line(saved, "walker"), caller = robot_line(saved, "caller"),
                    looper = robot_line(saved, "looper");
        int x = field(walker, "x");
        mid_walk |= walker.find("command=\"go ") != std::string::npos && x > 1 && x < 10;
        mid_subroutine |= caller.find("command=\"wait 4\"") != std::string::npos && field(caller, "stack") == 1 &&
                          field(caller, "step") > 0;
        mid_loop |= field(looper, "loops") > 0;
    }
    // The table must have caught the robots in the middle of their commands.
    EXPECT_TRUE(mid_walk);
    EXPECT_TRUE(mid_subroutine);
    EXPECT_TRUE(mid_loop);
}

// A game quickloaded from the title screen keeps the time it had left, as
// one quickloaded in play does; only a new game starts the board's clock.
TEST(SavedGameResumes, FromTheTitleWithTheTimeItHadLeft) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world("timed", "world \"Timed\"\nstart_board 1\n"
                                               "board 0 \"title\"\n size 3 1\nend\n"
                                               "board 1 \"clock\"\n size 4 1\n board_time_limit 900\n"
                                               " legend\n  . = Space 0x07\n  @ = Player 0x1b\n end\n"
                                               " map\n.@..\nend\n"));
    run.play("timed", "wait 3\ntap p\nwait 20\ncounters saved.txt\ntap f9\ntap escape\nwait 2\ntap return\n"
                      "wait 9\ntap f10\ncounters restored.txt\n");
    ASSERT_EQ(run.status, 0) << run.errors();
    auto time_of = [&](const char *file) {
        std::istringstream in(read_text(run.dir.path / file));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("TIME = ", 0) == 0) return std::stoi(line.substr(7));
        return -1;
    };
    const int saved = time_of("saved.txt");
    ASSERT_GT(saved, 0);
    ASSERT_LT(saved, 900);
    // One cycle has run since the restore, and the clock ticks every other cycle.
    const int restored = time_of("restored.txt");
    EXPECT_TRUE(restored == saved || restored == saved - 1) << saved << " then " << restored;
}

// An installed world (a directory that cannot be written) keeps its saves in
// the user's folder. A game restored from there still finds the files the
// world came with, and what is written after the restore goes on into the
// user's folder, never beside the world.
TEST(SavedGameResumes, FromTheUserFolderStillFindingTheWorldsOwnFiles) {
    player_run run;
    const fs::path shelf = run.dir.path / "shelf", data = run.dir.path / "data";
    fs::create_directories(shelf);
    ASSERT_NO_FATAL_FAILURE(run.world("shelf/shelf", "world \"Shelf\"\nstart_board 1\n"
                                                     "board 0 \"title\"\n size 3 1\nend\n"
                                                     "board 1 \"room\"\n size 4 1\n"
                                                     " legend\n  . = Space 0x07\n  @ = Player 0x1b\n"
                                                     "  1 = Robot 0x0f 1\n end\n map\n.@.1\n"
                                                     " robot 1\n  name \"reader\"\n  source\n"
                                                     ": \"again\"\nset \"got\" -2\n"
                                                     "set \"shipped.dat\" \"fread_open\"\nset \"got\" \"fread\"\n"
                                                     "set \"\" \"fread_open\"\ninc \"reads\" 1\n"
                                                     "set \"written.dat\" \"fwrite_open\"\nset \"fwrite\" \"reads\"\n"
                                                     "set \"\" \"fwrite_open\"\nwait 1\ngoto \"again\"\n"
                                                     "  endsource\n end\nend\n"));
    std::ofstream(shelf / "shipped.dat") << "Z";
    fs::remove(shelf / "shelf.txt");
    fs::permissions(shelf, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const char *old = std::getenv("XDG_DATA_HOME");
    const std::string kept = old ? old : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    // Saved in play, restored from the title after leaving the game.
    run.play("shelf/shelf", "wait 3\ntap p\nwait 4\ncounters saved.txt\ntap f9\nwait 3\ntap escape\nwait 2\ntap return\n"
                            "wait 5\ntap f10\nwait 6\ncounters counters.txt\n");
    if (old) ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    fs::permissions(shelf, fs::perms::owner_all, fs::perm_options::add);
    ASSERT_EQ(run.status, 0) << run.errors();

    // New files may be made in capitals; names are compared without case.
    auto names_in = [](const fs::path &dir) {
        std::set<std::string> names;
        for (const auto &e : fs::directory_iterator(dir)) {
            std::string name = e.path().filename().string();
            for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            names.insert(name);
        }
        return names;
    };
    EXPECT_EQ(names_in(shelf), (std::set<std::string>{"shelf.vtl", "shipped.dat"})) << "nothing written beside the world";
    const fs::path user = data / "vantorel" / "shelf";
    EXPECT_EQ(names_in(user), (std::set<std::string>{"saved.sav", "written.dat"}));
    auto counters_in = [&](const char *file) {
        std::map<std::string, int> counters;
        std::istringstream in(read_text(run.dir.path / file));
        for (std::string line; std::getline(in, line);)
            if (size_t eq = line.find(" = "); eq != std::string::npos)
                counters[line.substr(0, eq)] = std::stoi(line.substr(eq + 3));
        return counters;
    };
    auto counters = counters_in("counters.txt");
    EXPECT_EQ(counters["got"], 'Z') << "the world's own file is read after the restore";
    EXPECT_GT(counters["reads"], counters_in("saved.txt")["reads"]) << "the reader ran after the restore";
    EXPECT_EQ(read_text(user / "WRITTEN.dat"), std::string(1, static_cast<char>(counters["reads"])));
}
