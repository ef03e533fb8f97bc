// Helpers for the tests of robots on a board: a world made from a source
// text with its first board active, as a game would have it, and short ways
// to read a cell.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "robots/messages.h"
#include "things/things.h"
#include "world/world.h"
#include "world/world_text.h"

namespace vtl_test {

struct board_world {
    std::unique_ptr<vtl::world_source> source = std::make_unique<vtl::world_source>();
    vtl::world &w = source->w;
    // The source frees the boards; the counters and strings robots made are ours.
    ~board_world() { vtl::world_clear_state(w); }
    vtl::board &b() { return *w.active_board; }
    int at(int x, int y) { return x + y * b().width; }
    int id(int x, int y) { return b().id_plane[at(x, y)]; }
    int color(int x, int y) { return b().color_plane[at(x, y)]; }
    int param(int x, int y) { return b().param_plane[at(x, y)]; }
    int under_id(int x, int y) { return b().under_id_plane[at(x, y)]; }
    vtl::robot *robot(int n) {
        return n >= 0 && n < static_cast<int>(b().robots.size()) ? b().robots[n] : nullptr;
    }
    // The first cell in row order holding the thing, as "x,y"; "none" if none.
    std::string find(int thing) {
        for (int y = 0; y < b().height; y++)
            for (int x = 0; x < b().width; x++)
                if (id(x, y) == thing) return std::to_string(x) + "," + std::to_string(y);
        return "none";
    }
    int count(int thing) {
        int n = 0;
        for (size_t i = 0; i < b().id_plane.size(); i++) n += b().id_plane[i] == thing;
        return n;
    }
};

// Parses a world source (the text after the world line) and makes its first
// board the active one, the player located and every label cache built.
inline std::unique_ptr<board_world> make_board_world(const std::string &boards) {
    auto bw = std::make_unique<board_world>();
    vtl::text_options options;
    options.resource_dir = VTL_BINARY_DIR;
    std::string message;
    std::string text = "world \"test\"\n" + boards;
    int rc = vtl::parse_world_text(text, "test", ".", *bw->source, options, message);
    EXPECT_EQ(rc, 0) << message;
    if (rc != 0 || bw->w.boards.empty()) return bw;
    vtl::world &w = bw->w;
    for (vtl::board *b : w.boards) {
        if (b->robots.empty()) b->robots.push_back(nullptr);
        b->robots[0] = &w.world_robot;
        for (vtl::robot *r : b->robots)
            if (r) vtl::label_scan(*r);
    }
    w.active_board = w.boards[0];
    w.active_board_id = 0;
    w.commands = 40;
    w.loaded = 1;
    w.cell_marks.assign(static_cast<size_t>(w.active_board->width) * w.active_board->height, 0);
    w.cell_marks_size = static_cast<int32_t>(w.cell_marks.size());
    w.player_x = w.player_y = 0;
    for (int y = 0; y < bw->b().height; y++)
        for (int x = 0; x < bw->b().width; x++)
            if (bw->id(x, y) == vtl::thing_player) {
                w.player_x = x;
                w.player_y = y;
            }
    return bw;
}

// The same for a fixture source under tests/fixtures/ (its "world" line
// included).
inline std::unique_ptr<board_world> make_board_world_file(const std::string &fixture) {
    std::ifstream in(std::string(VTL_SOURCE_DIR) + "/tests/fixtures/" + fixture);
    EXPECT_TRUE(in.good()) << fixture;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // make_board_world adds a world line of its own; a second one renames it.
    return make_board_world(text);
}

} // namespace vtl_test
