// A robot's counting loop beside the same loop in Lua 5.4, timed in one run,
// in two forms: the limit a number,
//   : "loop" / inc "counter" 1 / if "counter" < 30000 then "loop"
// against  while t["counter"] < 30000 do t["counter"] = t["counter"] + 1 end
// and the limit a counter, as robots usually write it,
//   : "loop" / inc "counter" 1 / if "counter" < "n" then "loop"
// against  while t["counter"] < t["n"] do t["counter"] = t["counter"] + 1 end
// The Lua runs linked into this program and, for the counter form, also as
// Debian's lua5.4 program timing its own loop (os.clock around the loop, so
// its start-up is left out). Reports ns per loop iteration and the ratios.
//
//   ./build/bench_robot_loop              the table, then the ratios
//   ./build/bench_robot_loop --turns N literal|counter
//                                         N turns of that robot loop only
//                                         (for instruction counts)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "counters/counters.h"
#include "robots/interpreter.h"
#include "robots/messages.h"
#include "world/world.h"
#include "world/world_text.h"

namespace {

constexpr int loop_count = 30000;

std::string world_text(const char *limit) {
    return std::string(R"(world "bench"
board 0 "bench"
  size 3 1
  legend
    . = Space 0x07
    R = Robot 0x0f 1
  end
  map
R..
  robot 1
    name "counter"
    source
: "loop"
inc "counter" 1
if "counter" < )") + limit + R"( then "loop"
    endsource
  end
end
)";
}

const char *const lua_text = R"(
function run_literal(n)
  local t = {}
  t["counter"] = 0
  while t["counter"] < 30000 do
    t["counter"] = t["counter"] + 1
  end
  return t["counter"]
end
function run_counter(n)
  local t = {}
  t["counter"] = 0
  t["n"] = n
  while t["counter"] < t["n"] do
    t["counter"] = t["counter"] + 1
  end
  return t["counter"]
end
)";

using clock_type = std::chrono::steady_clock;

// The directory of this program, where the build copied the resources.
std::string program_dir() {
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    return exe.substr(0, exe.rfind('/'));
}

// One robot running the loop with the given limit, in a turn long enough
// for the whole loop.
struct loop_world {
    std::unique_ptr<vtl::world_source> source = std::make_unique<vtl::world_source>();
    vtl::robot *r = nullptr;
    std::string message;

    explicit loop_world(const char *limit) {
        vtl::text_options options;
        std::string dir = program_dir();
        options.resource_dir = dir.c_str();
        if (vtl::parse_world_text(world_text(limit), "bench", ".", *source, options, message) != 0) return;
        vtl::world &w = source->w;
        w.active_board = w.boards[0];
        vtl::board &b = *w.active_board;
        b.robots[0] = &w.world_robot;
        r = b.robots[1];
        // Two commands per iteration; the limit lets the whole loop run in one turn.
        w.commands = 2 * loop_count + 4;
        vtl::counter_set(w, "n", loop_count, 0);
    }
    // One whole loop; false when the robot did not count to the end.
    bool run() {
        vtl::world &w = source->w;
        vtl::counter_set(w, "counter", 0, 0);
        r->program_line = 1;
        vtl::robot_turn(w, 1, 0, 0);
        return vtl::counter_get(w, "counter", 0) == loop_count;
    }
};

