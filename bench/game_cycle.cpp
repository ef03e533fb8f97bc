// The whole game cycle, unpaced, on the heaviest board a world can hold:
// 200 x 100 cells, 255 robots each running a small loop, and 2,000 creatures;
// beside it the board update alone. Prints cycles per second of both.
// Whatever the board update and the interpreter do on the build measured is
// what is timed: stand-ins that do nothing make those parts free.
//
//   ./build/bench_game_cycle                      the benchmark table
//   ./build/bench_game_cycle --cycles N           N cycles, then N board
//                                                 updates (for callgrind)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "counters/counters.h"
#include "display/palette.h"
#include "display/text_screen.h"
#include "display/video.h"
#include "engine/board_update.h"
#include "engine/player.h"
#include "platform/config.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "robots/messages.h"
#include "things/things.h"
#include "world/world.h"
#include "world/world_text.h"

namespace {

using namespace vtl;

// The directory of the benchmark program, where the build put the resources.
std::string program_dir = ".";

constexpr int board_w = 200, board_h = 100, robot_total = 255, creature_total = 2000;

// A board source with creatures scattered (a fixed seed) and one robot; the
// other robots are copies of it placed afterwards, since a map names each
// robot number once.
std::string heavy_source() {
    std::string map(board_h * (board_w + 1), '.');
    for (int y = 0; y < board_h; y++) map[y * (board_w + 1) + board_w] = '\n';
    auto cell = [&](int x, int y) -> char & { return map[y * (board_w + 1) + x]; };
    cell(0, 0) = '@';
    cell(1, 0) = 'R';
    random_set_seed(12345);
    const char kinds[] = {'s', 'p', 'g', 'h'};
    for (int placed = 0; placed < creature_total;) {
        int x = static_cast<int>(random_below(board_w)), y = static_cast<int>(random_below(board_h));
        if (cell(x, y) != '.') continue;
        cell(x, y) = kinds[placed % 4];
        placed++;
    }
    return "world \"heavy\"\nboard 0 \"heavy\"\n size 200 100\n view 0 0 80 25\n legend\n"
           "  . = Floor 7\n  @ = Player 0x1b 0 / Floor 7\n  R = Robot 15 1 / Floor 7\n"
           "  s = Snake 2 0 / Floor 7\n  p = Spider 7 0 / Floor 7\n  g = Goblin 6 0 / Floor 7\n"
           "  h = Ghost 7 0 / Floor 7\n end\n map\n" + map +
           " robot 1\n  name \"r\"\n  source\n   : loop\n   inc \"n\" by 1\n   goto \"loop\"\n"
           "  endsource\n end\nend\n";
}

struct heavy_world {
    std::unique_ptr<world_source> source = std::make_unique<world_source>();
    world &w = source->w;
    bool ok = false;

    heavy_world() {
        text_options options;
        options.resource_dir = program_dir.c_str();
        std::string message;
        if (parse_world_text(heavy_source(), "heavy", ".", *source, options, message) != 0) {
            std::fprintf(stderr, "bench: %s\n", message.c_str());
            return;
        }
        board &b = *w.boards[0];
        w.active_board = &b;
        w.active_board_id = 0;
        add_robots(b);
        w.loaded = 1;
        w.commands = 40;
        w.speed = 1;
        w.builtin_messages_on = 1;
        w.cell_marks.assign(static_cast<size_t>(b.width) * b.height, 0);
        w.cell_marks_size = static_cast<int32_t>(w.cell_marks.size());
        w.player_x = w.player_y = 0;
        counter_set(w, "LIVES", 3, 0);
        counter_set(w, "HEALTH", 100, 0);
        install_counter_hooks(w);
        ok = true;
    }

    // Robots 2..255 as copies of robot 1, every one on a free cell of row 99
    // and up.
    void add_robots(board &b) {
        if (b.robots.empty()) b.robots.push_back(nullptr);
        b.robots[0] = &w.world_robot;
        b.robots.resize(robot_total + 1, nullptr);
        robot &first = *b.robots[1];
        int placed = 1;
        for (int i = b.width * b.height - 1; i >= 0 && placed < robot_total; i--) {
            if (b.id_plane[i] != thing_floor) continue;
            robot *r = new robot(first);
            placed++;
            std::snprintf(r->name, sizeof r->name, "r%d", placed);
            r->pos_x = i % b.width;
            r->pos_y = i / b.width;
            b.robots[placed] = r;
            b.id_plane[i] = thing_robot;
            b.color_plane[i] = 15;
            b.param_plane[i] = static_cast<uint8_t>(placed);
        }
        b.robot_count = b.robot_capacity = placed;
        b.robots_by_name.clear();
        for (int i = 1; i <= placed; i++) {
            label_scan(*b.robots[i]);
            b.robots_by_name.push_back(b.robots[i]);
        }
        b.named_robot_count = placed;
        sort_robots_by_name(b);
    }
};

bool start_display() {
    static config_record config;
    static bool started = false;
    if (started) return true;
    config_defaults(config);
    config.automation.headless = 1;
    std::strcpy(config.video_output, "gp2x");
    platform_init(config);
    if (!start_video(config)) return false;
    fade_in_instant();
    set_cursor_shape(cursor_hidden);
    started = true;
    return true;
}

void BM_game_cycle_heavy(benchmark::State &state) {
    if (!start_display()) {
        state.SkipWithError("no video");
        return;
    }
    heavy_world h;
    if (!h.ok) {
        state.SkipWithError("the heavy board did not build");
        return;
    }
    int fade = 0;
    for (auto _ : state) game_cycle(h.w, 1, fade);
    state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_board_update_heavy(benchmark::State &state) {
    heavy_world h;
    if (!h.ok) {
        state.SkipWithError("the heavy board did not build");
        return;
    }
    for (auto _ : state) board_update(h.w);
    state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

BENCHMARK(BM_game_cycle_heavy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_board_update_heavy)->Unit(benchmark::kMicrosecond);

// A fixed number of each, for instruction counts under callgrind.
int run_cycles(int n) {
    if (!start_display()) return 1;
    heavy_world h;
    if (!h.ok) return 1;
    int fade = 0;
    for (int i = 0; i < n; i++) game_cycle(h.w, 1, fade);
    heavy_world other;
    for (int i = 0; i < n; i++) board_update(other.w);
    std::printf("%d game cycles and %d board updates\n", n, n);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    vtl::install_robots();
    std::string self = argc > 0 ? argv[0] : "";
    if (self.find('/') != std::string::npos) program_dir = self.substr(0, self.rfind('/'));
    if (argc == 3 && std::strcmp(argv[1], "--cycles") == 0) return run_cycles(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
