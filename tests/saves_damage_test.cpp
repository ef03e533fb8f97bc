// Damaged saved games: a save cut short at any byte is refused and the game
// in progress stays as it was; a save with any one byte changed is refused
// or gives a game that runs. The save is a real one, made by the player in
// the middle of the resume fixture.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "counters/counters.h"
#include "engine/board_update.h"
#include "engine/world_game.h"
#include "player_run.h"

using namespace vtl_test;

namespace {

vtl::load_options silent() {
    vtl::load_options o = quiet_load();
    o.report = false;
    return o;
}

// The quicksave of the resume fixture a dozen cycles into play.
std::vector<uint8_t> made_save(player_run &run) {
    std::ifstream in(std::string(VTL_SOURCE_DIR) + "/tests/fixtures/saves/resume.txt");
    std::stringstream source;
    source << in.rdbuf();
    run.world("resume", source.str());
    run.play("resume", "wait 3\ntap p\nwait 12\ntap f9\nwait 1\n");
    EXPECT_EQ(run.status, 0) << run.errors();
    for (const auto &e : fs::directory_iterator(run.dir.path))
        if (strcasecmp(e.path().filename().c_str(), "saved.sav") == 0) return read_file_bytes(e.path());
    return {};
}

std::vector<uint8_t> game_bytes(vtl::world &w) {
    std::vector<uint8_t> bytes;
    std::string why;
    EXPECT_TRUE(vtl::world_save_memory(w, 1, 0, bytes, why)) << why;
    return bytes;
}

} // namespace

TEST(DamagedSave, CutShortAtAnyByteIsRefusedAndTheGameStays) {
    player_run run;
    std::vector<uint8_t> save = made_save(run);
    ASSERT_GT(save.size(), 1000u);
    world_holder h;
    int faded = 0;
    ASSERT_EQ(vtl::world_load_memory(&h.w, save.data(), save.size(), nullptr, 1, &faded, silent()), 0);
    const std::vector<uint8_t> before = game_bytes(h.w);
    int accepted = 0;
    for (size_t n = 0; n < save.size(); n++)
        accepted += vtl::world_load_memory(&h.w, save.data(), n, nullptr, 1, &faded, silent()) == 0;
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(game_bytes(h.w), before);

    // The restore the player uses, on a file cut short in the boards.
    std::vector<uint8_t> cut(save.begin(), save.end() - 40);
    write_file_bytes(run.dir.path / "cut.sav", cut);
    EXPECT_NE(vtl::world_resume_game(h.w, (run.dir.path / "cut.sav").c_str(), &faded), 0);
    EXPECT_EQ(game_bytes(h.w), before);
}

TEST(DamagedSave, AnyChangedByteIsRefusedOrGivesAGameThatRuns) {
    player_run run;
    std::vector<uint8_t> save = made_save(run);
    ASSERT_GT(save.size(), 1000u);
    int accepted = 0, refused = 0;
    for (size_t i = 0; i < save.size(); i++) {
        for (uint8_t flip : {uint8_t(0xFF), uint8_t(0x80)}) {
            std::vector<uint8_t> damaged = save;
            damaged[i] ^= flip;
            world_holder h;
            int faded = 0;
            if (vtl::world_load_memory(&h.w, damaged.data(), damaged.size(), nullptr, 1, &faded, silent()) != 0) {
                refused++;
                continue;
            }
            accepted++;
            vtl::install_counter_hooks(h.w);
            vtl::world_place_player(h.w);
            for (int cycle = 0; cycle < 3 && h.w.active_board; cycle++) vtl::board_update(h.w);
        }
    }
    // Both outcomes occur: the header's magic is refused, a counter's value taken.
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);
}
