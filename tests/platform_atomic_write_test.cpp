// Writes that replace a file whole or not at all: temporary files beside the
// target, targets that are not regular files refused, symbolic links kept,
// and the leftovers of killed writers swept without touching anyone else's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "display/dumps.h"
#include "platform/atomic_write.h"

namespace vtl {
namespace {

namespace fs = std::filesystem;

class atomic_write_test : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/vtl_atomic_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string at(const std::string &name) const { return (dir / name).string(); }
    // A device that refuses writes like /dev/full, made in our own directory
    // so that a writer that removes its failed target cannot harm the
    // system's; empty when devices cannot be made here (not root).
    std::string full_device() const {
        std::string path = at("full");
        return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0 ? path : std::string();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto &e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string text_of(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void put(const std::string &path, const std::string &text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path dir;
};

// A process id that is certainly not running: a child that has been reaped.
long dead_pid() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status;
    ::waitpid(child, &status, 0);
    return child;
}

TEST_F(atomic_write_test, ReplacesWholeAndKeepsPermissions) {
    put(at("doc.txt"), "old");
    ::chmod(at("doc.txt").c_str(), 0640);
    ASSERT_EQ(write_file_atomically(at("doc.txt").c_str(), "new text", 8), write_ok);
    EXPECT_EQ(text_of(at("doc.txt")), "new text");
    struct stat st;
    ASSERT_EQ(::stat(at("doc.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(names(), std::vector<std::string>{"doc.txt"});

    // Abandoning a write leaves the old file as it was and no temporary.
    atomic_file f;
    ASSERT_EQ(atomic_begin(f, at("doc.txt").c_str()), write_ok);
    std::fputs("half", f.file);
    atomic_abandon(f);
    EXPECT_EQ(text_of(at("doc.txt")), "new text");
    EXPECT_EQ(names(), std::vector<std::string>{"doc.txt"});
}

TEST_F(atomic_write_test, RefusesTargetsThatAreNotRegularFiles) {
    fs::create_directory(at("folder"));
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", at("to_device"));
    fs::create_symlink(at("nowhere"), at("dangling"));
    for (const char *target : {"folder", "pipe", "to_device", "dangling"}) {
        EXPECT_EQ(write_file_atomically(at(target).c_str(), "x", 1), write_not_regular) << target;
    }
    EXPECT_TRUE(fs::is_directory(at("folder")));
    EXPECT_TRUE(fs::is_fifo(at("pipe")));
    EXPECT_TRUE(fs::is_symlink(at("to_device")));
    EXPECT_EQ(names(), (std::vector<std::string>{"dangling", "folder", "pipe", "to_device"}));
    // A device itself, which a rename as root would otherwise replace.
    std::string device = full_device();
    if (device.empty()) GTEST_SKIP() << "devices cannot be made here";
    EXPECT_EQ(write_file_atomically(device.c_str(), "x", 1), write_not_regular);
    EXPECT_TRUE(fs::is_character_file(device));
}

TEST_F(atomic_write_test, SymbolicLinkStaysAndItsFileIsReplaced) {
    fs::create_directory(at("real"));
    put(at("real/world.vtl"), "old");
    fs::create_symlink(at("real/world.vtl"), at("link.vtl"));
    ASSERT_EQ(write_file_atomically(at("link.vtl").c_str(), "new", 3), write_ok);
    EXPECT_TRUE(fs::is_symlink(at("link.vtl")));
    EXPECT_EQ(text_of(at("real/world.vtl")), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{"link.vtl", "real"}));
}

TEST_F(atomic_write_test, DeadWritersLeftoversAreSweptOthersKept) {
    std::string target = at("game.sav");
    long dead = dead_pid();
    std::string dead_own = temporary_name(target, dead, 3);
    std::string dead_other_target = temporary_name(at("other.sav"), dead, 4);
    std::string live = temporary_name(target, static_cast<long>(::getppid()), 5);
    std::string mine = temporary_name(target, static_cast<long>(::getpid()), 999);
    std::string lookalike = at(".vtltmp-x-1-game.sav");
    std::string foreign = at("game.sav.tmp");
    for (const std::string &p : {dead_own, dead_other_target, live, mine, lookalike, foreign}) put(p, "left");
    ASSERT_EQ(write_file_atomically(target.c_str(), "saved", 5), write_ok);
    EXPECT_FALSE(fs::exists(dead_own));
    for (const std::string &p : {dead_other_target, live, mine, lookalike, foreign}) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(text_of(target), "saved");
}

// A writer killed part-way leaves its temporary file; the next write to the
// same target removes it.
TEST_F(atomic_write_test, KilledWriterLeavesNothingAfterTheNextWrite) {
    std::string target = at("world.vtl");
    pid_t child = ::fork();
    if (child == 0) {
        atomic_file f;
        if (atomic_begin(f, target.c_str()) != write_ok) ::_exit(1);
        std::fputs("partial", f.file);
        std::fflush(f.file);
        ::_exit(0); // dies before the rename, as a killed writer does
    }
    int status;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(names().size(), 1u);
    EXPECT_NE(names()[0], "world.vtl");
    ASSERT_EQ(write_file_atomically(target.c_str(), "whole", 5), write_ok);
    EXPECT_EQ(names(), std::vector<std::string>{"world.vtl"});
}

// A screenshot or dump that cannot be written removes nothing but its own
// temporary file.
TEST_F(atomic_write_test, FailedImageWriteRemovesOnlyItsTemporary) {
    std::vector<uint8_t> rgb(4 * 3, 200);
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    EXPECT_EQ(write_screen_text(at("pipe").c_str()), -1); // and does not wait for a reader
    EXPECT_EQ(write_rgb_png(rgb.data(), 2, 2, at("pipe").c_str()), -1);
    EXPECT_TRUE(fs::is_fifo(at("pipe")));
    ASSERT_EQ(write_rgb_png(rgb.data(), 2, 2, at("shot.png").c_str()), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"pipe", "shot.png"}));
    std::string device = full_device();
    if (device.empty()) GTEST_SKIP() << "devices cannot be made here";
    EXPECT_EQ(write_rgb_png(rgb.data(), 2, 2, device.c_str()), -1);
    EXPECT_EQ(write_screen_text(device.c_str()), -1);
    EXPECT_TRUE(fs::is_character_file(device));
    EXPECT_EQ(names(), (std::vector<std::string>{"full", "pipe", "shot.png"}));
}

} // namespace
} // namespace vtl