void robot_against_linked_lua(benchmark::State &state, const char *limit, const char *lua_function) {
    loop_world lw(limit);
    if (!lw.r) {
        state.SkipWithError(lw.message.c_str());
        return;
    }
    lua_State *lua = luaL_newstate();
    luaL_openlibs(lua);
    if (luaL_dostring(lua, lua_text) != LUA_OK) {
        state.SkipWithError("Lua chunk failed");
        lua_close(lua);
        return;
    }
    double robot_seconds = 0, lua_seconds = 0;
    bool counted = true;
    for (auto _ : state) {
        auto t0 = clock_type::now();
        counted = lw.run() && counted;
        auto t1 = clock_type::now();
        lua_getglobal(lua, lua_function);
        lua_pushinteger(lua, loop_count);
        lua_call(lua, 1, 1);
        lua_pop(lua, 1);
        auto t2 = clock_type::now();
        robot_seconds += std::chrono::duration<double>(t1 - t0).count();
        lua_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    if (!counted) state.SkipWithError("the robot did not count");
    double iterations = static_cast<double>(state.iterations()) * loop_count;
    state.counters["robot_ns"] = robot_seconds * 1e9 / iterations;
    state.counters["lua_ns"] = lua_seconds * 1e9 / iterations;
    state.counters["ratio"] = lua_seconds > 0 ? robot_seconds / lua_seconds : 0;
    lua_close(lua);
}

void robot_loop_against_lua(benchmark::State &state) { robot_against_linked_lua(state, "30000", "run_literal"); }
void robot_counter_loop_against_lua(benchmark::State &state) {
    robot_against_linked_lua(state, "\"n\"", "run_counter");
}

// The counter form in Debian's lua5.4 program: its own loop time for n
// iterations, in seconds, or a negative number when it cannot be run.
double lua_process_seconds(long n) {
    char command[512];
    std::snprintf(command, sizeof command,
                  "lua5.4 -e 'local t = {} t[\"counter\"] = 0 t[\"n\"] = %ld local c = os.clock() "
                  "while t[\"counter\"] < t[\"n\"] do t[\"counter\"] = t[\"counter\"] + 1 end "
                  "print(os.clock() - c, t[\"counter\"])' 2>/dev/null",
                  n);
    FILE *p = popen(command, "r");
    if (!p) return -1;
    double seconds = -1;
    long counted = 0;
    if (std::fscanf(p, "%lf %ld", &seconds, &counted) != 2 || counted != n) seconds = -1;
    pclose(p);
    return seconds;
}

// The robot's counter form against the lua5.4 process, each side timed on
// the same number of iterations (the process runs them in one loop, the
// robot in turns of 30,000; CPU time on both sides).
void robot_counter_loop_against_lua_process(benchmark::State &state) {
    loop_world lw("\"n\"");
    if (!lw.r) {
        state.SkipWithError(lw.message.c_str());
        return;
    }
    constexpr int turns = 100;
    double robot_seconds = 0, lua_seconds = 0;
    bool counted = true;
    for (auto _ : state) {
        double lua = lua_process_seconds(static_cast<long>(turns) * loop_count);
        if (lua < 0) {
            state.SkipWithError("lua5.4 could not be run (Debian's lua5.4 package)");
            return;
        }
        std::clock_t c0 = std::clock();
        for (int i = 0; i < turns; i++) counted = lw.run() && counted;
        robot_seconds += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        lua_seconds += lua;
    }
    if (!counted) state.SkipWithError("the robot did not count");
    double iterations = static_cast<double>(state.iterations()) * turns * loop_count;
    state.counters["robot_ns"] = robot_seconds * 1e9 / iterations;
    state.counters["lua5.4_ns"] = lua_seconds * 1e9 / iterations;
    state.counters["ratio"] = lua_seconds > 0 ? robot_seconds / lua_seconds : 0;
}

BENCHMARK(robot_loop_against_lua)->Unit(benchmark::kMillisecond);
BENCHMARK(robot_counter_loop_against_lua)->Unit(benchmark::kMillisecond);
BENCHMARK(robot_counter_loop_against_lua_process)->Unit(benchmark::kMillisecond)->Iterations(5);

// N turns of one robot loop and nothing else.
int run_turns(int n, const char *form) {
    loop_world lw(std::strcmp(form, "counter") == 0 ? "\"n\"" : "30000");
    if (!lw.r) {
        std::fprintf(stderr, "bench: %s\n", lw.message.c_str());
        return 1;
    }
    for (int i = 0; i < n; i++)
        if (!lw.run()) return 1;
    std::printf("%d turns of %d iterations\n", n, loop_count);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    vtl::install_robots();
    if (argc == 4 && std::strcmp(argv[1], "--turns") == 0) return run_turns(std::atoi(argv[2]), argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
