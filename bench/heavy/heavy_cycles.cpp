// Runs whole game cycles of the heavy board without the benchmark library,
// for instruction counts where that library is missing (the ARM build under
// the emulator): the cost of a cycle is the difference of two runs.
//
//   heavy_cycles N           N game cycles, then a line of what changed
//   heavy_cycles N --check   the same, failing unless the board was as busy
//                            as it says (robots walked and turned, things
//                            moved, the step counter counted)
//   heavy_cycles N --after K K cycles first, then N in run_cycles (for
//                            callgrind --toggle-collect=run_cycles: the
//                            cycles after the first ones)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "counters/counters.h"
#include "engine/player.h"
#include "heavy_board.h"
#include "robots/messages.h"

using namespace vtl;

// Not inlined, so that callgrind can count only these cycles.
[[gnu::noinline]] void run_cycles(world &w, int n, int &fade) {
    for (int i = 0; i < n; i++) game_cycle(w, 1, fade);
}

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: heavy_cycles N [--check | --after K]\n");
        return 2;
    }
    int n = std::atoi(argv[1]);
    bool check = argc > 2 && std::strcmp(argv[2], "--check") == 0;
    install_robots();
    std::string self = argv[0];
    std::string dir = self.find('/') != std::string::npos ? self.substr(0, self.rfind('/')) : ".";
    if (!start_heavy_display()) return 1;
    heavy_world h(dir);
    if (!h.ok) return 1;
    const board &b = *h.w.active_board;
    std::vector<uint8_t> start_ids(b.id_plane);
    std::vector<int> start_x, start_y;
    for (const robot *r : b.robots) {
        start_x.push_back(r ? r->pos_x : 0);
        start_y.push_back(r ? r->pos_y : 0);
    }
    int active = heavy_active_things(b);
    int fade = 0;
    if (argc > 3 && std::strcmp(argv[2], "--after") == 0)
        for (int i = std::atoi(argv[3]); i > 0; i--) game_cycle(h.w, 1, fade);
    run_cycles(h.w, n, fade);

    const board &now = *h.w.active_board;
    int changed = 0, moved = 0, most_local = 0;
    for (size_t i = 0; i < start_ids.size(); i++) changed += start_ids[i] != now.id_plane[i];
    for (size_t i = 1; i < now.robots.size(); i++) {
        const robot *r = now.robots[i];
        if (!r) continue;
        moved += r->pos_x != start_x[i] || r->pos_y != start_y[i];
        if (r->local_counters[0] > most_local) most_local = r->local_counters[0];
    }
    int steps = counter_get(h.w, "steps", 0);
    std::printf("%d game cycles: %d active things at the start, %d now; %d cells changed; %d robots moved; "
                "%d steps counted; largest local1 %d; digest %016llx\n",
                n, active, heavy_active_things(now), changed, moved, steps, most_local,
                static_cast<unsigned long long>(heavy_digest(h.w)));
    if (!check) return 0;
    // Each robot counts a step every other cycle (it waits one between), and
    // turns when local1 passes "turnat" (6): a robot that never turned
    // would have counted past it.
    bool busy = active >= 2000 && moved >= 200 && changed >= 1000 && steps >= 255 * (n / 2 - 1) &&
                most_local <= 7 && most_local > 0;
    if (!busy) std::fprintf(stderr, "heavy_cycles: the board was not as busy as it should be\n");
    return busy ? 0 : 1;
}
