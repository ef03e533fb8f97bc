// The whole game cycle, unpaced, on a realistic heavy board: 200 x 100
// cells, the player in the middle, 255 robots walking, checking conditions,
// setting counters and waiting (over a hundred of them in the board window
// round the player), and 2,000 active things of every kind: creatures,
// projectiles, fire, conveyors, transports, guns, pushers, moving walls.
// Beside it the board update alone. Prints cycles per second of both; the
// starting board is put back every 100 cycles outside the timing, so that
// every measurement sees a board about as busy as the first. The board is
// built by bench/heavy/heavy_board.cpp, which heavy_cycles shares.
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
#include "engine/board_update.h"
#include "engine/player.h"
#include "heavy/heavy_board.h"
#include "robots/messages.h"

namespace {

using namespace vtl;

// The directory of the benchmark program, where the build put the resources.
std::string program_dir = ".";

constexpr int cycles_per_restore = 100;

void BM_game_cycle_heavy(benchmark::State &state) {
    if (!start_heavy_display()) {
        state.SkipWithError("no video");
        return;
    }
    auto h = std::make_unique<heavy_world>(program_dir);
    if (!h->ok) {
        state.SkipWithError("the heavy board did not build");
        return;
    }
    state.counters["active_things"] = heavy_active_things(*h->w.active_board);
    int fade = 0, since = 0;
    for (auto _ : state) {
        game_cycle(h->w, 1, fade);
        if (++since == cycles_per_restore) {
            state.PauseTiming();
            h = std::make_unique<heavy_world>(program_dir);
            since = 0;
            state.ResumeTiming();
        }
    }
    state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_board_update_heavy(benchmark::State &state) {
    auto h = std::make_unique<heavy_world>(program_dir);
    if (!h->ok) {
        state.SkipWithError("the heavy board did not build");
        return;
    }
    int since = 0;
    for (auto _ : state) {
        board_update(h->w);
        if (++since == cycles_per_restore) {
            state.PauseTiming();
            h = std::make_unique<heavy_world>(program_dir);
            since = 0;
            state.ResumeTiming();
        }
    }
    state.counters["cycles/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

BENCHMARK(BM_game_cycle_heavy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_board_update_heavy)->Unit(benchmark::kMicrosecond);

// A fixed number of each, for instruction counts under callgrind.
int run_cycles(int n) {
    if (!start_heavy_display()) return 1;
    heavy_world h(program_dir);
    if (!h.ok) return 1;
    int fade = 0;
    for (int i = 0; i < n; i++) game_cycle(h.w, 1, fade);
    heavy_world other(program_dir);
    for (int i = 0; i < n; i++) board_update(other.w);
    std::printf("%d game cycles and %d board updates; %d active things at the start, %d left; counter steps %d\n", n,
                n, heavy_active_things(*heavy_world(program_dir).w.active_board), heavy_active_things(*h.w.active_board),
                counter_get(h.w, "steps", 0));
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
