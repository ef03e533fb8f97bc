// The cost of one board update on a large busy board: 200 x 100 cells with
// about 2,000 active things (creatures, projectiles, fire, transports and
// rotators, guns, pushers) among boulders, against a plain scan of the same
// planes that touches every cell once. The ratio of the two is printed after
// the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

#include "counters/counters.h"
#include "engine/board_update.h"
#include "platform/random.h"
#include "ratio_reporter.h"
#include "robots/messages.h"
#include "things/things.h"
#include "world/world.h"

namespace {

// busy_world builds one crowded board from a fixed seed and keeps a copy of its starting state.
// BM_board_update runs updates on it and puts the copy back at intervals with the clock stopped,
// while BM_plane_scan builds an identical board and only reads it. The reporter collects both
// times, and main divides one by the other. Since both benchmarks walk the same 20,000 cells, the
// ratio tells how much the update costs beyond visiting them.
constexpr int board_width = 200, board_height = 100;
// Updates between restorations of the starting board, so that every
// measurement sees a board about as busy as the first one.
constexpr int updates_per_restore = 100;

// One kind of thing to scatter: count cells get this id, each with the same param in the parameter
// plane.
struct placement {
    int id, count, param;
};

// About 2,000 active things in all.
constexpr placement active_mix[] = {
    {vtl::thing_goblin, 250, 0xC0},       {vtl::thing_ghost, 150, 0x04},
    {vtl::thing_snake, 150, 0x31},        {vtl::thing_bear, 100, 0x03},
    {vtl::thing_runner, 100, 0x01},       {vtl::thing_thief, 60, 0x03},
    {vtl::thing_bear_cub, 60, 0x05},      {vtl::thing_eye, 40, 0x02},
    {vtl::thing_spitting_tiger, 40, 0x22}, {vtl::thing_dragon, 30, 0x05},
    {vtl::thing_bullet, 200, 0x06},       {vtl::thing_missile, 80, 0x02},
    {vtl::thing_seeker, 80, 0x7F},        {vtl::thing_fire, 200, 0x00},
    {vtl::thing_transport, 100, 0x02},    {vtl::thing_cw_rotate, 60, 0x00},
    {vtl::thing_ccw_rotate, 60, 0x00},    {vtl::thing_lazer_gun, 40, 0x22},
    {vtl::thing_bullet_gun, 40, 0x07},    {vtl::thing_pusher, 60, 0x02},
    {vtl::thing_e_moving_wall, 40, 0x00}, {vtl::thing_energizer, 60, 0x00},
};

// The board's robot slot 0 points into w, so a copied or moved busy_world would still point at the
// old one.
struct busy_world {
    vtl::world w;
    vtl::board start; // the starting planes

    busy_world() {
        vtl::world_init(w);
        w.version = 0x252;
        vtl::board *b = vtl::board_new();
        vtl::board_allocate_planes(*b, board_width, board_height);
        b->robots.assign(1, &w.world_robot);
        w.boards.push_back(b);
        w.board_count = 1;
        w.active_board = b;
        // One mark per cell; the separate size has to agree with the vector's length.
        w.cell_marks.assign(board_width * board_height, 0);
        w.cell_marks_size = board_width * board_height;
        for (int i = 0; i < vtl::thing_total; i++) w.thing_damage[i] = 1;
        vtl::counter_set(w, "HEALTH", 1000000, 0);
        // The standard fixes mt19937's output, and plain remainders are used instead of a library
        // distribution, so each busy_world gets the same layout.
        std::mt19937 pick(20261222);
        auto place = [&](int id, int param) {
            for (;;) {
                // The remainder gives 1 to 198, and 1 to 98 for y, so the border is never hit.
                // Taken cells are drawn again; this ends soon because 1,500 boulders and 2,000
                // active things share 19,404 inner cells.
                int x = 1 + static_cast<int>(pick() % (board_width - 2));
                int y = 1 + static_cast<int>(pick() % (board_height - 2));
                int at = x + y * board_width;
                if (b->id_plane[at] != vtl::thing_space) continue;
                b->id_plane[at] = static_cast<uint8_t>(id);
                b->param_plane[at] = static_cast<uint8_t>(param);
                // Gives colours 1 to 15, never 0.
                b->color_plane[at] = static_cast<uint8_t>(1 + pick() % 15);
                return;
            }
        };
        for (int x = 0; x < board_width; x++) {
            b->id_plane[x] = b->id_plane[x + (board_height - 1) * board_width] = vtl::thing_normal;
        }
        for (int y = 0; y < board_height; y++) {
            b->id_plane[y * board_width] = b->id_plane[board_width - 1 + y * board_width] = vtl::thing_normal;
        }
        // Placed before the scattering, so that no random thing can take cell 100 + 50 * 200 =
        // 10100. player_x and player_y must name the same cell.
        b->id_plane[board_width / 2 + board_height / 2 * board_width] = vtl::thing_player;
        w.player_x = board_width / 2;
        w.player_y = board_height / 2;
        for (int i = 0; i < 1500; i++) place(vtl::thing_boulder, 0);
        for (const placement &p : active_mix)
            for (int i = 0; i < p.count; i++) place(p.id, p.param);
        // Copied last, once everything is placed; an earlier copy would make restore bring back a
        // thinner board.
        start = *b;
    }
    ~busy_world() { vtl::world_shutdown(w); }

