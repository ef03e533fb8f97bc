// A zapped label is part of the program bytes, so a saved game keeps it
// zapped and the restored robot walks back through its equal labels as
// the one that zapped them would.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/world_game.h"
#include "world/robot_labels.h"
#include "world/world_file.h"
#include "world_fixture.h"

using namespace vtl;
using namespace vtl_test;

namespace {

robot *robot_named(world &w, const char *name) {
    for (robot *r : w.active_board->robots)
        if (r && r->in_use && std::strcmp(r->name, name) == 0) return r;
    return nullptr;
}

TEST(RobotLabelsReview, AZappedLabelStaysZappedInASavedGame) {
    scratch_dir dir;
    build_fixture("../robots/labels.txt", dir.path / "w.vtl");
    world_holder h;
    ASSERT_EQ(world_start_game(h.w, (dir.path / "w.vtl").c_str(), nullptr), 0);
    robot *zapper = robot_named(h.w, "zapper");
    ASSERT_NE(zapper, nullptr);
    int first = label_lookup(*zapper, "a");
    ASSERT_EQ(label_zap(*zapper, "a"), 1);
    int second = label_lookup(*zapper, "a");
    ASSERT_NE(first, second);
    ASSERT_EQ(world_save_game(h.w, (dir.path / "g.sav").c_str(), 0), 0);

    world_holder g;
    ASSERT_EQ(world_restore_game(g.w, (dir.path / "g.sav").c_str(), nullptr), 0);
    robot *restored = robot_named(g.w, "zapper");
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(label_lookup(*restored, "a"), second);
    EXPECT_EQ(label_restore(*restored, "a"), 1);
    EXPECT_EQ(label_lookup(*restored, "a"), first);
}

} // namespace
