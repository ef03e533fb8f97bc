// Robots' file access through the built-in file counters: the two open
// files and their positions, palettes, games and worlds, robot programs as
// text and bytecode, and every operation refusing hostile names without
// touching anything outside the world's directory.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sys/stat.h>

#include "bytecode/assembler.h"
#include "display/palette.h"
#include "platform/paths.h"
#include "engine/world_game.h"
#include "robot_run_support.h"
#include "robots/file_actions.h"
#include "tree_snapshot.h"
#include "world/world_file.h"

namespace vtl_test {
namespace {

// The bytes of a file, its name looked up as robots' names are (a new file
// takes the lookup's case form).
std::string bytes_of(const fs::path &name) {
    // A lookup that fails falls back to the name as given. A file that can't be opened gives an
    // empty string, just as an empty file does, so comparing with "" can't tell the two apart.
    char found[vtl::max_path];
    fs::path p = vtl::resolve_path(name.c_str(), found) == 0 ? fs::path(found) : name;
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A board whose robot "one" runs the given program and robot "two" counts
// its own turns in "ran"; robot "two" comes after "one" in the board scan.
std::string board_with(const std::string &program) {
    // The program goes in directly before "endsource", so it must end in a newline. The digits in
    // the map are the robots' legend characters: one stands at (1,0) and two at (3,0). Once robot
    // two is sent to "justloaded" it counts "heard" and ends, so "ran" stops growing from then on.
    return "board 0 \"files\"\n  size 6 2\n  legend\n    . = Space 0x07\n    @ = Player 0x1b\n"
           "    1 = Robot 0x0f 1\n    2 = Robot 0x0f 2\n  end\n  map\n.1.2..\n@.....\n"
           "  robot 1\n    name \"one\"\n    source\n" +
           program +
           "    endsource\n  end\n"
           "  robot 2\n    name \"two\"\n    source\n: \"go\"\ninc \"ran\" 1\nwait 1\ngoto \"go\"\n"
           ": \"justloaded\"\ninc \"heard\" 1\nend\n"
           "    endsource\n  end\nend\n";
}

// The fixture holds one board at a time. make and run replace bw, so a world or robot reference
// taken earlier is dead after the next call of either. The tests use bare file names as well as
// world_dir paths, so they rely on the world's directory being the current one.
struct FileAccess : planted_world {
    std::unique_ptr<board_world> bw;
    void SetUp() override {
        planted_world::SetUp();
        vtl::install_robots();
    }
    // A parsed world's global robot has no stack until loaded, which no save
    // could hold; the game's has one.
    void make(const std::string &program) {
        bw = make_board_world(board_with(program));
        // The capacity and the vector's length are set together and must stay equal.
        bw->w.world_robot.stack_capacity = 4;
        bw->w.world_robot.stack.assign(4, 0);
    }
    // The version is changed after the source has been parsed and before the first cycle, so it
    // governs how the commands run while the same text is parsed the same way for each version.
    vtl::world &run(const std::string &program, int version = 0x252, int cycles = 1) {
        make(program);
        bw->w.version = version;
        robot_cycles(*bw, cycles);
        return bw->w;
    }
    // The temporary stream is destroyed at the end of the statement, so the bytes are written out
    // before a robot opens the file. The name is used exactly as spelled, without the case lookup
    // that bytes_of does.
    void put(const char *name, const std::string &bytes) { std::ofstream(world_dir / name, std::ios::binary) << bytes; }
};

TEST_F(FileAccess, WritesAndReadsBackThroughTheCounters) {
    struct {
        int version;
        // 258 is 0x102, stored low byte first: 02 01 00 00 at version 0x252 and 02 01 at 0x251.
        // The "A" is a separate literal because \x00A or \x01A would be read as one longer escape,
        // and the explicit length keeps the zero bytes.
        std::string bytes; // of 258 as a counter, then 65 as a byte
    } rows[] = {{0x252, std::string("\x02\x01\x00\x00" "A", 5)}, {0x251, std::string("\x02\x01" "A", 3)}};
    for (const auto &row : rows) {
        // The empty fwrite_open closes the output before the same file is opened for reading, so
        // what was written is there to read. Reading follows the writing order, counter first and
        // then byte, which leaves the position at 5 or 3. Position -1 then goes to the end, where
        // fread gives -1, and position 0 goes back to the first byte, 2.
        vtl::world &w = run("set \"out.dat\" \"fwrite_open\"\nset \"fwrite_counter\" 258\nset \"fwrite\" 65\n"
                            "set \"wpos\" \"fwrite_pos\"\nset \"\" \"fwrite_open\"\n"
                            "set \"OUT.DAT\" \"fread_open\"\nset \"n\" \"fread_counter\"\nset \"b\" \"fread\"\n"
                            "set \"rpos\" \"fread_pos\"\nset \"fread_pos\" -1\nset \"end\" \"fread\"\n"
                            "set \"fread_pos\" 0\nset \"first\" \"fread\"\nend\n",
                            row.version);
        EXPECT_EQ(bytes_of("out.dat"), row.bytes) << std::hex << row.version;
        EXPECT_EQ(counter(*bw, "wpos"), int(row.bytes.size()));
        EXPECT_EQ(counter(*bw, "n"), 258);
        EXPECT_EQ(counter(*bw, "b"), 65);
        EXPECT_EQ(counter(*bw, "rpos"), int(row.bytes.size()));
        EXPECT_EQ(counter(*bw, "end"), -1) << "moved to the end of the file";
        EXPECT_EQ(counter(*bw, "first"), 2);
        EXPECT_EQ(w.write_file, nullptr) << "an empty name closes the file";
        EXPECT_STREQ(w.write_file_name, "");
        // The name is kept as the program spelled it, though the file was created through
        // "out.dat".
        EXPECT_STREQ(w.read_file_name, "OUT.DAT");
        EXPECT_EQ(counter(*bw, "out.dat"), 0) << "the operation assigns no counter";
    }
}

TEST_F(FileAccess, NoFileOpenReadsMinusOneAndNamesAreKept) {
    // Reading is tried in two states: after an empty name, and after a name that matches no file.
    // The second leaves the name recorded with a null handle, so a recorded name does not mean
    // that a file is open. The final fwrite has no file to go to and must do no harm.
    vtl::world &w = run("set \"\" \"fread_open\"\nset \"a\" \"fread\"\nset \"missing.txt\" \"fread_open\"\n"
                        "set \"b\" \"fread_counter\"\nset \"c\" \"fread_pos\"\nset \"fwrite\" 1\nend\n");
    EXPECT_EQ(counter(*bw, "a"), -1);
    EXPECT_EQ(counter(*bw, "b"), -1);
    EXPECT_EQ(counter(*bw, "c"), -1);
    EXPECT_EQ(w.read_file, nullptr);
    EXPECT_STREQ(w.read_file_name, "missing.txt");
}

TEST_F(FileAccess, AppendAndModifyKeepTwelveCharactersOfTheName) {
    // Both long names shorten to "abcdefghijkl", the file planted here. Appending 52, the
    // character 4, makes "01234"; modifying at position 1 with 120, an x, makes "0x234" and leaves
    // the position at 2.
    put("abcdefghijkl", "0123");
    run("set \"abcdefghijklmnopqrst\" \"fwrite_append\"\nset \"fwrite\" 52\nset \"\" \"fwrite_open\"\n"
        "set \"abcdefghijkl.txt\" \"fwrite_modify\"\nset \"fwrite_pos\" 1\nset \"fwrite\" 120\n"
        "set \"p\" \"fwrite_pos\"\nset \"\" \"fwrite_open\"\nend\n");
    EXPECT_EQ(bytes_of("abcdefghijkl"), "0x234");
    EXPECT_EQ(counter(*bw, "p"), 2);
    EXPECT_FALSE(fs::exists(world_dir / "abcdefghijklmnopqrst"));
    EXPECT_FALSE(fs::exists(world_dir / "abcdefghijkl.txt"));
    // Modify opens only what is there.
    run("set \"new.txt\" \"fwrite_modify\"\nend\n");
    EXPECT_EQ(bw->w.write_file, nullptr);
    // NEW.txt is the case form a new file would get, so this is the name to look for if modify had
    // created one.
    EXPECT_FALSE(fs::exists(world_dir / "NEW.txt"));
}

TEST_F(FileAccess, CounterNamesOfNewerWorldsAreOnlyCountersInOlderOnes) {
    // The file has to exist beforehand, since neither fwrite_modify nor fread_open would open a
    // missing one. A row that opens nothing then does so because of the version alone.
    put("data.txt", "x");
    // fwrite_modify is tried on both sides of its limit, 0x248 against 0x247. The other two rows
    // put fwrite_append at 0x209 and fread_open at 0x208.
    struct {
        const char *program;
        int version;
        bool opens;
    } rows[] = {
        {"set \"data.txt\" \"fwrite_modify\"\nend\n", 0x248, true},
        {"set \"data.txt\" \"fwrite_modify\"\nend\n", 0x247, false},
        {"set \"data.txt\" \"fwrite_append\"\nend\n", 0x209, true},
        {"set \"data.txt\" \"fread_open\"\nend\n", 0x208, false},
    };
    for (const auto &row : rows) {
        vtl::world &w = run(row.program, row.version);
        bool open = w.write_file || w.read_file;
        EXPECT_EQ(open, row.opens) << row.program << std::hex << row.version;
    }
}

TEST_F(FileAccess, APaletteFileSetsTheColours) {
    std::string triplets;
    // Each colour is three bytes, red, green and blue, 48 in all. Colour 5 becomes 5, 58, 10,
    // three different values, so swapped components would show.
    for (int i = 0; i < 16; i++) triplets += std::string{char(i), char(63 - i), char(2 * i)};
    put("game.pal", triplets);
    vtl::restore_default_palette();
    // Cleared after the restore, so that a set flag at the end comes from the run. The palette is
    // global, which is why the defaults are put back again when the test finishes.
    vtl::palette_dirty = false;
    run("set \"GAME.PAL\" \"svtl_palette\"\nend\n");
    int r, g, b;
    vtl::get_color_rgb(5, r, g, b);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(g, 58);
    EXPECT_EQ(b, 10);
    EXPECT_TRUE(vtl::palette_dirty);
    vtl::restore_default_palette();
}

TEST_F(FileAccess, BytecodeSavedAndLoadedIsTheSameProgramByteForByte) {
    // A number at the end of the counter name picks the robot; without one it is the robot running
    // the command. The program travels from robot one to a file, into robot two and out to a
    // second file, so both files and both robots must match.
    vtl::world &w = run("set \"one.bc\" \"save_bc\"\nset \"one.bc\" \"load_bc2\"\nset \"two.bc\" \"save_bc2\"\n"
                        "end\n");
    vtl::robot &one = *bw->robot(1), &two = *bw->robot(2);
    std::string program(one.program.begin(), one.program.end());
    EXPECT_EQ(bytes_of("one.bc"), program);
    EXPECT_EQ(bytes_of("two.bc"), program);
    EXPECT_EQ(two.program, one.program);
    // program_line is an offset into the bytecode: 1 is the first command, after the program's
    // opening byte.
    EXPECT_EQ(two.program_line, 1);
    // Replacing a robot's program does not count as reloading the world, so the other robots keep
    // their turns.
    EXPECT_EQ(w.world_reloaded, 0);
}

TEST_F(FileAccess, TextSavedAndLoadedReassemblesToTheSameBytecode) {
    // Robot two's program goes out as text and comes back into robot one,
    // the caller, which goes on from its new first command.
    run("set \"two.txt\" \"save_robot2\"\nset \"two.txt\" \"load_robot\"\nset \"never\" 1\nend\n");
    vtl::robot &one = *bw->robot(1), &two = *bw->robot(2);
    EXPECT_EQ(one.program, two.program);
    std::vector<uint8_t> again;
    // The saved text is also assembled here directly, so a fault in saving can be told from one in
    // loading into a robot.
    ASSERT_TRUE(vtl::assemble_text_file("two.txt", again));
    EXPECT_EQ(again, two.program);
    EXPECT_EQ(counter(*bw, "never"), 0);
    // Robot one jumps into the new program, counts once and stops at its wait; robot two then
    // counts once in the same cycle, giving 2.
    EXPECT_EQ(counter(*bw, "ran"), 2) << "robot one ran robot two's program for the rest of its turn";
    // The labels must belong to the new program too, or robot one's next goto "go" would fail to
    // find its place.
    EXPECT_EQ(vtl::label_lookup(one, "go"), vtl::label_lookup(two, "go"));
}

TEST_F(FileAccess, LoadingATextThatDoesNotAssembleChangesNothing) {
    // The first line is valid and the second is not, so a loader that stored lines as it went
    // would leave a changed program behind.
    put("bad.txt", "wait 1\nwalk 5 5 5\n");
    put("x.bc", "\xff\x00");
    // make is used instead of run so that both programs can be copied before the robots take a
    // turn.
    make("set \"bad.txt\" \"load_robot\"\nset \"bad.txt\" \"load_robot2\"\n"
         "set \"after\" 1\nset \"x.txt\" \"save_robot7\"\nset \"x.bc\" \"load_bc9\"\nend\n");
    std::vector<uint8_t> one = bw->robot(1)->program, two = bw->robot(2)->program;
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "after"), 1) << "the robot goes on as if nothing was asked";
    EXPECT_EQ(bw->robot(1)->program, one);
    EXPECT_EQ(bw->robot(2)->program, two);
    EXPECT_FALSE(fs::exists(world_dir / "X.txt")) << "robot 7 does not exist";
}

// A robot's load resumes the game as the player's restores do: the board's
// music and JUSTLOADED come with it, and the turns left in the cycle, which
// belong to the game replaced, are not given.
TEST_F(FileAccess, AGameLoadedByARobotResumesAndStopsTheOtherRobotsTurns) {
    // The "loaded" counter keeps the program from loading forever. It is 1 in the save and 0 in
    // the running game, so the first cycle loads, and the restored robot then finds 1 and goes to
    // "done".
    make("if \"loaded\" = 1 \"done\"\nset \"game.sav\" \"load_game\"\n: \"done\"\nend\n");
    vtl::copy_field(bw->b().mod_name, sizeof bw->b().mod_name, "tune.mod");
    // Emptied before saving, so "tune.mod" can appear here only if the load starts the board's
    // music.
    bw->w.playing_mod[0] = 0;
    vtl::counter_set(bw->w, "marker", 7, 0);
    vtl::counter_set(bw->w, "loaded", 1, 0);
    ASSERT_EQ(vtl::world_save_game(bw->w, "game.sav", 0), 0);
    // From here the live game differs from the save: 9 against 7 shows which set of counters is in
    // force after the load.
    vtl::counter_set(bw->w, "marker", 9, 0);
    vtl::counter_set(bw->w, "loaded", 0, 0);
    robot_cycle(*bw);
    EXPECT_EQ(bw->w.world_reloaded, vtl::reloaded_game);
    EXPECT_EQ(counter(*bw, "marker"), 7) << "the save's counters";
    EXPECT_EQ(counter(*bw, "ran"), 0) << "robot two had no turn after the load";
    EXPECT_STREQ(bw->w.playing_mod, "tune.mod") << "the board's music is started";
    robot_cycle(*bw);
    EXPECT_EQ(counter(*bw, "heard"), 1) << "robot two was sent JUSTLOADED";
    EXPECT_EQ(counter(*bw, "ran"), 0);
    // Without the load robot two runs in the same scan.
    make("set \"nothing.sav\" \"load_game\"\nend\n");
    // The control case: a load that fails must leave the rest of the scan alone, so "ran" reaches
    // 1.
    robot_cycle(*bw);
    EXPECT_EQ(bw->w.world_reloaded, 0);
    EXPECT_EQ(counter(*bw, "ran"), 1);
}

TEST_F(FileAccess, GamesAndWorldsSavedByRobotsLoadBack) {
    run("set \"marker\" 5\nset \"Robot.SAV\" \"save_game\"\nset \"copy.vtl\" \"save_world\"\nend\n");
    ASSERT_TRUE(fs::exists(world_dir / "ROBOT.sav")) << "a new file's case form";
    ASSERT_TRUE(fs::exists(world_dir / "COPY.vtl"));
    vtl::world &w = bw->w;
    // Zeroed so that the 5 checked below can come only from the save. The restore also asks for
    // "robot.sav" while the file is ROBOT.sav, so it depends on the lookup ignoring case.
    vtl::counter_set(w, "marker", 0, 0);
    int faded = 0;
    ASSERT_EQ(vtl::world_restore_game(w, "robot.sav", &faded), 0);
    EXPECT_EQ(counter(*bw, "marker"), 5);
    EXPECT_EQ(vtl::world_load(nullptr, "COPY.vtl", 0, nullptr), 0) << "a world file, not a save";
}

TEST_F(FileAccess, PipesDevicesAndDirectoriesFailWithoutWaiting) {
    // Opening a pipe normally waits for a process at the other end, and here there is none. A
    // wrong open would therefore hang the test instead of failing it; reaching "done" shows that
    // each command returned.
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    vtl::world &w = run("set \"pipe\" \"fread_open\"\nset \"pipe\" \"fwrite_open\"\nset \"sub\" \"fwrite_append\"\n"
                        "set \"pipe\" \"save_game\"\nset \"sub\" \"save_world\"\nset \"pipe\" \"load_bc\"\n"
                        "set \"pipe\" \"save_bc\"\nset \"pipe\" \"load_game\"\nset \"pipe\" \"load_robot\"\n"
                        "set \"pipe\" \"svtl_palette\"\nset \"sub\" \"load_bc\"\nset \"/dev/zero\" \"fread_open\"\n"
                        "set \"done\" 1\nend\n");
    EXPECT_EQ(counter(*bw, "done"), 1);
    EXPECT_EQ(w.read_file, nullptr);
    EXPECT_EQ(w.write_file, nullptr);
    struct stat st;
    // lstat looks at the name itself. A save that wrote a new file and renamed it over the pipe
    // would leave a regular file here.
    ASSERT_EQ(::lstat("pipe", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is not replaced";
    EXPECT_TRUE(fs::is_directory(world_dir / "sub"));
}

// Every operation with every hostile name, through run_file_action as the
// "set" command calls it: nothing opens, no program or colour changes, and
// outside the world not a byte differs.
TEST_F(FileAccess, HostileNamesAreRefusedByEveryOperation) {
    // A valid palette with every component at 63. Two of the names below are "inside.pal" with
    // extra characters, so cutting them short would load it and change colour 1.
    put("inside.pal", std::string(48, '\x3f'));
    make("end\n");
    vtl::world &w = bw->w;
    vtl::restore_default_palette();
    int r0, g0, b0;
    vtl::get_color_rgb(1, r0, g0, b0);
    std::string passwd = bytes_of("/etc/passwd");
    auto before = outside();
    std::vector<uint8_t> program = bw->robot(1)->program;
    std::string long_name(600, 'a');
    // The length 12 keeps the zero byte and the x after it in the string; without it the name
    // would end at "inside.pal" and be a good one.
    const std::string names[] = {
        "/etc/passwd", "c:x", "../x", "a/../../x", "to_file", "to_dir", "to_dir/secret.txt", "to_dir/new.sav",
        "dangling", long_name, std::string("inside.pal\0x", 12), "inside.pal\n", std::string("\x01x"),
    };
    for (const std::string &name : names)
        for (int code = 1; code <= 12; code++) {
            // Codes 9 to 12 are given robot 1 as their number and the others 0. The name goes in
            // with its length, so an embedded zero byte reaches the operation.
            int n = code >= 9 ? 1 : 0;
            EXPECT_EQ(vtl::run_file_action(w, code, name.data(), name.size(), n, 1), 0);
            EXPECT_EQ(w.read_file, nullptr) << name << " " << code;
            EXPECT_EQ(w.write_file, nullptr) << name << " " << code;
            EXPECT_EQ(bw->robot(1)->program, program) << name << " " << code;
            EXPECT_EQ(w.world_reloaded, 0) << name << " " << code;
        }
    int r, g, b;
    vtl::get_color_rgb(1, r, g, b);
    EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({r0, g0, b0})) << "no palette was loaded";
    EXPECT_EQ(outside(), before);
    EXPECT_EQ(bytes_of("/etc/passwd"), passwd);
    // The whole top level is listed, so a file made under an altered name shows up as well. A new
    // entry planted by the fixture has to be added to this list.
    std::set<std::string> made;
    for (const auto &e : fs::directory_iterator(world_dir)) made.insert(e.path().filename().string());
    EXPECT_EQ(made, (std::set<std::string>{"dangling", "inside.pal", "inside.txt", "sub", "to_dir", "to_file",
                                           "to_inside"}));
}

TEST_F(FileAccess, AStringHoldingAZeroByteNamesNoFile) {
    put("in", "i");
    // Character 2 of "inXside" is the X, counting from 0; setting it to 0 gives "in", a zero byte
    // and "side". The file "in" exists, so a name cut at the zero would open it.
    vtl::world &w = run("set \"$n\" \"inXside\"\nset \"$n.2\" 0\nset \"&$n&\" \"fread_open\"\n"
                        "set \"$m\" \"in\"\nset \"&$m&\" \"fread_open\"\nset \"got\" \"fread\"\nend\n");
    EXPECT_EQ(counter(*bw, "got"), 'i') << "the plain name still opens";
    EXPECT_NE(w.read_file, nullptr);
    // In the first run the later open of "in" leaves a handle whatever happened before it. This
    // run stops after the bad name, so a null handle shows the refusal itself. It also replaces
    // the board, so w must not be used from here on.
    vtl::world &v = run("set \"$n\" \"inXside\"\nset \"$n.2\" 0\nset \"&$n&\" \"fread_open\"\nend\n");
    EXPECT_EQ(v.read_file, nullptr) << "\"in\", a zero byte, \"side\": refused, not cut to \"in\"";
}

TEST_F(FileAccess, ASavesRobotFilesReopenOnlyInsideTheWorld) {
    put("data.txt", "abcdef");
    for (const char *name : {"data.txt", "to_file"}) {
        make("end\n");
        vtl::world &w = bw->w;
        // Both passes hold the same open file at the same position; only the recorded name
        // differs. The restore has to reopen by that name, so the outcome depends on where the
        // name leads.
        std::snprintf(w.read_file_name, sizeof w.read_file_name, "%s", name);
        w.read_file = std::fopen("data.txt", "rb");
        std::fseek(w.read_file, 2, SEEK_SET);
        ASSERT_EQ(vtl::world_save_game(w, "files.sav", 0), 0);
        int faded;
        ASSERT_EQ(vtl::world_restore_game(w, "files.sav", &faded), 0);
        bool inside = std::strcmp(name, "data.txt") == 0;
        EXPECT_EQ(w.read_file != nullptr, inside) << name;
        // A failed EXPECT does not stop the test, so the handle is read only on the pass that
        // should have one. Position 2 of "abcdef" is the c, which shows that the position was
        // restored with the file.
        if (inside) {
            EXPECT_EQ(std::fgetc(w.read_file), 'c');
        }
    }
}

} // namespace
} // namespace vtl_test
