// Fuzz target: any bytes as the program of a robot on a small board with the
// player, walls and two other robots, run for a number of game cycles of
// turns. Nothing may crash, hang, read outside the records or trip a
// sanitizer. The first input byte picks which robot gets the program and
// how many cycles run; the rest is the program. The seed corpus holds the
// programs of the robot test fixtures, so mutations start from real code;
// the sprites are there as in a started game and are drawn every cycle.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bytecode/bytecode.h"
#include "engine/sprite_draw.h"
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

// Commands that open modal windows, read files or fade the screen (frames
// paced by the clock) are turned into empty lines: in a fuzzer they would
// wait for keys, touch the disk or sleep. So are block copies that name a
// file ("@NAME"): they would write image files where the fuzzer runs.
bool modal_or_file(int number) {
    static constexpr uint8_t numbers[] = {38,  39,  43,  45,  49,  103, 104, 105, 109, 111, 116,
                                          117, 145, 157, 200, 213, 214, 216, 222, 226, 232};
    for (uint8_t n : numbers)
        if (n == number) return true;
    return false;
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    install_robots(); // what the player connects at start-up
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 4096) return 0;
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
    world &w = source.w;
    w.active_board = w.boards[0];
    w.active_board_id = 0;
    w.commands = 40;
    board &b = *w.active_board;
    if (b.robots.empty()) b.robots.push_back(nullptr);
    b.robots[0] = &w.world_robot;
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
    return 0;
}
