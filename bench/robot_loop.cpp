// A robot's counting loop beside the same loop in Lua 5.4, timed in one run:
//   : "loop" / inc "counter" 1 / if "counter" < 30000 then "loop"
// against  while t["counter"] < 30000 do t["counter"] = t["counter"] + 1 end
// Reports ns per loop iteration of each and the robot's time over Lua's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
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

const char *const world_text = R"(world "bench"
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
if "counter" < 30000 then "loop"
    endsource
  end
end
)";

const char *const lua_text = R"(
function run(n)
  local t = {}
  t["counter"] = 0
  while t["counter"] < n do
    t["counter"] = t["counter"] + 1
  end
  return t["counter"]
end
)";

using clock_type = std::chrono::steady_clock;

void robot_loop_against_lua(benchmark::State &state) {
    vtl::world_source source;
    vtl::text_options options;
    // The resources are copied beside the benchmark.
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    options.resource_dir = exe.substr(0, exe.rfind('/'));
    std::string message;
    if (vtl::parse_world_text(world_text, "bench", ".", source, options, message) != 0) {
        state.SkipWithError(message.c_str());
        return;
    }
    vtl::world &w = source.w;
    w.active_board = w.boards[0];
    vtl::board &b = *w.active_board;
    b.robots[0] = &w.world_robot;
    vtl::robot &r = *b.robots[1];
    // Two commands per iteration; the limit lets the whole loop run in one turn.
    w.commands = 2 * loop_count + 4;

    lua_State *lua = luaL_newstate();
    luaL_openlibs(lua);
    if (luaL_dostring(lua, lua_text) != LUA_OK) {
        state.SkipWithError("Lua chunk failed");
        lua_close(lua);
        return;
    }

    double robot_seconds = 0, lua_seconds = 0;
    for (auto _ : state) {
        vtl::counter_set(w, "counter", 0, 0);
        r.program_line = 1;
        auto t0 = clock_type::now();
        vtl::robot_turn(w, 1, 0, 0);
        auto t1 = clock_type::now();
        lua_getglobal(lua, "run");
        lua_pushinteger(lua, loop_count);
        lua_call(lua, 1, 1);
        lua_pop(lua, 1);
        auto t2 = clock_type::now();
        robot_seconds += std::chrono::duration<double>(t1 - t0).count();
        lua_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    if (vtl::counter_get(w, "counter", 0) != loop_count) state.SkipWithError("the robot did not count");
    double iterations = static_cast<double>(state.iterations()) * loop_count;
    state.counters["robot_ns"] = robot_seconds * 1e9 / iterations;
    state.counters["lua_ns"] = lua_seconds * 1e9 / iterations;
    state.counters["ratio"] = lua_seconds > 0 ? robot_seconds / lua_seconds : 0;
    lua_close(lua);
}
BENCHMARK(robot_loop_against_lua)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    vtl::install_robots();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
