// The confinement of names robots give: hostile names are refused before
// anything is opened, and links planted in the world lead nowhere outside.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/confined_files.h"
#include "platform/paths.h"
#include "tree_snapshot.h"

using namespace vtl;

namespace vtl_test {
namespace {

using ConfinedNames = planted_world;

// Each hostile name, for reading, creating and every fopen mode a robot
// file uses; none may open, and nothing outside the world may change.
TEST_F(ConfinedNames, HostileNamesOpenNothingAndChangeNothingOutside) {
    auto before = outside();
    std::string long_name(600, 'a');
    const std::string names[] = {
        "/etc/passwd", "c:x", "../x", "a/../../x", "to_file", "to_dir/secret.txt", "TO_DIR/Secret.TXT",
        "to_dir/new.txt", "to_dir/deeper/game.sav", "dangling", long_name, std::string("in\0side.txt", 11),
        "in\nside.txt", "inside.txt\x7f", std::string("\0", 1),
    };
    for (const std::string &name : names) {
        char path[max_path];
        EXPECT_LT(confine_name(name.data(), name.size(), false, path), 0) << name;
        EXPECT_LT(confine_name(name.data(), name.size(), true, path), 0) << name;
        for (const char *mode : {"rb", "wb", "ab", "r+b"}) {
            FILE *f = open_confined(name.data(), name.size(), mode);
            EXPECT_EQ(f, nullptr) << name << " " << mode;
            if (f) std::fclose(f);
        }
    }
    EXPECT_EQ(outside(), before);
    EXPECT_FALSE(fs::exists(world_dir / "a")) << "nothing is created inside either";
}

TEST_F(ConfinedNames, NamesInsideTheWorldStillWork) {
    char path[max_path];
    EXPECT_EQ(confine_name("INSIDE.TXT", false, path), confine_ok);
    EXPECT_STREQ(path, "inside.txt");
    EXPECT_EQ(confine_name("to_inside", false, path), confine_ok); // a link that stays inside
    ASSERT_EQ(confine_name("sub/new.dat", true, path), confine_ok);
    std::string created = path; // the case form a new file takes
    EXPECT_EQ(confine_name("missing.txt", false, path), confine_missing);
    EXPECT_EQ(confine_name("nodir/new.dat", true, path), confine_missing);
    std::string longest(max_given_name, 'b');
    FILE *f = open_confined(longest.c_str(), "wb");
    ASSERT_NE(f, nullptr) << "a name of the limit's length is taken";
    std::fclose(f);
    f = open_confined("sub/new.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(world_dir / created));
    // Directories, like pipes and devices, are not files a robot opens.
    EXPECT_EQ(open_confined("sub", "rb"), nullptr);
}

} // namespace
} // namespace vtl_test
