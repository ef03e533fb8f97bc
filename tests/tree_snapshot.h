// A temporary world directory beside an "outside" directory holding a file,
// with links planted in the world that lead out of it, and a byte-for-byte
// picture of every entry outside the world, to show that nothing there was
// read into, written, created or replaced.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace vtl_test {

namespace fs = std::filesystem;

// Kind, link target or bytes of every entry under root, except `skip`.
inline std::map<std::string, std::string> tree_picture(const fs::path &root, const fs::path &skip) {
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path &p = it->path();
        if (p == skip) {
            it.disable_recursion_pending();
            out[p.string()] = "(the world)";
            continue;
        }
        std::string what;
        if (fs::is_symlink(it->symlink_status())) what = "link " + fs::read_symlink(p).string();
        else if (fs::is_directory(it->symlink_status())) what = "dir";
        else {
            std::ifstream in(p, std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            what = "file " + s.str();
        }
        out[p.string()] = what;
    }
    return out;
}

// Makes <tmp>/outside (secret.txt, and in a second directory a second file)
// and <tmp>/world, whose links lead out: to_file, to_dir, dangling. The test
// runs inside the world directory.
struct planted_world : ::testing::Test {
    fs::path top, world_dir, old_cwd;
    void SetUp() override {
        old_cwd = fs::current_path();
        top = fs::temp_directory_path() /
              ("vtl_confine_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(top);
        world_dir = top / "world";
        fs::create_directories(top / "outside" / "deeper");
        fs::create_directories(world_dir / "sub");
        std::ofstream(top / "outside" / "secret.txt") << "outside bytes";
        std::ofstream(top / "outside" / "deeper" / "game.sav") << "not a save";
        std::ofstream(top / "x") << "beside the world";
        fs::create_symlink("../outside/secret.txt", world_dir / "to_file");
        fs::create_symlink("../outside", world_dir / "to_dir");
        fs::create_symlink("../outside/nothing.txt", world_dir / "dangling");
        std::ofstream(world_dir / "inside.txt") << "inside";
        fs::create_symlink("inside.txt", world_dir / "to_inside");
        fs::current_path(world_dir);
    }
    void TearDown() override {
        fs::current_path(old_cwd);
        fs::remove_all(top);
    }
    std::map<std::string, std::string> outside() { return tree_picture(top, world_dir); }
};

} // namespace vtl_test
