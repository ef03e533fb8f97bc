// Fuzz target: the interpreter's remembered decoding changes nothing a
// robot can observe. Each input (the same form as the robot_turns target's:
// a first byte choosing the robot and the number of cycles, then its
// program) runs twice on the same board from the same random seed: once as
// in play, once with every robot forgetting what it decoded and remembered
// of its program before each command. The board, counters and robots dumps
// of the two runs must be equal.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bytecode/bytecode.h"
#include "fuzz_scratch.h"
#include "counters/counter_dump.h"
#include "counters/counters.h"
#include "display/display_startup.h"
#include "platform/random.h"
#include "robots/interpreter.h"
#include "robots/messages.h"
#include "robots/robot_dump.h"
#include "things/things.h"
#include "world/board_dump.h"
#include "world/world.h"
#include "world/world_text.h"

using namespace vtl;

namespace {

// Besides the fuzzed robot, robots that loop over locals, list counters
// with and without hooks, labels and jumps, so that the remembered paths
// run with whatever the fuzzed program does to the board around them.
const char *const board_text = R"(world "fuzz"
board 0 "fuzz"
  size 8 5
  legend
    . = Space 0x07
    @ = Player 0x1b
    X = Normal 0x07
    W = StillWater 0x19
    1 = Robot 0x0f 1
    2 = PushableRobot 0x0f 2
    3 = Robot 0x0f 3
  end
  map
X.......
.1..W.2.
..@.....
.X..3...
........
  robot 1
    name "one"
    program ff 00
  end
  robot 2
    name "two"
    source
: "loop"
inc "local2" 3
inc "pings" "local2"
if "pings" > "limit" then "reset"
set "local" "pings"
dec "health" 1
wait 1
goto "loop"
: "reset"
set "pings" 0
zap "reset" 1
goto "loop"
: "ping"
restore "reset" 1
send "three" "ping"
goto "loop"
    endsource
  end
  robot 3
    name "three"
    source
: "loop"
walk randany
inc "local1" 1
if "local1" < 3 then "loop"
set "local1" 0
send "all" "ping"
wait 1
goto "loop"
: "ping"
inc "heard" 1
goto "#return"
    endsource
  end
end
)";

// Commands that open modal windows or read files are turned into empty
// lines: in a fuzzer they would wait for keys or touch the disk.
bool modal_or_file(int number) {
    static constexpr uint8_t numbers[] = {38, 39,  43,  45,  49,  103, 104, 105, 109, 111,
                                          116, 117, 145, 157, 200, 216, 222, 226, 232};
    for (uint8_t n : numbers)
        if (n == number) return true;
    return false;
}

void neutralise(std::vector<uint8_t> &program) {
    int size = static_cast<int>(program.size());
    uint8_t *p = program.data();
    for (int pos = 1; pos > 0 && pos < size - 1;) {
        if (!command_framed(p, size, pos)) break;
        if (modal_or_file(p[pos + 1])) p[pos + 1] = 47;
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
}

// One run of the input; its dumps, joined.
std::string run(const uint8_t *data, size_t size, bool forget) {
    world_source source;
    text_options options;
    // The resources (the default character set) are copied beside the target.
    static const std::string exe_dir = [] {
        std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
        return exe.substr(0, exe.rfind('/'));
    }();
    options.resource_dir = exe_dir;
    std::string message;
    if (parse_world_text(board_text, "fuzz", ".", source, options, message) != 0) std::abort();
    reset_graphics_state();
    random_set_seed(1);
    world &w = source.w;
    w.active_board = w.boards[0];
    w.active_board_id = 0;
    w.commands = 40;
    w.forget_decoded = forget ? 1 : 0;
    board &b = *w.active_board;
    if (b.robots.empty()) b.robots.push_back(nullptr);
    b.robots[0] = &w.world_robot;
    w.player_x = 2;
    w.player_y = 2;
    w.cell_marks.assign(static_cast<size_t>(b.width) * b.height, 0);
    w.cell_marks_size = static_cast<int32_t>(w.cell_marks.size());
    counter_set(w, "limit", 20, 0);
    counter_set(w, "HEALTH", 100, 0);
    install_counter_hooks(w);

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
    if (w.world_reloaded) return "reloaded";
    return board_dump_text(w) + "\n" + counters_dump_text(w) + "\n" + robots_dump_text(w);
}

// Robots reach files through the file counters: both runs of an input play
// in the same empty scratch directory (in memory where there is one), never
// the checkout, so that what the first wrote cannot change the second.
std::filesystem::path scratch_dir;
int original_dir = -1;

std::string run_in_scratch(const uint8_t *data, size_t size, bool forget) {
    namespace fs = std::filesystem;
    for (const auto &e : fs::directory_iterator(scratch_dir)) fs::remove_all(e.path());
    fs::current_path(scratch_dir);
    std::string dumps = run(data, size, forget);
    if (::fchdir(original_dir) != 0) std::abort();
    return dumps;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    namespace fs = std::filesystem;
    install_robots(); // what the player connects at start-up
    fuzz_scratch scratch = make_fuzz_scratch("decoding");
    scratch_dir = scratch.dir;
    original_dir = scratch.original_dir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    std::string kept = run_in_scratch(data, size, false), dropped = run_in_scratch(data, size, true);
    if (kept != dropped) {
        size_t at = 0;
        while (at < kept.size() && at < dropped.size() && kept[at] == dropped[at]) at++;
        size_t from = at > 200 ? at - 200 : 0;
        std::fprintf(stderr, "decoded commands kept and dropped differ at byte %zu:\nkept:\n%s\ndropped:\n%s\n", at,
                     kept.substr(from, 400).c_str(), dropped.substr(from, 400).c_str());
        std::abort();
    }
    return 0;
}
