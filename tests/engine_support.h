// Helpers for the engine tests: a fixture world from tests/fixtures/engine
// built as `vtl build` builds it and loaded as the player loads it, boards
// chosen by name, and plane comparisons that name the cells that differ.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "counters/counters.h"
#include "platform/random.h"
#include "world/board_dump.h"
#include "world/world.h"
#include "world_fixture.h"

namespace vtl_test {

struct engine_world {
    scratch_dir dir;
    world_holder h;
    vtl::world &w = h.w;

    // Builds and loads tests/fixtures/engine/NAME.txt; the player gets the
    // supplies a new game starts with.
    void load(const std::string &name) {
        fs::path file = dir.path / "engine.vtl";
        build_fixture("../engine/" + name, file);
        ASSERT_EQ(vtl::world_load(&w, file.c_str(), 0, nullptr, quiet_load()), 0);
        vtl::counter_set(w, "LIVES", 3, 0);
        vtl::counter_set(w, "HEALTH", 100, 0);
        vtl::install_counter_hooks(w);
        w.player_under_id = 0;
        w.player_under_color = 7;
        w.player_under_param = 0;
        w.builtin_messages_on = 1;
    }

    vtl::board *find(const std::string &name) {
        int n = vtl::board_by_name(w, name.c_str());
        return n == vtl::no_board ? nullptr : w.boards[n];
    }

    // Makes the named board the active one and finds the player on it.
    vtl::board &use(const std::string &name) {
        int n = vtl::board_by_name(w, name.c_str());
        EXPECT_NE(n, vtl::no_board) << "no board named " << name;
        if (n == vtl::no_board) n = 0;
        w.active_board_id = n;
        w.active_board = w.boards[n];
        std::fill(w.cell_marks.begin(), w.cell_marks.end(), 0);
        w.player_x = w.player_y = 0;
        for (int i = 0; i < w.active_board->width * w.active_board->height; i++)
            if (w.active_board->id_plane[i] == 127) {
                w.player_x = i % w.active_board->width;
                w.player_y = i / w.active_board->width;
                break;
            }
        return *w.active_board;
    }

    // Finds the first cell holding thing id (-1, -1 when there is none).
    std::pair<int, int> where(int id) const {
        const vtl::board &b = *w.active_board;
        for (int i = 0; i < b.width * b.height; i++)
            if (b.id_plane[i] == id) return {i % b.width, i / b.width};
        return {-1, -1};
    }
};

// Empty when the planes agree; otherwise the first differing cells, each as
// "plane (x,y): got G want W".
inline std::string plane_differences(const vtl::board &got, const vtl::board &want) {
    if (got.width != want.width || got.height != want.height) return "boards differ in size";
    const std::vector<uint8_t> vtl::board::*planes[] = {
        &vtl::board::id_plane,       &vtl::board::color_plane,       &vtl::board::param_plane,
        &vtl::board::under_id_plane, &vtl::board::under_color_plane, &vtl::board::under_param_plane};
    const char *names[] = {"id", "color", "param", "under_id", "under_color", "under_param"};
    std::string out;
    int shown = 0;
    for (int p = 0; p < 6; p++) {
        const auto &a = got.*planes[p];
        const auto &b = want.*planes[p];
        for (int i = 0; i < got.width * got.height && shown < 12; i++) {
            if (a[i] == b[i]) continue;
            char line[96];
            std::snprintf(line, sizeof line, "%s (%d,%d): got %d want %d\n", names[p], i % got.width,
                          i / got.width, a[i], b[i]);
            out += line;
            shown++;
        }
    }
    return out;
}

} // namespace vtl_test
