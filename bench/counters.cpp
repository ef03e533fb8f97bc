// The cost of counter and string access as robots make it: reads and
// increases of existing names among many, creation of many names, and
// character writes into a string.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "counters/counters.h"
#include "counters/strings.h"
#include "world/world.h"

namespace {

// Times counter_set, counter_get and counter_inc on names prepared by names(), then character
// writes through "$text.N" names. Multiplying by 7919 modulo the prime 100003 scatters the numbers
// without repeats up to 100003 names: 0, 7919, 15838, and 2944 at i = 13. At the largest size
// used, 65536, the product still fits an int.
std::vector<std::string> names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; i++) out.push_back("Counter_" + std::to_string(i * 7919 % 100003));
    return out;
}

void counter_read_and_increase(benchmark::State &state) {
    vtl::world w;
    vtl::world_init(w);
    w.version = 0x252;
    std::vector<std::string> list = names(static_cast<int>(state.range(0)));
    for (const std::string &n : list) vtl::counter_set(w, n.c_str(), 1, 0);
    size_t i = 0;
    for (auto _ : state) {
        // Visits the names in turn; they were built beforehand, so only the look-ups are timed.
        const char *n = list[i++ % list.size()].c_str();
        vtl::counter_inc(w, n, vtl::counter_get(w, n, 0), 0);
    }
    // A pass counts as two items, one read and one increase.
    state.SetItemsProcessed(state.iterations() * 2);
    vtl::world_shutdown(w);
}
BENCHMARK(counter_read_and_increase)->Arg(16)->Arg(1024)->Arg(65536);

void counter_creation(benchmark::State &state) {
    std::vector<std::string> list = names(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each pass needs an empty world, so its setup and shutdown are timed too and spread over
        // the names created.
        vtl::world w;
        vtl::world_init(w);
        for (const std::string &n : list) vtl::counter_set(w, n.c_str(), 1, 0);
        benchmark::DoNotOptimize(w.counter_count);
        vtl::world_shutdown(w);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(counter_creation)->Arg(1024)->Arg(16384);

void string_character_writes(benchmark::State &state) {
    vtl::world w;
    vtl::world_init(w);
    w.version = 0x252;
    int i = 0;
    for (auto _ : state) {
        // Positions run from 0 to 4095 and start over. Building the name is part of the time.
        std::string n = "$text." + std::to_string(i++ % 4096);
        vtl::counter_set(w, n.c_str(), 'a' + i % 26, 0);
    }
    state.SetItemsProcessed(state.iterations());
    vtl::world_shutdown(w);
}
BENCHMARK(string_character_writes);

} // namespace

BENCHMARK_MAIN();
