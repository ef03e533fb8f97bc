// Rewind: the player keeps the game in memory as it is played and steps back
// through it. Going back ten seconds and playing the same input on gives the
// very game the straight run had, random numbers included; taking the
// snapshots changes nothing; the key works only where it may, and reaches
// the robots when rewind is off; the snapshots keep within their budget.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "counters/counters.h"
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

namespace {

// A board with a cycle counter and a robot that counts the cycles on which
// it sees the function key of scan code 65 (F7) or 87 (F11); the player
// stands on a sensor when asked.
std::string keys_world(int saving_rule, bool on_sensor) {
    return std::string("world \"Keys\"\nstart_board 1\n"
                       "board 0 \"title\"\n size 3 1\nend\n"
                       "board 1 \"play\"\n size 8 1\n saving_rule ") +
           std::to_string(saving_rule) +
           "\n legend\n  . = Space 0x07\n  @ = Player 0x1b" + (on_sensor ? " / Sensor 0x07 1" : "") +
           "\n  1 = Robot 0x0f 1\n  2 = Robot 0x0f 2\n end\n map\n12.@....\n"
           " robot 1\n  name \"ticker\"\n  source\n: \"t\"\ninc \"ticks\" 1\ncycle 1\ngoto \"t\"\n  endsource\n end\n"
           " robot 2\n  name \"watcher\"\n  source\n: \"w\"\nif \"key_code\" = 65 then \"f7\"\n"
           "if \"key_code\" = 87 then \"f11\"\ncycle 1\ngoto \"w\"\n"
           ": \"f7\"\ninc \"saw_f7\" 1\ncycle 1\ngoto \"w\"\n: \"f11\"\ninc \"saw_f11\" 1\ncycle 1\ngoto \"w\"\n  endsource\n end\n" +
           (on_sensor ? " sensor 1\n  name \"post\"\n end\n" : "") + "end\n";
}

} // namespace

TEST(Rewind, TheKeyWorksOnlyWhereItMayAndReachesRobotsOnlyWhenOff) {
    struct key_case {
        const char *what;
        int saving_rule;
        bool on_sensor;
        const char *settings;
        const char *key;
        bool rewinds;
        const char *robot_sees; // the counter the robot raises, or null
    };
    const key_case cases[] = {
        {"saving allowed", 0, false, "", "f7", true, nullptr},
        {"rewind off", 0, false, "rewind=0", "f7", false, "saw_f7"},
        {"saving forbidden", 1, false, "", "f7", false, nullptr},
        {"saving forbidden, rewind anywhere", 1, false, "rewind_anywhere=1", "f7", true, nullptr},
        {"on a sensor", 2, true, "", "f7", true, nullptr},
        {"off the sensor", 2, false, "", "f7", false, nullptr},
        {"off the sensor, rewind anywhere", 2, false, "rewind_anywhere=1", "f7", true, nullptr},
        {"another key: F11 rewinds", 0, false, "rewind_key=11", "f11", true, nullptr},
        {"another key: F7 is the world's", 0, false, "rewind_key=11", "f7", false, "saw_f7"},
    };
    player_run run;
    for (const key_case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(run.world("keys", keys_world(c.saving_rule, c.on_sensor)));
        run.play("keys", std::string(enter_play) + "wait 60\ntap " + c.key + "\ncounters after.txt\n",
                 std::string(speed) + " " + c.settings);
        ASSERT_EQ(run.status, 0) << run.errors();
        const std::string counters = read_text(run.dir.path / "after.txt");
        // 61 cycles, then the press after one more: back to the last
        // snapshot before it and one cycle on, or straight on to 62.
        const int apart = vtl::rewind_cycles_apart(4);
        EXPECT_EQ(counter_of(counters, "ticks"), c.rewinds ? (61 / apart) * apart + 1 : 62);
        for (const char *seen : {"saw_f11", "saw_f7"}) {
            bool expected = c.robot_sees && std::string(c.robot_sees) == seen;
            EXPECT_EQ(counter_of(counters, seen) > 0, expected) << seen;
        }
    }
}

namespace {

struct loaded_field {
    scratch_dir dir;
    world_holder h;
    vtl::world &w = h.w;
    loaded_field() {
        build_fixture("../rewind/field.txt", dir.path / "field.vtl");
        EXPECT_EQ(load_in_effect(w, (dir.path / "field.vtl").c_str(), 0, nullptr, quiet_load()), 0);
        w.active_board_id = 1;
        w.active_board = w.boards[1];
    }
};

// Text that does not deflate, so that each snapshot costs what it holds.
std::string noise(size_t n, uint32_t seed) {
    std::string t(n, ' ');
    for (char &c : t) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(33 + (seed >> 16) % 90);
    }
    return t;
}

} // namespace

