// Saved games resume exactly: the player itself runs the resume fixture
// straight on, and again saved at a cycle, restored (by a quickload in play
// or from the title screen after leaving the game) and run to the same
// cycle; the screen, board, counters and robots dumps must be the same.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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

TEST(SavedGameResumes, AtEveryCycleOfTheTableByEitherQuickload) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.world("resume", fixture_source()));
    // The straight run: the dumps follow total_cycles + 1 cycles of play.
    run.play("resume", std::string(enter_play) + "wait " + std::to_string(total_cycles) + "\n" + take_dumps);
    ASSERT_EQ(run.status, 0) << run.errors();
    const dumps straight = read_dumps(run);
    ASSERT_TRUE(straight.screen.ok());
    ASSERT_FALSE(straight.robots.empty());

    // Saving at cycle k + 1 (the F9 poll), then after the restore m + 1
    // cycles: the same number of cycles in all.
    bool mid_walk = false, mid_subroutine = false, mid_loop = false;
    for (int k : {0, 4, 9, 14, 22, 31}) {
        const int m = total_cycles - k - 1;
        const std::string before_save = std::string(enter_play) + "wait " + std::to_string(k) +
                                        "\nrobots saved.txt\ntap f9\n";
        const std::string rest = "wait " + std::to_string(m) + "\n" + take_dumps;
        // Quickload in play, after the game has gone on for a while.
        run.play("resume", before_save + "wait 6\ntap f10\n" + rest);
        ASSERT_EQ(run.status, 0) << run.errors();
        ASSERT_TRUE(run.exists("saved.sav"));
        expect_same(straight, read_dumps(run), "in play, k = " + std::to_string(k));

        // Leaving the game for the title screen, which runs its own board,
        // then quickloading from there.
        run.play("resume", before_save + "tap escape\nwait 2\ntap return\nwait 9\ntap f10\n" + rest);
        ASSERT_EQ(run.status, 0) << run.errors();
        expect_same(straight, read_dumps(run), "from the title, k = " + std::to_string(k));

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
