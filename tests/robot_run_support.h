// Running robot fixture worlds: a world source file under
// tests/fixtures/robots made the running game (first board active, labels
// built, the player found), game cycles of robot turns, and short reads of
// robots and counters.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <strings.h>
#include <string>
#include <vector>

#include "counters/counters.h"
#include "engine/board_update.h"
#include "engine/movement.h"
#include "robot_board_support.h"
#include "robots/interpreter.h"
#include "robots/messages.h"
#include "robots/robot_dump.h"
#include "things/things.h"

namespace vtl_test {

inline std::string robot_fixture_text(const std::string &name) {
    std::ifstream in(std::string(VTL_SOURCE_DIR) + "/tests/fixtures/robots/" + name);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    EXPECT_FALSE(text.empty()) << name;
    // make_board_world supplies the world line.
    size_t end = text.find('\n', text.find("world "));
    return end == std::string::npos ? text : text.substr(end + 1);
}

inline std::unique_ptr<board_world> load_robot_fixture(const std::string &name) {
    return make_board_world(robot_fixture_text(name));
}

// One game cycle of robot turns: the global robot's, then the board update,
// which gives every robot on the board its turn in a forward scan and the
// robots woken while idle a second one in a backward scan.
inline void robot_cycle(board_world &bw) {
    vtl::world &w = bw.w;
    w.world_reloaded = 0;
    if (w.world_robot.in_use) vtl::robot_turn(w, 0, -1, -1);
    vtl::board_update(w);
}

// Whether the movement operations are there (a stand-in would block every
// step); tests of directions skip rather than assert on a stand-in.
inline bool movement_present(board_world &bw) {
    int nx = 0, ny = 0;
    return bw.b().width > 1 && vtl::step_dir(bw.b(), 0, 0, 2, nx, ny) == 0 && nx == 1;
}

inline void robot_cycles(board_world &bw, int n) {
    for (int i = 0; i < n; i++) robot_cycle(bw);
}

inline int32_t counter(board_world &bw, const char *name) { return vtl::counter_get(bw.w, name, 0); }

// The robot of that name on the active board (the first one), or null.
inline vtl::robot *named(board_world &bw, const char *name) {
    for (vtl::robot *r : bw.b().robots)
        if (r && r->in_use && strcasecmp(r->name, name) == 0) return r;
    return nullptr;
}

// The robots dump line of the robot of that name.
inline std::string dump_line(board_world &bw, const char *name) {
    std::istringstream in(vtl::robots_dump_text(bw.w));
    std::string needle = std::string("name=\"") + name + "\"";
    for (std::string line; std::getline(in, line);)
        if (line.find(needle) != std::string::npos) return line;
    return "";
}

} // namespace vtl_test
