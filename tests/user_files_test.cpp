// The user's folder of a world whose directory cannot be written: where the
// folder is, when it is chosen, and that robot names are confined to it as
// they are to a world's directory, reads falling back on the world's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "platform/confined_files.h"
#include "platform/paths.h"
#include "platform/user_files.h"
#include "tree_snapshot.h"

using namespace vtl;

namespace vtl_test {
namespace {

// Sets or unsets an environment variable for one scope.
struct scoped_env {
    // A copy of the name, since the destructor needs it after the constructor's argument may be
    // gone.
    std::string name;
    // Empty optional means the variable was unset, which differs from set to an empty string; the
    // destructor restores either state.
    std::optional<std::string> old;
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. A
    // null value unsets the variable.
    scoped_env(const char *n, const char *value) : name(n) {
        if (const char *v = std::getenv(n)) old = v;
        if (value) ::setenv(n, value, 1);
        else ::unsetenv(n);
    }
    ~scoped_env() {
        if (old) ::setenv(name.c_str(), old->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};

TEST(UserDirs, FromTheVariablesElseHome) {
    struct row {
        // The one xdg value is given to both XDG variables. A null data or config means the call
        // must return false; a relative or empty xdg counts as unset and HOME is used.
        const char *xdg, *home, *data, *config;
    } rows[] = {
        {"/x/data", "/home/u", "/x/data/vantorel", "/x/data/vantorel"},
        {nullptr, "/home/u", "/home/u/.local/share/vantorel", "/home/u/.config/vantorel"},
        {"relative", "/home/u", "/home/u/.local/share/vantorel", "/home/u/.config/vantorel"},
        {"", "/home/u", "/home/u/.local/share/vantorel", "/home/u/.config/vantorel"},
        {nullptr, nullptr, nullptr, nullptr},
    };
    for (const row &r : rows) {
        scoped_env data("XDG_DATA_HOME", r.xdg), config("XDG_CONFIG_HOME", r.xdg), home("HOME", r.home);
        char out[512];
        bool got = user_data_dir(out, sizeof out);
        EXPECT_EQ(got, r.data != nullptr) << (r.xdg ? r.xdg : "(unset)");
        if (got && r.data) {
            EXPECT_STREQ(out, r.data);
        }
        got = user_config_dir(out, sizeof out);
        EXPECT_EQ(got, r.config != nullptr);
        if (got && r.config) {
            EXPECT_STREQ(out, r.config);
        }
    }
    // The slash and 600 letters make 601 characters, more than the 512 of the buffer.
    // XDG_DATA_HOME is unset so that the path has to come from HOME.
    scoped_env home("HOME", std::string(600, 'h').insert(0, "/").c_str()), data("XDG_DATA_HOME", nullptr);
    char small[512];
    EXPECT_FALSE(user_data_dir(small, sizeof small)) << "a path that does not fit is refused, not cut";
}

// The world directory of planted_world, made read-only; the user's data
// directory beside it.
struct UserFolder : planted_world {
    // Optional, so that the variable is set only once top is known and can be put back at a chosen
    // point in TearDown.
    std::optional<scoped_env> data;
    // The folder the tests expect: the world's file name without its extension, under the data
    // directory.
    fs::path user;
    // The order matters: choose_user_files decides by whether the world's directory can be written
    // and by XDG_DATA_HOME, so both are arranged before it is called. Only the write bits are
    // removed, which leaves the world's files readable for the fallback.
    void SetUp() override {
        planted_world::SetUp();
        data.emplace("XDG_DATA_HOME", (top / "data").c_str());
        fs::permissions(world_dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        user = top / "data" / "vantorel" / "caves";
        choose_user_files((world_dir / "caves.vtl").c_str());
    }
    // Write permission returns before the base class tears down, because entries cannot be removed
    // from a directory that is not writable.
    void TearDown() override {
        clear_user_files();
        fs::permissions(world_dir, fs::perms::owner_all, fs::perm_options::add);
        data.reset();
        planted_world::TearDown();
    }
};

TEST_F(UserFolder, ChosenOnlyForADirectoryThatCannotBeWritten) {
    ASSERT_NE(user_files_dir(), nullptr);
    EXPECT_EQ(fs::path(user_files_dir()), user);
    // The folder exists as soon as it is chosen, before any file is written to it.
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_FALSE(directory_writable(world_dir.c_str()));
    EXPECT_FALSE(directory_writable((top / "missing").c_str()));
    EXPECT_TRUE(directory_writable(top.c_str()));
    char out[max_path];
    ASSERT_TRUE(user_file_name("saved.sav", out, sizeof out));
    EXPECT_EQ(fs::path(out), user / "saved.sav");
    // An absolute name passes through unchanged here, whereas open_confined refuses one.
    ASSERT_TRUE(user_file_name("/elsewhere/a.sav", out, sizeof out));
    EXPECT_STREQ(out, "/elsewhere/a.sav");

    fs::current_path(top); // a world whose directory can be written keeps its files
    // The name has no directory part, so the current directory, top, is the one judged. The new
    // choice also drops the folder chosen in SetUp, and names then come back as given.
    choose_user_files("other.vtl");
    EXPECT_EQ(user_files_dir(), nullptr);
    ASSERT_TRUE(user_file_name("saved.sav", out, sizeof out));
    EXPECT_STREQ(out, "saved.sav");
}

TEST_F(UserFolder, WritesGoThereAndReadsFallBackOnTheWorld) {
    // Compared again at the end, so neither the new file nor the append may leave a trace in the
    // world's directory.
    auto world_before = tree_picture(world_dir, top / "none");
    FILE *f = open_confined("notes.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("mine", f);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(user / "NOTES.txt") || fs::exists(user / "notes.txt"));

    char path[max_path];
    // The upper-case request finds the lower-case file, and the bare path shows that it is the
    // world's.
    ASSERT_EQ(confine_name("INSIDE.TXT", false, path), confine_ok) << "the world's own file is read";
    EXPECT_STREQ(path, "inside.txt");
    // Changing a file the world came with would change the installed world.
    EXPECT_EQ(open_confined("inside.txt", "r+b"), nullptr);
    f = open_confined("inside.txt", "ab");
    ASSERT_NE(f, nullptr) << "appending makes the user's own copy";
    std::fclose(f);
    // The same lookup that gave the world's file above now gives the copy the append made.
    ASSERT_EQ(confine_name("inside.txt", false, path), confine_ok);
    EXPECT_EQ(fs::path(path).parent_path(), user) << "the user's file is found before the world's";
    EXPECT_EQ(tree_picture(world_dir, top / "none"), world_before);
}

TEST_F(UserFolder, HostileNamesAreRefusedThereToo) {
    // Link targets resolve from the folder holding the link: three steps up from
    // data/vantorel/caves is top.
    fs::create_symlink("../../../world/inside.txt", user / "to_world");
    fs::create_symlink("../../../outside", user / "to_outside");
    // Taken after the links are planted, so only the attempts below can cause a difference.
    auto before = tree_picture(top, user);
    for (const char *name : {"/etc/passwd", "../x", "a/../../x", "to_world", "to_outside/secret.txt",
                             "to_outside/new.txt", "c:x"}) {
        char path[max_path];
        EXPECT_LT(confine_name(name, false, path), 0) << name;
        EXPECT_LT(confine_name(name, true, path), 0) << name;
        // Every mode is tried, since "wb" and "ab" could create a file and "wb" could empty one
        // even if the call then failed; the final comparison would reveal that.
        for (const char *mode : {"rb", "wb", "ab", "r+b"}) {
            FILE *f = open_confined(name, mode);
            EXPECT_EQ(f, nullptr) << name << " " << mode;
            if (f) std::fclose(f);
        }
    }
    EXPECT_EQ(tree_picture(top, user), before);
}

} // namespace
} // namespace vtl_test
