// Helpers for the game tests: a board world set up as a started game
// (supplies, hooks, messages on), and the bottom message.
#pragma once

#include <string>

#include "counters/counters.h"
#include "robot_board_support.h"

namespace vtl_test {

inline std::unique_ptr<board_world> make_game_world(const std::string &boards) {
    auto bw = make_board_world(boards);
    vtl::world &w = bw->w;
    w.builtin_messages_on = 1;
    w.message_edges = 1;
    for (uint8_t &k : w.keys) k = 127;
    const struct {
        const char *name;
        int32_t value;
    } supplies[] = {{"LIVES", w.initial_lives}, {"HEALTH", w.initial_health}, {"GEMS", 0},
                    {"COINS", 0},              {"AMMO", 0},                  {"LOBOMBS", 0},
                    {"HIBOMBS", 0},            {"INVINCO", 0},               {"TIME", 0}};
    for (const auto &s : supplies) vtl::counter_set(w, s.name, s.value, 0);
    vtl::install_counter_hooks(w);
    return bw;
}

inline std::string message(board_world &bw) {
    return bw.b().message_timer > 0 ? std::string(bw.b().bottom_message) : std::string();
}

inline int32_t supply(board_world &bw, const char *name) {
    return vtl::counter_get(bw.w, name, 0);
}

} // namespace vtl_test