TEST(Rewind, SnapshotsKeepWithinTheirBudgetTheOldestGoingFirst) {
    loaded_field f;
    ASSERT_EQ(f.w.board_count, 2);
    // Many strings of 2 KB each: about 200 KB a snapshot.
    for (int i = 0; i < 100; i++) {
        std::string name = "$s" + std::to_string(i);
        f.w.string_list.push_back(make_string(name.c_str(), noise(2048, i)));
    }
    f.w.string_count = static_cast<int32_t>(f.w.string_list.size());
    std::sort(f.w.string_list.begin(), f.w.string_list.end(),
              [](const vtl::string_var *a, const vtl::string_var *b) { return strcasecmp(a->name, b->name) < 0; });

    vtl::rewind_store store;
    const size_t budget = 700 * 1024;
    vtl::rewind_reset(store, budget);
    for (int taken = 0; taken < 10; taken++) {
        vtl::counter_set(f.w, "moment", taken, 0);
        ASSERT_TRUE(vtl::rewind_take(store, f.w, 0)) << taken;
        size_t sum = 0;
        for (const vtl::rewind_snapshot &snap : store.snapshots) sum += snap.cost();
        EXPECT_EQ(store.used, sum);
        EXPECT_LE(store.used, budget);
        EXPECT_GT(store.snapshots.back().cost(), 150u * 1024) << "the noise must not deflate";
    }
    const size_t kept = store.snapshots.size();
    EXPECT_GE(kept, 2u);
    EXPECT_LT(kept, 5u);
    // Stepping back gives the newest moments, newest first, then nothing.
    for (size_t i = 0; i < kept; i++) {
        int fade_in = 0;
        ASSERT_EQ(vtl::rewind_step_back(store, f.w, fade_in), 0);
        EXPECT_EQ(vtl::counter_get(f.w, "moment", 0), static_cast<int32_t>(9 - i));
        EXPECT_EQ(f.w.string_count, 100);
    }
    int fade_in = 0;
    EXPECT_EQ(vtl::rewind_step_back(store, f.w, fade_in), 1);
    EXPECT_EQ(store.used, 0u);

    // A single snapshot past the budget is not kept, and neither are the
    // older ones, which would skip the moments between.
    vtl::rewind_reset(store, budget);
    ASSERT_TRUE(vtl::rewind_take(store, f.w, 0));
    store.budget = 64 * 1024;
    EXPECT_FALSE(vtl::rewind_take(store, f.w, 0));
    EXPECT_TRUE(store.snapshots.empty());
    EXPECT_EQ(store.used, 0u);
}

TEST(Rewind, ASnapshotLeavesGapsInTheRobotTableAndBringsThemBack) {
    loaded_field f;
    vtl::board &b = *f.w.boards[1];
    ASSERT_GE(b.robot_count, 4);
    // Robot 2 is gone, as a robot that died leaves its slot.
    const auto cell = static_cast<size_t>(b.robots[2]->pos_x + b.robots[2]->pos_y * b.width);
    b.id_plane[cell] = 0;
    b.param_plane[cell] = 0;
    vtl::robot_free(b.robots[2]);
    b.robots[2] = nullptr;
    const std::vector<vtl::robot *> robots = b.robots;
    std::vector<std::string> names;
    for (const vtl::robot *r : robots) names.push_back(r ? r->name : "");
    const std::vector<uint8_t> params = b.param_plane;
    const int32_t count = b.robot_count;

    vtl::rewind_store store;
    vtl::rewind_reset(store, 1 << 20);
    ASSERT_TRUE(vtl::rewind_take(store, f.w, 0));
    EXPECT_EQ(b.robots, robots) << "taking a snapshot must not close the gap";
    EXPECT_EQ(b.param_plane, params);
    EXPECT_EQ(b.robot_count, count);

    int fade_in = 0;
    ASSERT_EQ(vtl::rewind_step_back(store, f.w, fade_in), 0);
    const vtl::board &back = *f.w.boards[1];
    EXPECT_EQ(back.robot_count, count);
    ASSERT_EQ(back.robots.size(), robots.size());
    EXPECT_EQ(back.robots[2], nullptr);
    for (int i = 1; i <= count; i++)
        if (i != 2) {
            ASSERT_NE(back.robots[i], nullptr) << i;
            EXPECT_EQ(back.robots[i]->name, names[i]) << i;
        }
    EXPECT_EQ(back.param_plane, params);
}
