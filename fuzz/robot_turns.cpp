// Fuzz target: any bytes as the program of a robot on a small board with the
// player, walls and two other robots, run for a number of game cycles of
// turns. Nothing may crash, hang, read outside the records or trip a
// sanitizer. The first input byte picks which robot gets the program and
// how many cycles run; the rest is the program. The seed corpus holds the
// programs of the robot test fixtures, so mutations start from real code;
// the sprites are there as in a started game and are drawn every cycle.
//
// The robots' file operations run for real inside a directory of our own in
// /dev/shm (or the system's temporary directory), never the checkout: before
// each input it holds a text program, a bytecode program, a palette, a data
// file, a saved game of this board and links planted to lead out of it. A
// file outside that changed, or appeared, after an input is a fault (abort).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bytecode/bytecode.h"
#include "fuzz_scratch.h"
#include "engine/sprite_draw.h"
#include "platform/report.h"
#include "world/world_file.h"
#include "robots/interpreter.h"
#include "robots/messages.h"
#include "things/things.h"
#include "world/world.h"
#include "world/world_text.h"

using namespace vtl;

namespace {

const char *const board_text = R"(world "fuzz"
board 0 "fuzz"
  size 8 5
  legend
    . = Space 0x07
    @ = Player 0x1b
    X = Normal 0x07
    W = StillWater 0x19
    S = Sensor 0x03 1
    1 = Robot 0x0f 1
    2 = PushableRobot 0x0f 2
    3 = Robot 0x0f 3
  end
  map
X.......
.1..W.2.
..@..S..
.X..3...
........
  robot 1
    name "one"
    program ff 00
  end
  robot 2
    name "two"
    source
: "ping"
inc "pings" 1
send "one" "ping"
end
    endsource
  end
  robot 3
    name "three"
    source
: "loop"
walk randany
wait 1
send "all" "#ping"
goto "loop"
: "#ping"
goto "#return"
    endsource
  end
  sensor 1
    name "pad"
    glyph 249
    target "one"
  end
end
)";

// Commands that open modal windows or fade the screen (frames paced by the
// clock) are turned into empty lines: in a fuzzer they would wait for keys
// or sleep. So are the world swap, which needs a world file the harness does
// not give (and whose failure asks the user), and block copies that name a
// file ("@NAME"), which would write image files.
bool modal_or_file(int number) {
    static constexpr uint8_t numbers[] = {38,  39,  43,  45,  49,  103, 104, 105, 109, 111, 116,
                                          117, 145, 157, 200, 213, 214, 216, 222, 226, 232};
    for (uint8_t n : numbers)
        if (n == number) return true;
    return false;
}

namespace fs = std::filesystem;

fs::path top_dir, world_dir;
std::string saved_game; // the bytes of a save of the fuzz board
std::map<std::string, std::string> outside_before;

std::map<std::string, std::string> outside_picture() {
    std::map<std::string, std::string> out;
    for (const auto &e : fs::recursive_directory_iterator(top_dir / "outside")) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        if (e.is_regular_file()) bytes << in.rdbuf();
        out[e.path().string()] = bytes.str();
    }
    return out;
}

void put(const char *name, const std::string &bytes) {
    std::ofstream(world_dir / name, std::ios::binary) << bytes;
}

// What the world directory's entries look like: kinds, sizes and times. An
// input that changed none of them leaves nothing to lay out again.
std::string directory_state() {
    std::string state;
    struct stat st;
    for (const auto &e : fs::directory_iterator(world_dir)) {
        if (::lstat(e.path().c_str(), &st) != 0) return "";
        state += e.path().filename().string() + " " + std::to_string(st.st_mode) + " " +
                 std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                 std::to_string(st.st_mtim.tv_nsec) + "\n";
    }
    return state;
}

std::string laid_out;
int original_dir = -1; // where the fuzzer was started

// The world directory as every input finds it.
void lay_out_files() {
    if (!laid_out.empty() && directory_state() == laid_out) return;
    for (const auto &e : fs::directory_iterator(world_dir)) fs::remove_all(e.path());
    put("prog.txt", ": \"go\"\ninc \"loaded\" 1\nwait 1\ngoto \"go\"\n");
    put("prog.bc", std::string("\xff\x03\x4f\x00\x00\x03\x00", 7));
    put("pal.pal", std::string(48, '\x20'));
    put("data.txt", "12345*abc*");
    put("game.sav", saved_game);
    fs::create_symlink("../outside/secret.txt", world_dir / "out.txt");
    fs::create_symlink("../outside", world_dir / "outdir");
    fs::create_symlink("../outside/none.sav", world_dir / "gone.sav");
    laid_out = directory_state();
}

// The harness works inside its own directory, so the names libFuzzer was
// given relative to where it started (corpus and artifact directories) are
// made absolute first: a crash found while an input runs writes its
// artifact from inside. Between inputs the harness is back where it started
// (fork mode starts the program again by the name it was given).
void make_paths_absolute(int *argc, char ***argv) {
    static std::vector<std::string> kept;
    static std::vector<char *> pointers;
    std::string here = fs::current_path().string() + "/";
    const char *prefixed[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-seed_inputs=",
                              "-features_dir=", "-create_missing_dirs="};
    kept.reserve(static_cast<size_t>(*argc));
    for (int i = 0; i < *argc; i++) {
        std::string a = (*argv)[i];
        if (i > 0 && !a.empty() && a[0] != '-' && a[0] != '/') a = here + a;
        for (const char *p : prefixed) {
            size_t n = std::strlen(p);
            if (a.compare(0, n, p) == 0 && a.size() > n && a[n] != '/') a = p + here + a.substr(n);
        }
        kept.push_back(a);
    }
    for (std::string &k : kept) pointers.push_back(k.data());
    pointers.push_back(nullptr);
    *argv = pointers.data();
}