    // Puts back the six planes and the player's position together, so that the position matches
    // the player's cell again. Counters, health among them, and the random sequence are not
    // rewound, so later rounds start from the same board but can run differently.
    void restore() {
        vtl::board &b = *w.active_board;
        b.id_plane = start.id_plane;
        b.color_plane = start.color_plane;
        b.param_plane = start.param_plane;
        b.under_id_plane = start.under_id_plane;
        b.under_color_plane = start.under_color_plane;
        b.under_param_plane = start.under_param_plane;
        w.player_x = board_width / 2;
        w.player_y = board_height / 2;
    }
};

int count_active(const vtl::board &b) {
    int n = 0;
    for (int i = 0; i < b.width * b.height; i++) n += vtl::thing_has(b.id_plane[i], vtl::prop_active);
    return n;
}

void BM_board_update(benchmark::State &state) {
    busy_world bw;
    // Seeds the program's own generator, which is separate from the one that laid out the board,
    // so that runs can be repeated.
    vtl::random_set_seed(12345);
    state.counters["active_at_start"] = count_active(*bw.w.active_board);
    int since_restore = 0;
    for (auto _ : state) {
        vtl::board_update(bw.w);
        // The 100th update since the last restore triggers the next one. Pausing keeps the copying
        // of the planes out of the reported time.
        if (++since_restore == updates_per_restore) {
            state.PauseTiming();
            bw.restore();
            since_restore = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// What every pass costs at the least: each cell's id read once and its
// property looked up.
void BM_plane_scan(benchmark::State &state) {
    busy_world bw;
    const vtl::board &b = *bw.w.active_board;
    for (auto _ : state) {
        int active = 0;
        const uint8_t *ids = b.id_plane.data();
        for (int i = 0; i < b.width * b.height; i++) active += (vtl::thing_props(ids[i]) & vtl::prop_active) != 0;
        // Without a use of the sum the compiler could drop the whole scan.
        benchmark::DoNotOptimize(active);
    }
    state.SetItemsProcessed(state.iterations());
}

using vtl_bench::ratio_reporter;

} // namespace

// main prints these times as microseconds and divides 1e6 by them, so a change of unit here must
// be made there too.
BENCHMARK(BM_board_update)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_plane_scan)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    vtl::install_robots();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A command-line filter can leave either benchmark out; the summary is then not printed. With
    // an update of 500 us and a scan of 20 us it shows 2000 updates/s and 25.0x.
    auto update = reporter.times.find("BM_board_update"), scan = reporter.times.find("BM_plane_scan");
    if (update != reporter.times.end() && scan != reporter.times.end() && scan->second > 0) {
        // Times are in microseconds (the unit set above).
        std::printf("  board update %.1f us = %.0f updates/s; plain scan %.1f us; update / scan %.1fx\n",
                    update->second, 1e6 / update->second, scan->second, update->second / scan->second);
    }
    benchmark::Shutdown();
    return 0;
}
