// The text dumps of scripted runs: the active board's planes and the world's
// counters and strings, in the exact form docs/automation.md gives.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "counters/counter_dump.h"
#include "robots/robot_dump.h"
#include "counters/strings.h"
#include "engine_support.h"
#include "program/script.h"
#include "world/board_dump.h"

using namespace vtl;
using namespace vtl_test;

namespace {

// Runs the text dumps on a loaded world and compares the board and counter dumps with literal
// text. The text functions build the string; the writers take a path and return 0 when the file
// was written or -1 when they refused or failed. One test parses the script commands that name a
// dump file, without running them. The last puts the three writers through the same set of awkward
// paths.
TEST(Dumps, BoardDumpIsHeaderThenSixPlanesByRow) {
    engine_world e;
    e.load("movement.txt");
    e.use("carpet");
    e.w.player_x = 2;
    e.w.player_y = 1;
    const std::string wall = "01010101010101\n", wall_color = "07070707070707\n",
                      zero = "00000000000000\n";
    // A cell is two hex digits, so 7 cells make 14 digits a row. The header's position comes from
    // the world's player_x and player_y, set above: the id plane has the same 08 at (2, 1) as at
    // (3, 1) and (4, 1).
    std::string want = "board 0 7 3\nplayer 2 1 under 0 7 0\n"
                       "id\n" + wall + "01380808080e01\n" + wall +
                       "color\n" + wall_color + "070a0606060407\n" + wall_color +
                       "param\n" + zero + "00020000000000\n" + zero +
                       "under_id\n" + zero + zero + zero +
                       "under_color\n" + wall_color + wall_color + wall_color +
                       "under_param\n" + zero + zero + zero;
    EXPECT_EQ(board_dump_text(e.w), want);

    fs::path out = e.dir.path / "board.txt";
    ASSERT_EQ(write_board_dump(e.w, out.c_str()), 0);
    auto bytes = read_file_bytes(out);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), want);
    EXPECT_EQ(write_board_dump(e.w, (e.dir.path / "no" / "such.txt").c_str()), -1);
    // Without an active board the call fails, although the same path was written a moment ago.
    e.w.active_board = nullptr;
    EXPECT_EQ(write_board_dump(e.w, out.c_str()), -1);
}

TEST(Dumps, CountersThenStringsInStoreOrder) {
    engine_world e;
    e.load("movement.txt");
    counter_set(e.w, "apples", -5, 0);
    // Covers the escapes: the quote and the backslash get a backslash before them, the newline
    // becomes \n and byte 200 becomes \xc8. The array has no terminator, so its length is passed.
    const uint8_t text[] = {'a', '"', 'b', '\\', '\n', 200};
    string_set(e.w, "$note", text, sizeof text, 0);
    // Set after $note but expected before it: the dump does not follow the order of setting.
    string_set(e.w, "$A", reinterpret_cast<const uint8_t *>("x"), 1, 0);
    EXPECT_EQ(counters_dump_text(e.w),
              "apples = -5\nHEALTH = 100\nLIVES = 3\n$A = \"x\"\n$note = \"a\\\"b\\\\\\n\\xc8\"\n");
}

TEST(Dumps, ScriptCommandsTakeAFileName) {
    std::vector<script_op> ops;
    std::string message;
    ASSERT_TRUE(script_parse("s.txt", "board b.txt\ncounters /tmp/c.txt\n", ops, message)) << message;
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[1].text, "/tmp/c.txt");
    EXPECT_FALSE(script_parse("s.txt", "board\n", ops, message));
    EXPECT_EQ(message, "s.txt:1: board expects a file name (board FILE)");
}

// The three world dumps replace only regular files (through a link, the
// file it leads to): a FIFO, a device node or a dangling link is refused
// without waiting or writing, and a file of the user's named like the
// dump with ".part" is not touched.
TEST(Dumps, EveryDumpReplacesOnlyARegularFile) {
    engine_world e;
    e.load("movement.txt");
    using writer = int (*)(const world &, const char *);
    const std::pair<const char *, writer> dumps[] = {
        {"board", write_board_dump}, {"counters", write_counters_dump}, {"robots", write_robots_dump}};
    for (const auto &[name, write] : dumps) {
        fs::path dir = e.dir.path / name;
        fs::create_directory(dir);
        fs::path pipe = dir / "pipe", dangling = dir / "dangling", linked = dir / "linked",
                 real = dir / "real.txt", dump = dir / "dump.txt", part = dir / "dump.txt.part";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        fs::create_symlink(dir / "nowhere.txt", dangling);
        // Three bytes, so a size above 3 below shows that the dump replaced this text through the
        // link.
        std::ofstream(real) << "old";
        fs::create_symlink(real, linked);
        std::ofstream(part) << "mine";

        // Opening a FIFO for writing normally blocks until a reader comes, so a writer that simply
        // opened it would hang here.
        EXPECT_EQ(write(e.w, pipe.c_str()), -1) << name;
        EXPECT_TRUE(fs::is_fifo(pipe)) << name;
        EXPECT_EQ(write(e.w, dangling.c_str()), -1) << name;
        EXPECT_FALSE(fs::exists(dir / "nowhere.txt")) << name;
        EXPECT_EQ(write(e.w, linked.c_str()), 0) << name;
        EXPECT_TRUE(fs::is_symlink(linked)) << name;
        EXPECT_GT(fs::file_size(real), 3u) << name;
        EXPECT_EQ(write(e.w, dump.c_str()), 0) << name;
        auto kept = read_file_bytes(part);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "mine") << name;
        fs::path device = dir / "full";
        // Device 1, 7 is /dev/full on Linux, where writes fail. Making a node usually needs root,
        // so this check runs only where mknod succeeds.
        if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0) {
            EXPECT_EQ(write(e.w, device.c_str()), -1) << name;
            EXPECT_TRUE(fs::is_character_file(device)) << name;
        }
        std::vector<std::string> left;
        for (auto &entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        std::vector<std::string> want = {"dangling", "dump.txt", "dump.txt.part", "linked", "pipe",
                                         "real.txt"};
        // Index 3 lies between dump.txt.part and linked, which keeps the expected list sorted.
        if (fs::exists(device)) want.insert(want.begin() + 3, "full");
        EXPECT_EQ(left, want) << name; // no temporary file left behind
    }
}

} // namespace