void neutralise(std::vector<uint8_t> &program) {
    int size = static_cast<int>(program.size());
    uint8_t *p = program.data();
    for (int pos = 1; pos > 0 && pos < size - 1;) {
        if (!command_framed(p, size, pos)) break;
        bool block = p[pos + 1] == 201 || p[pos + 1] == 243;
        if (modal_or_file(p[pos + 1]) || (block && std::memchr(p + pos + 2, '@', p[pos] - 1))) p[pos + 1] = 47;
        pos = pos + p[pos] + 2;
    }
}

void cycle(world &w) {
    w.world_reloaded = 0;
    robot_turn(w, 0, -1, -1);
    board &b = *w.active_board;
    for (robot *r : b.robots)
        if (r && r != &w.world_robot) r->run_state = 0;
    int area = b.width * b.height;
    std::vector<uint8_t> ran(b.robots.size(), 0);
    for (int i = 0; i < area && !w.world_reloaded; i++) {
        int id = b.param_plane[i];
        bool is_robot = b.id_plane[i] == thing_robot || b.id_plane[i] == thing_pushable_robot;
        if (!is_robot || id <= 0 || id >= static_cast<int>(ran.size()) || ran[id]) continue;
        ran[id] = 1;
        robot_turn(w, id, i % b.width, i / b.width);
    }
    for (int i = area - 1; i >= 0 && !w.world_reloaded; i--)
        if (b.id_plane[i] == thing_robot || b.id_plane[i] == thing_pushable_robot)
            robot_turn(w, -b.param_plane[i], i % b.width, i / b.width);
    // Whatever the program made of the sprites is drawn, as each cycle does.
    render_sprites(w);
}

int quiet(const char *, int, int, int) { return choice_ok; }

void make_board(world_source &source) {
    text_options options;
    // The resources (the default character set) are copied beside the target.
    static const std::string exe_dir = [] {
        std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
        return exe.substr(0, exe.rfind('/'));
    }();
    options.resource_dir = exe_dir;
    std::string message;
    if (parse_world_text(board_text, "fuzz", ".", source, options, message) != 0) std::abort();
    world &w = source.w;
    w.active_board = w.boards[0];
    w.active_board_id = 0;
    w.commands = 40;
    board &b = *w.active_board;
    if (b.robots.empty()) b.robots.push_back(nullptr);
    b.robots[0] = &w.world_robot;
    // As a loaded world's: a stack, which a save must hold.
    w.world_robot.stack_capacity = 4;
    w.world_robot.stack.assign(4, 0);
    w.player_x = 2;
    w.player_y = 2;
    w.cell_marks.assign(static_cast<size_t>(b.width) * b.height, 0);
    w.cell_marks_size = static_cast<int32_t>(w.cell_marks.size());
    // The sprites and a small virtual layer, as a started game has them, so
    // that the sprite counters and commands reach real records.
    w.sprite_list.assign(sprite_total, sprite{});
    w.spr_clist.assign(sprite_total, 0);
    w.vlayer_width = 16;
    w.vlayer_height = 4;
    w.vlayer_size = 64;
    w.vlayer_chars.assign(64, 32);
    w.vlayer_colors.assign(64, 7);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    make_paths_absolute(argc, argv);
    install_robots(); // what the player connects at start-up
    set_error_reporter(quiet);
    fuzz_scratch scratch = make_fuzz_scratch("turns");
    top_dir = scratch.dir;
    original_dir = scratch.original_dir;
    world_dir = top_dir / "world";
    fs::create_directories(world_dir);
    fs::create_directories(top_dir / "outside");
    std::ofstream(top_dir / "outside" / "secret.txt") << "outside";
    fs::current_path(world_dir);
    {
        world_source source;
        make_board(source);
        if (world_save(source.w, "game.sav", 1, 0) != 0) std::abort();
        std::ifstream in("game.sav", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        saved_game = bytes.str();
        world_clear_state(source.w);
    }
    outside_before = outside_picture();
    if (::fchdir(original_dir) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    fs::current_path(world_dir);
    lay_out_files();
    world_source source;
    make_board(source);
    world &w = source.w;
    board &b = *w.active_board;

    int slot = data[0] & 3; // 0 the global robot, 1..3 the board's
    robot &r = slot == 0 ? w.world_robot : *b.robots[slot];
    std::vector<uint8_t> program(data + 1, data + size);
    neutralise(program);
    robot_resize_program(r, static_cast<int>(program.size()));
    if (!program.empty()) std::memcpy(r.program.data(), program.data(), program.size());
    r.program_line = 1;
    r.in_use = 1;
    label_scan(r);
    if (data[0] & 4) r.cycle = 2;
    int cycles = 4 + ((data[0] >> 3) & 15);
    for (int i = 0; i < cycles && !w.world_reloaded; i++) cycle(w);
    world_clear_boards(w); // the robot files close with the boards
    if (outside_picture() != outside_before) std::abort();
    if (::fchdir(original_dir) != 0) std::abort();
    return 0;
}
