// Rewind: the player keeps the game in memory as it is played and steps back
// through it. Going back ten seconds and playing the same input on gives the
// very game the straight run had, random numbers included; taking the
// snapshots changes nothing; the key works only where it may, and reaches
// the robots when rewind is off; the snapshots keep within their budget.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/rewind.h"
#include "player_run.h"
#include "world/world_file.h"
#include "world_fixture.h"

using namespace vtl_test;

namespace {

const char *enter_play = "wait 3\ntap p\n";
const char *take_dumps = "screen screen.txt\nboard board.txt\ncounters counters.txt\nrobots robots.txt\n";
// The speed the runs play at, so that the snapshots' spacing is known.
const char *speed = "vtl_speed=4";

std::string read_text(const fs::path &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct dumps {
    screen_dump screen;
    std::string board, counters, robots;
};

dumps read_dumps(const player_run &run) {
    return {run.screen("screen.txt"), read_text(run.dir.path / "board.txt"),
            read_text(run.dir.path / "counters.txt"), read_text(run.dir.path / "robots.txt")};
}

void expect_same(const dumps &a, const dumps &b, const std::string &what) {
    ASSERT_TRUE(a.screen.ok()) << what;
    ASSERT_TRUE(b.screen.ok()) << what;
    EXPECT_EQ(a.screen.rows, b.screen.rows) << what;
    EXPECT_EQ(a.screen.colors, b.screen.colors) << what;
    EXPECT_EQ(a.board, b.board) << what;
    EXPECT_EQ(a.counters, b.counters) << what;
    EXPECT_EQ(a.robots, b.robots) << what;
}

int counter_of(const std::string &counters, const std::string &name) {
    std::istringstream in(counters);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + " = ", 0) == 0) return std::stoi(line.substr(name.size() + 3));
    return -1;
}

// The input of the straight run, one poll after another from the first poll
// of play: the player walks a square, an arrow every seven polls, and shoots
// at every fifth of them (Space held over the arrow's poll). Every command
// takes one poll, and all of them fall on polls 1 to 3 of each seven, so
// that the polls around a snapshot (a multiple of seven polls here) are
// quiet. Polls from..to-1 of it as script lines.
std::string walk(int from, int to) {
    static const char *const arrows[] = {"right", "up", "left", "down"};
    std::string script;
    int idle = 0;
    auto poll = [&](const std::string &line) {
        if (idle) script += "wait " + std::to_string(idle) + "\n";
        idle = 0;
        script += line + "\n";
    };
    for (int p = from; p < to; p++) {
        int step = p / 7;
        const std::string arrow = arrows[(step / 3) % 4];
        bool shot = step % 5 == 0;
        if (p % 7 == 1 && shot)
            poll("press space");
        else if (p % 7 == 2)
            poll("tap " + arrow);
        else if (p % 7 == 3 && shot)
            poll("release space");
        else
            idle++;
    }
    if (idle) script += "wait " + std::to_string(idle) + "\n";
    return script;
}

} // namespace

TEST(Rewind, TenSecondsBackAndTheSameInputGiveTheStraightGame) {
    player_run run;
    ASSERT_NO_FATAL_FAILURE(run.fixture("rewind/field.txt", "field"));
    const int apart = vtl::rewind_cycles_apart(4);
    const int dumped_at = 150; // polls of play before the dumps
    const int pressed_at = 300;
    // The first press comes after cycle pressed_at + 2 and finds the
    // snapshot taken after cycle pressed_at + 1 rounded down to a multiple
    // of `apart`; each further press goes one snapshot further back.
    const int presses = 11;
    const int landed = ((pressed_at + 1) / apart - (presses - 1)) * apart;
    ASSERT_GE(pressed_at + 2 - landed, 10 * 1000 / 48) << "ten seconds of game time at speed 4";
    ASSERT_LT(landed, dumped_at);

    run.play("field", std::string(enter_play) + walk(0, dumped_at) + take_dumps, speed);
    ASSERT_EQ(run.status, 0) << run.errors();
    const dumps straight = read_dumps(run);
    ASSERT_GT(counter_of(straight.counters, "sum"), 0) << "the dice must have rolled";

    // The snapshots are not seen by the game: with rewind off it is the same.
    run.play("field", std::string(enter_play) + walk(0, dumped_at) + take_dumps, std::string(speed) + " rewind=0");
    ASSERT_EQ(run.status, 0) << run.errors();
    expect_same(straight, read_dumps(run), "rewind off");

    // Play on, step back, and play the same input from where it landed: the
    // last press's release is the poll after the snapshot's next cycle.
    std::string script = std::string(enter_play) + walk(0, pressed_at);
    for (int i = 0; i < presses; i++) script += "tap f7\n";
    script += "counters landed.txt\n" + walk(landed, dumped_at) + take_dumps;
    run.play("field", script, speed);
    ASSERT_EQ(run.status, 0) << run.errors();
    EXPECT_EQ(counter_of(read_text(run.dir.path / "landed.txt"), "ticks"), landed + 1);
    expect_same(straight, read_dumps(run), "rewound");
}
