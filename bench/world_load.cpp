// What loading a large world costs: from its file, from the same bytes
// already in memory, and a plain read of the file, so that the file's part
// of a load can be told from the reader's. The world is made here: 255
// boards of 100 x 100 cells, each with 255 robots running a program of a
// dozen commands (about 15 MB of world file).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "ratio_reporter.h"
#include "platform/bounded_read.h"
#include "world/world.h"
#include "world/world_file.h"
#include "world/world_text.h"

namespace {

using namespace vtl;

// Builds the world as text for parse_world_text. Legend keys are two characters because 255 robots
// need more keys than the 62 letters and digits give singly; pairs give 62 × 62 = 3844. The empty
// cell's ".." uses no character of the alphabet, so it cannot clash with a robot's key.
std::string big_source() {
    std::string s = "world \"Big\"\npalette default\nappearance default\ncharset\n";
    for (int g = 0; g < 256; g++) {
        s += "  glyph";
        for (int r = 0; r < 14; r++) {
            char byte[4];
            // The mask keeps each value to two hex digits, so a space, the digits and the ending
            // zero exactly fill the four bytes. Glyph 18, row 4 gives 256, written as 00.
            std::snprintf(byte, sizeof byte, " %02x", (g * 14 + r) & 255);
            s += byte;
        }
        s += "\n";
    }
    s += "end\n";
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::vector<std::string> keys;
    for (char a : alphabet)
        for (char b : alphabet) keys.push_back(std::string{a, b});
    for (int board = 0; board < 255; board++) {
        s += "board " + std::to_string(board) + " \"B" + std::to_string(board) + "\"\n  size 100 100\n  legend\n";
        s += "    .. = Space 0x07\n";
        for (int r = 1; r <= 255; r++) s += "    " + keys[r] + " = Robot 0x0f " + std::to_string(r) + "\n";
        s += "  end\n  map\n";
        for (int y = 0; y < 100; y++) {
            for (int x = 0; x < 100; x++) {
                int i = y * 100 + x;
                // Places a robot every 39 cells: robot 1 at cell 0, robot 2 at cell 39, robot 255
                // at cell 254 × 39 = 9906. Cells 9945 and 9984 would ask for robots 256 and 257,
                // so the limit leaves them empty.
                s += i % 39 == 0 && i / 39 + 1 <= 255 ? keys[i / 39 + 1] : "..";
            }
            s += "\n";
        }
        for (int r = 1; r <= 255; r++) {
            s += "  robot " + std::to_string(r) + "\n    name \"r" + std::to_string(board) + "_" +
                 std::to_string(r) + "\"\n    source\n";
            s += "      : loop\n      set \"count\" to 1\n      inc \"count\" by 2\n      wait for 3\n"
                 "      walk east\n      * \"Hello there, traveller number ten\"\n      walk west\n"
                 "      set \"count\" to 5\n      * \"Another message of some length here\"\n"
                 "      inc \"count\" by 7\n      wait for 9\n      walk north\n      goto \"loop\"\n";
            s += "    endsource\n  end\n";
        }
        s += "end\n";
    }
    return s;
}

// The world file, made once per run in the temporary directory.
const std::string &big_world() {
    // An empty path means that no file has been made. A failure leaves it empty, so callers test
    // for that, and the next call tries again.
    static std::string path;
    if (!path.empty()) return path;
    world_source parsed;
    std::string message;
    if (parse_world_text(big_source(), "big.txt", ".", parsed, text_options{}, message) != 0) {
        std::fprintf(stderr, "bench_world_load: %s\n", message.c_str());
        return path;
    }
    // The process id keeps runs going on at the same time from sharing a file.
    std::string file = "/tmp/vtl_bench_world_" + std::to_string(::getpid()) + ".vtl";
    if (world_save(parsed.w, file.c_str(), 0, 0) == 0) path = file;
    return path;
}

// Both load benchmarks pass these same options, so the difference between their times does not
// come from the settings.
load_options quiet() {
    load_options o;
    o.change_directory = false;
    o.read_settings = false;
    o.install_graphics = false;
    o.place_player = false;
    o.report = false;
    return o;
}

// Each load goes into a fresh world; making and clearing it is not timed.
template <typename Load> void load_world(benchmark::State &state, Load load) {
    // This first call makes the file before timing starts. Later calls, even those inside a timed
    // load, only return the stored path.
    if (big_world().empty()) {
        state.SkipWithError("the world could not be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto *w = new world;
        world_init(*w);
        state.ResumeTiming();
        if (load(*w) != 0) {
            // SkipWithError does not leave a range-for loop by itself, so the world is released
            // here and the function returns.
            state.SkipWithError("the world did not load");
            world_shutdown(*w);
            delete w;
            return;
        }
        state.PauseTiming();
        world_shutdown(*w);
        delete w;
        state.ResumeTiming();
    }
}

void BM_world_load_file(benchmark::State &state) {
    load_world(state, [](world &w) { return world_load(&w, big_world().c_str(), 0, nullptr, quiet()); });
}

void BM_world_load_memory(benchmark::State &state) {
    // Filled once before the timed loop, so reading the file stays out of the measured time. The
    // lambda holds it by reference, which works because load_world finishes before this function
    // returns.
    std::vector<uint8_t> bytes;
    if (big_world().empty() || read_regular_file(big_world().c_str(), max_world_file_bytes, bytes) != file_ok) {
        state.SkipWithError("the world file cannot be read");
        return;
    }
    load_world(state, [&](world &w) {
        return world_load_memory(&w, bytes.data(), bytes.size(), big_world().c_str(), 0, nullptr, quiet());
    });
}

void BM_plain_read(benchmark::State &state) {
    if (big_world().empty()) {
        state.SkipWithError("the world could not be made");
        return;
    }
    // Declared outside the loop because the byte count below needs the size of the last read.
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (read_regular_file(big_world().c_str(), max_world_file_bytes, bytes) != file_ok) {
            state.SkipWithError("the world file cannot be read");
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

using vtl_bench::ratio_reporter;

} // namespace

// The reporter divides times given in each benchmark's own unit, so all three must use the same
// one. Milliseconds over microseconds would put a ratio out by a factor of 1000.
BENCHMARK(BM_plain_read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_world_load_memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_world_load_file)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios of this run:\n");
    // A file load of 30 ms against a memory load of 20 ms prints 1.50x; the nearer to 1, the less
    // the file itself adds.
    reporter.print_ratio("BM_world_load_file", "BM_world_load_memory");
    reporter.print_ratio("BM_world_load_file", "BM_plain_read");
    // The file goes only after the run, since the benchmarks open it by path on every iteration.
    if (!big_world().empty()) std::remove(big_world().c_str());
    benchmark::Shutdown();
    return 0;
}
