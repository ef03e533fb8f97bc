// Name checks, case-insensitive lookup, extensions, renaming, directory
// parts and the random-number generator.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/random.h"

using namespace vtl;
namespace fs = std::filesystem;

namespace {

// Runs each test inside a fresh directory, as the world's directory would be.
struct PathsTest : ::testing::Test {
    // The tests use relative names, so the working directory is process-wide state that each test
    // borrows: SetUp saves it in old_cwd and moves into dir, TearDown puts it back.
    fs::path dir, old_cwd;
    void SetUp() override {
        old_cwd = fs::current_path();
        // The process id and the test's name together keep test programs running at the same time
        // out of each other's directories.
        dir = fs::temp_directory_path() /
              ("vtl_paths_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a directory left by a killed run may already have this name;
        // its files would upset tests that expect a name to be absent.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        // Leave the directory before deleting it, or the process would be left with a working
        // directory that no longer exists.
        fs::current_path(old_cwd);
        fs::remove_all(dir);
    }
    // A bare name such as "a.vtl" has an empty parent path, which create_directories would reject,
    // so "." takes its place. The temporary stream closes at the end of its statement, so the file
    // is complete on return.
    void touch(const fs::path &p) {
        fs::create_directories(p.parent_path().empty() ? "." : p.parent_path());
        std::ofstream(p) << "x";
    }
};

// Two dots are refused as a whole component and at the very end of a name, so "a.." gives -6 while
// "a..b" and "b../c" pass.
TEST(CheckName, RefusesNamesThatLeaveTheDirectory) {
    struct {
        const char *name;
        int code;
    } cases[] = {
        {"", -3},        {"/etc/x", -4},   {"\\etc\\x", -4}, {"c:game.sav", -5}, {"../x", -6},
        {"a/../b", -6},  {"a\\..\\b", -6}, {"..", -6},       {"a..", -6},        {"a/..", -6},
        {"./..", -6},    {"a..b", 0},      {"x", 0},         {"game.sav", 0},    {"music/a.mod", 0},
        {"a/..b/c", 0},  {"b../c", 0},
    };
    for (const auto &k : cases) {
        char copy[max_path];
        EXPECT_EQ(check_name(k.name, copy), k.code) << k.name;
    }
    // A name too long for a path is refused rather than cut to some other name.
    std::string fits(max_path - 1, 'a'), too_long(max_path, 'a');
    // max_path counts the terminating null, so max_path - 1 characters are the longest name that
    // fits.
    char copy[max_path];
    EXPECT_EQ(check_name(fits.c_str(), copy), 0);
    EXPECT_EQ(check_name(too_long.c_str(), copy), -7);
    EXPECT_EQ(check_name(("/" + too_long).c_str(), copy), -4); // absolute names stay the caller's
    check_name("music\\theme.mod", copy);
    EXPECT_STREQ(copy, "music/theme.mod");
}

TEST_F(PathsTest, ResolveFindsOtherLetterCases) {
    touch("music/theme.mod");
    touch("Saves/Slot.Sav");
    touch("DATA/LEVEL.txt");
    struct {
        const char *name, *found;
    } cases[] = {
        {"Music/Theme.MOD", "music/theme.mod"},
        {"MUSIC/THEME.MOD", "music/theme.mod"},
        {"saves/slot.sav", "Saves/Slot.Sav"},
        {"data/level.TXT", "DATA/LEVEL.txt"},
        {"music\\theme.mod", "music/theme.mod"},
    };
    for (const auto &k : cases) {
        char out[max_path];
        EXPECT_EQ(resolve_path(k.name, out), 0) << k.name;
        EXPECT_STREQ(out, k.found) << k.name;
    }
    char out[max_path];
    // A missing file and a missing folder both give -1, while a name that check_name refuses keeps
    // its own code, here -6.
    EXPECT_EQ(resolve_path("music/other.mod", out), -1);
    EXPECT_EQ(resolve_path("nodir/theme.mod", out), -1);
    EXPECT_EQ(resolve_path("../theme.mod", out), -6);
}

// A new file gets its stem in capitals and its extension as given: "notes.txt" becomes
// "NOTES.txt", which "Notes.TXT" then finds again.
TEST_F(PathsTest, OpenResolvedCreatesWithTheLastCaseForm) {
    FILE *f = open_resolved("notes.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists("NOTES.txt"));
    EXPECT_EQ(open_resolved("missing.txt", "r"), nullptr);
    EXPECT_EQ(open_resolved("missing.txt", "r+"), nullptr);
    // Writing creates the file but not the folder it would stand in.
    EXPECT_EQ(open_resolved("nodir/new.txt", "w"), nullptr);
    EXPECT_EQ(open_resolved("/tmp/escape.txt", "w"), nullptr);
    f = open_resolved("Notes.TXT", "r");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

// One to three characters after the dot count as an extension in "game.s" to "game.abc". A final
// dot does not, so "game." becomes "game..sav", and the three-character "a.b" still gains one.
TEST(AddExtension, OnlyWhenThereIsNone) {
    struct {
        const char *name, *result;
    } cases[] = {
        {"game", "game.sav"}, {"game.s", "game.s"},     {"game.ab", "game.ab"},
        {"ab", "ab.sav"},     {"game.abc", "game.abc"}, {"game.", "game..sav"},
        {"a.b", "a.b.sav"},
    };
    for (const auto &k : cases) {
        char name[32];
        std::strcpy(name, k.name);
        add_extension(name, sizeof name, ".sav");
        EXPECT_STREQ(name, k.result) << k.name;
    }
    // Six letters and the null fill all 7 bytes; with ".sav" the name would need 11.
    char small[7] = "abcdef";
    add_extension(small, sizeof small, ".sav");
    EXPECT_STREQ(small, "abcdef"); // no room: unchanged rather than overrun
}

TEST(DirPart, TakesTheDirectory) {
    struct {
        const char *path, *dir;
    } cases[] = {{"game.vtl", ""},       {"worlds/game.vtl", "worlds"}, {"/x", ""},
                 {"a\\b\\c.vtl", "a\\b"}, {"/usr/bin/vantorel", "/usr/bin"}};
    for (const auto &k : cases) {
        char out[max_path];
        dir_part(k.path, out, sizeof out);
        EXPECT_STREQ(out, k.dir) << k.path;
    }
    // "longdir" needs 8 bytes with its null and only 4 are there, so the result is empty, not a
    // shortened name that could mean another directory.
    char tiny[4];
    dir_part("longdir/file", tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "");
}

TEST_F(PathsTest, RenameMovesAndFailsCleanly) {
    touch("old.txt");
    // The qualifier is needed because the C library's rename is visible here too.
    EXPECT_EQ(vtl::rename("old.txt", "new.txt"), 0);
    EXPECT_FALSE(fs::exists("old.txt"));
    EXPECT_TRUE(fs::exists("new.txt"));
    touch("other.txt");
    EXPECT_EQ(vtl::rename("other.txt", "new.txt"), -1); // the new name is taken
    EXPECT_TRUE(fs::exists("other.txt"));
    EXPECT_EQ(vtl::rename("absent.txt", "x.txt"), -1);
}

TEST_F(PathsTest, DirectoryListing) {
    touch("a.vtl");
    touch("b.sav");
    dir_handle *d = dir_open(".");
    ASSERT_NE(d, nullptr);
    std::set<std::string> names;
    char name[max_path];
    while (dir_next(d, name) == 0) names.insert(name);
    // The call that ends the listing also empties the name.
    EXPECT_STREQ(name, "");
    dir_close(d);
    EXPECT_TRUE(names.count("a.vtl") && names.count("b.sav"));
    EXPECT_EQ(dir_next(nullptr, name), -1);
    dir_close(nullptr);
    EXPECT_EQ(dir_open("no-such-dir"), nullptr);
}

TEST_F(PathsTest, ReadLineAndLength) {
    std::ofstream("lines.txt", std::ios::binary) << "one\r\ntwo\n\nthree";
    FILE *f = std::fopen("lines.txt", "rb");
    // The carriage return counts: 5 + 4 + 1 + 5 = 15 bytes. Measuring must leave the file at its
    // start, since the loop below expects "one" first.
    EXPECT_EQ(file_length(f), 15);
    char buf[8];
    std::vector<std::string> lines;
    while (read_line(buf, sizeof buf, f)) lines.push_back(buf);
    std::fclose(f);
    // An empty line is still a line and does not end the loop, and the last one needs no newline.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three"}));
}

TEST(Random, RecurrenceAndRange) {
    random_set_seed(1);
    // state = 1 * 1664525 + 1013904223 = 1015568748; (1015568748 * 10) >> 32 = 2
    EXPECT_EQ(random_below(10), 2u);
    EXPECT_EQ(random_state(), 1015568748u);
    for (int i = 0; i < 1000; i++) {
        EXPECT_EQ(random_below(0), 0u);
        EXPECT_EQ(random_below(1), 0u);
        EXPECT_LT(random_below(10), 10u);
    }
    random_set_seed(99);
    // Declarators are evaluated left to right, so a is the first draw and b the second, as the
    // replay below requires.
    uint32_t a = random_below(1000), b = random_below(1000);
    random_set_seed(99);
    EXPECT_EQ(random_below(1000), a);
    EXPECT_EQ(random_below(1000), b);
    // The draws carry on from seed 99, so this outcome is the same on every run.
    std::set<uint32_t> seen;
    for (int i = 0; i < 200; i++) seen.insert(random_below(10));
    EXPECT_EQ(seen.size(), 10u);
}

TEST(Random, SeedsItselfWhenUnset) {
    random_set_seed(0);
    random_below(5);
    EXPECT_NE(random_state(), 0u);
}

} // namespace
