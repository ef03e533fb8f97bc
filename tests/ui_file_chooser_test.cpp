// The file chooser through scripted keys: what is listed and how, moving
// between directories, the open and save rules, and the changes it makes to
// the file system, with deletion kept inside the chosen directory.
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "ui/file_chooser.h"
#include "ui/file_list.h"
#include "ui/file_ops.h"
#include "ui_support.h"

namespace vtl::test {
namespace {

namespace fs = std::filesystem;

const char *const worlds[] = {".vtl", nullptr};
const char *const saves[] = {".sav", nullptr};

class FileChooserTest : public ui_fixture {
protected:
    void SetUp() override {
        ui_fixture::SetUp();
        before = fs::current_path();
        root = fs::temp_directory_path() /
               ("vtl_chooser_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "work");
        fs::current_path(root / "work");
        name[0] = 0;
    }
    void TearDown() override {
        fs::current_path(before);
        fs::remove_all(root);
        ui_fixture::TearDown();
    }
    static void file(const fs::path &p, const std::string &bytes = "x") {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    int open(const std::string &keys, bool dirs = true) {
        play(keys);
        return choose_file_to_open(nullptr, worlds, name, "Load World", dirs);
    }
    int save(const std::string &keys) {
        play(keys);
        return choose_file_to_save(nullptr, saves, name, "Save Game", true);
    }
    fs::path before, root;
    char name[chooser_name_size];
};

TEST_F(FileChooserTest, ListingRules) {
    for (const char *n : {"abc", ".ab", "x.ab", "GAME.VTL", "save.SAV", "notes.txt", "Zed.vtl",
                          "alpha.Vtl", ".hidden.vtl", "b.vtlx", "ab.c"})
        file(n);
    for (const char *n : {"sub", ".git", "Beta", "dir.vtl"}) fs::create_directory(n);
    const char *const wanted[] = {".vtl", ".ab", "abc", ".c", nullptr};
    std::vector<file_entry> files;
    std::vector<std::string> directories;
    list_directory(".", wanted, true, files, directories);
    std::vector<std::string> names;
    for (const auto &f : files) names.push_back(f.name);
    // A 3-character name is never listed, whatever the extensions.
    // Nor is one whose "." stands second from the end ("ab.c").
    EXPECT_EQ(names, (std::vector<std::string>{".hidden.vtl", "alpha.Vtl", "GAME.VTL", "x.ab",
                                               "Zed.vtl"}));
    EXPECT_EQ(directories, (std::vector<std::string>{"..", "Beta", "dir.vtl", "sub"}));
    // The chooser's own screen shows the same entries, and nothing more.
    play("tap escape\n");
    EXPECT_EQ(choose_file_to_open(nullptr, wanted, name, "Pick", true), -1);
    const presented_frame &f = last_frame();
    const char *rows[] = {".hidden.vtl", "alpha.Vtl", "GAME.VTL", "x.ab", "Zed.vtl", ""};
    for (int i = 0; i < 6; i++) {
        std::string shown = rows[i];
        if (shown.size() > 4 && strcasecmp(shown.c_str() + shown.size() - 4, ".vtl") == 0)
            shown += std::string(30 - shown.size(), ' ') + "x"; // every file here holds "x"
        EXPECT_EQ(row_text(f, 3 + i, 4, 54), shown + std::string(54 - shown.size(), ' ')) << i;
    }
    const char *dir_rows[] = {"..", "Beta", "dir.vtl", "sub", ""};
    for (int i = 0; i < 5; i++) {
        std::string shown = dir_rows[i];
        EXPECT_EQ(row_text(f, 3 + i, 61, 14), shown + std::string(14 - shown.size(), ' ')) << i;
    }
    list_directory(".", wanted, false, files, directories);
    EXPECT_TRUE(directories.empty());
    EXPECT_TRUE(has_listed_extension("four.abc", wanted) == false);
    list_directory("missing", wanted, true, files, directories);
    EXPECT_TRUE(files.empty() && directories.empty());
}

TEST_F(FileChooserTest, AWorldShowsItsNameFromColumn30) {
    file("GAME.VTL", std::string("My World\0\x01junk", 14) + std::string(40, 'z'));
    file("plain.vtl", std::string("A\nB", 3) + std::string(40, 'q'));
    EXPECT_EQ(shown_file_text("GAME.VTL", "GAME.VTL"), "GAME.VTL" + std::string(22, ' ') + "My World");
    EXPECT_EQ(shown_file_text("plain.vtl", "plain.vtl"),
              "plain.vtl" + std::string(21, ' ') + "A B" + std::string(21, 'q'));
    // Neither a pipe nor a directory given a world's name is read (a pipe
    // would never answer); an unreadable world shows no name.
    ASSERT_EQ(::mkfifo("pipe.vtl", 0600), 0);
    file("locked.vtl", "Secret");
    fs::permissions("locked.vtl", fs::perms::none);
    EXPECT_EQ(shown_file_text("pipe.vtl", "pipe.vtl"), "pipe.vtl" + std::string(22, ' '));
    if (::access("locked.vtl", R_OK) != 0) { // root reads it anyway
        EXPECT_EQ(shown_file_text("locked.vtl", "locked.vtl"), "locked.vtl" + std::string(20, ' '));
    }
    std::vector<file_entry> files;
    std::vector<std::string> directories;
    list_directory(".", worlds, false, files, directories);
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[2].name, "pipe.vtl");
    fs::remove("pipe.vtl");
    fs::remove("locked.vtl");
    EXPECT_EQ(open("tap escape\n"), -1);
    // The file list starts at screen column 4, row 3.
    const presented_frame &f = last_frame();
    EXPECT_EQ(row_text(f, 3, 4, 8), "GAME.VTL");
    EXPECT_EQ(row_text(f, 3, 34, 9), "My World ");
    EXPECT_EQ(row_text(f, 1, 34, 12), " Load World ");
    EXPECT_EQ(row_text(f, 2, 61, 11), "Directories");
    EXPECT_EQ(row_text(f, 3, 61, 2), "..");
}

TEST_F(FileChooserTest, LongWorkingDirectoriesKeepTheirEnd) {
    EXPECT_EQ(shown_directory(std::string(55, 'd')), std::string(55, 'd'));
    std::string longer = std::string(10, 'a') + std::string(52, 'b');
    EXPECT_EQ(shown_directory(longer), "..." + std::string(52, 'b'));
}

TEST_F(FileChooserTest, BackspaceInTheFileListGoesToTheParent) {
    fs::create_directory("sub");
    file("sub/inner.vtl");
    file("top.vtl");
    fs::current_path("sub");
    std::string sub = fs::current_path().string();
    std::string shown_sub = shown_directory(sub), shown_work = shown_directory((root / "work").string());
    EXPECT_EQ(open("tap backspace\ntap escape\n"), -1);
    EXPECT_EQ(row_text(frames.front(), 2, 4, static_cast<int>(shown_sub.size())), shown_sub);
    EXPECT_EQ(row_text(frames.front(), 3, 4, 9), "inner.vtl");
    EXPECT_EQ(row_text(last_frame(), 2, 4, static_cast<int>(shown_work.size()) + 1), shown_work + " ");
    EXPECT_EQ(row_text(last_frame(), 3, 4, 7), "top.vtl");
    // Cancelled: back where it started, with no name.
    EXPECT_EQ(fs::current_path().string(), sub);
    EXPECT_STREQ(name, "");
    // Without the directory list, Backspace stays put.
    frames.clear();
    EXPECT_EQ(open("tap backspace\ntap escape\n", false), -1);
    EXPECT_EQ(row_text(last_frame(), 3, 4, 9), "inner.vtl");
}

TEST_F(FileChooserTest, CancelReturnsEvenToADeepDirectory) {
    // A working directory longer than any name buffer.
    fs::path deep = fs::current_path();
    for (int i = 0; i < 10; i++) deep /= std::string(60, static_cast<char>('a' + i));
    fs::create_directories(deep);
    fs::current_path(deep);
    ASSERT_GT(fs::current_path().string().size(), 600u);
    EXPECT_EQ(open("tap backspace\ntap backspace\ntap escape\n"), -1);
    EXPECT_EQ(fs::current_path(), deep);
}

TEST_F(FileChooserTest, OpenPicksAFileAndStaysInItsDirectory) {
    fs::create_directory("sub");
    file("sub/inner.vtl");
    file("sub/other.vtl");
    file("top.vtl");
    // To the directory list, down from ".." to "sub", Enter; then the file
    // list: down to other.vtl, Enter.
    EXPECT_EQ(open("tap tab\ntap down\ntap return\ntap down\ntap return\n"), 0);
    EXPECT_STREQ(name, "other.vtl");
    EXPECT_EQ(fs::current_path(), root / "work" / "sub");
}

TEST_F(FileChooserTest, AFileWithANameLongerThanTheFieldCanStillBePicked) {
    std::string long_name = std::string(70, 'w') + ".vtl";
    file(long_name);
    EXPECT_EQ(open("tap home\ntap return\n"), 0);
    EXPECT_EQ(std::string(name), long_name);
    // The field itself shows what fits in it.
    bool shown = false;
    for (const auto &f : frames)
        if (row_text(f, 21, 4, 56) == std::string(55, 'w') + " ") shown = true;
    EXPECT_TRUE(shown);
}

TEST_F(FileChooserTest, HostileNamesStayInsideTheScreen) {
    // Names as long as the file system allows, with control characters,
    // high bytes and printf marks, in a list long enough to scroll.
    std::string longest = std::string(251, 'L') + ".vtl";
    file(longest, std::string(24, '\xff'));
    file(std::string("\x01\t\n%s%n\x7f\xe9.vtl"), std::string(3, '\0'));
    for (int i = 0; i < 40; i++) file("w" + std::to_string(i) + ".vtl");
    fs::create_directory(std::string(200, 'D'));
    EXPECT_EQ(open("tap end\ntap pageup\ntype w3\ntap home\ntap down\ntap alt+r\ntype x\n"
                   "tap return\ntap escape\n"),
              -1);
    const presented_frame &first = frames.front();
    EXPECT_EQ(row_text(first, 3, 4, 4), "\x01\t\n%"); // each byte one cell
    EXPECT_EQ(row_text(first, 4, 4, 55), std::string(30, 'L') + std::string(24, '\xff') + " ");
    EXPECT_EQ(row_text(first, 4, 61, 15), std::string(14, 'D') + " ");
    // Renaming shows the whole long name, cut at the screen's edge, and a
    // name too long for the editor takes no more characters.
    bool whole = false;
    for (const auto &f : frames)
        if (row_text(f, 4, 4, 76) == std::string(76, 'L') && ui_color(f, 79, 4) == 249) whole = true;
    EXPECT_TRUE(whole);
    EXPECT_TRUE(fs::exists(longest));
    EXPECT_EQ(screen_stack_depth(), 0);
}

TEST_F(FileChooserTest, OpenRefusesAMissingNameAndAcceptsATypedPath) {
    fs::create_directory("sub");
    file("sub/inner.vtl");
    // Tab twice to the name field; a missing name is emptied.
    EXPECT_EQ(open("tap tab\ntap tab\ntype nothing.vtl\ntap return\ntap escape\n"), -1);
    EXPECT_EQ(open("tap tab\ntap tab\ntype sub/inner.vtl\ntap return\n"), 0);
    EXPECT_STREQ(name, "inner.vtl");
    EXPECT_EQ(fs::current_path(), root / "work" / "sub");
}

TEST_F(FileChooserTest, SaveEntersATypedDirectoryAndPrefixesTheName) {
    fs::create_directory("slot");
    std::string start = fs::current_path().string();
    EXPECT_EQ(save("type slot\ntap return\ntype new.sav\ntap return\n"), 0);
    EXPECT_EQ(std::string(name), (root / "work" / "slot").string() + "/new.sav");
    EXPECT_EQ(fs::current_path().string(), start);
    // A directory part in the name is entered first, then the name is taken.
    name[0] = 0;
    EXPECT_EQ(save("type slot/x.sav\ntap return\ntap return\n"), 0);
    EXPECT_EQ(std::string(name), (root / "work" / "slot").string() + "/x.sav");
    // A name typed before picking a directory in the list is saved there.
    name[0] = 0;
    EXPECT_EQ(save("type kept.sav\ntap shift+tab\ntap down\ntap return\ntap return\n"), 0);
    EXPECT_EQ(std::string(name), (root / "work" / "slot").string() + "/kept.sav");
    // A mistyped directory keeps the name as typed; nothing is chosen.
    name[0] = 0;
    EXPECT_EQ(save("type nowhere/x.sav\ntap return\ntap escape\n"), -1);
}

TEST_F(FileChooserTest, SavingOverAnExistingFileAsksFirst) {
    file("a.sav");
    std::strcpy(name, "a.sav");
    // No goes back to the lists (and Esc there cancels).
    EXPECT_EQ(save("tap return\ntap right\ntap return\ntap escape\n"), -1);
    EXPECT_STREQ(name, "");
    bool asked = false;
    for (const auto &f : frames)
        if (row_text(f, 9, 0, 80).find(" a.sav already exists, overwrite? ") != std::string::npos)
            asked = true;
    EXPECT_TRUE(asked);
    std::strcpy(name, "a.sav");
    EXPECT_EQ(save("tap return\ntap return\n"), 0);
    EXPECT_STREQ(name, "a.sav");
    // An empty name is no choice.
    name[0] = 0;
    EXPECT_EQ(save("tap return\ntap escape\n"), -1);
}

TEST_F(FileChooserTest, AltDDeletesTheNamedFileAfterConfirmation) {
    file("doomed.vtl");
    file("kept.vtl");
    EXPECT_EQ(open("tap alt+d\ntap tab\ntap return\ntap escape\n"), -1); // Cancel
    EXPECT_TRUE(fs::exists("doomed.vtl"));
    EXPECT_EQ(open("tap alt+d\ntap return\ntap escape\n"), -1);
    EXPECT_FALSE(fs::exists("doomed.vtl"));
    EXPECT_TRUE(fs::exists("kept.vtl"));
    bool asked = false;
    for (const auto &f : frames)
        if (row_text(f, 9).find(" Delete doomed.vtl - are you sure? ") != std::string::npos)
            asked = true;
    EXPECT_TRUE(asked);
}

// victim/ holds a file, a sub-directory with a file, and links to a file
// and a directory outside.
void build_victim(const fs::path &root) {
    fs::create_directories(root / "outside" / "inner");
    std::ofstream(root / "outside" / "keep.txt") << "k";
    std::ofstream(root / "outside" / "inner" / "deep.txt") << "k";
    fs::create_directories("victim/deep");
    std::ofstream("victim/a.txt") << "a";
    std::ofstream("victim/deep/b.txt") << "b";
    fs::create_directory_symlink(root / "outside", "victim/out");
    fs::create_directory_symlink(root / "outside", "victim/deep/out2");
    fs::create_symlink(root / "outside" / "keep.txt", "victim/file_link");
}

void expect_outside_intact(const fs::path &root) {
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
    EXPECT_TRUE(fs::exists(root / "outside" / "inner" / "deep.txt"));
}

TEST_F(FileChooserTest, RecursiveDeletionNeverFollowsLinksOut) {
    build_victim(root);
    // Directory list: "..", "victim"; Delete, OK, Yes.
    EXPECT_EQ(open("tap tab\ntap down\ntap delete\ntap return\ntap return\ntap escape\n"), -1);
    EXPECT_FALSE(fs::exists(fs::symlink_status("victim")));
    expect_outside_intact(root);
    bool asked = false;
    for (const auto &f : frames)
        if (row_text(f, 9).find(" Delete subdirectories recursively? ") != std::string::npos)
            asked = true;
    EXPECT_TRUE(asked);
}

TEST_F(FileChooserTest, DeletingWithoutRecursionTakesOnlyThePlainFiles) {
    build_victim(root);
    EXPECT_EQ(open("tap tab\ntap down\ntap delete\ntap return\ntap right\ntap return\ntap escape\n"), -1);
    EXPECT_TRUE(fs::exists("victim/deep/b.txt"));
    EXPECT_FALSE(fs::exists("victim/a.txt"));
    EXPECT_TRUE(fs::is_symlink("victim/file_link"));
    EXPECT_TRUE(fs::is_symlink("victim/out"));
    expect_outside_intact(root);
}

TEST_F(FileChooserTest, ALinkedDirectoryIsDeletedAsALink) {
    fs::create_directories(root / "outside");
    std::ofstream(root / "outside" / "keep.txt") << "k";
    fs::create_directory_symlink(root / "outside", "shortcut");
    EXPECT_EQ(open("tap tab\ntap down\ntap delete\ntap return\ntap escape\n"), -1);
    EXPECT_FALSE(fs::exists(fs::symlink_status("shortcut")));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.txt"));
    // The parent entry is never offered for deletion.
    EXPECT_EQ(open("tap tab\ntap delete\ntap escape\n"), -1);
    EXPECT_TRUE(fs::exists(root / "work"));
}

TEST_F(FileChooserTest, RemovalHelpersRefuseLinksInPlaceOfDirectories) {
    build_victim(root);
    EXPECT_EQ(remove_tree("victim/out"), -1);
    EXPECT_EQ(remove_plain_files("victim/out"), -1);
    expect_outside_intact(root);
    EXPECT_EQ(remove_plain_files("victim"), 1);
    EXPECT_EQ(remove_tree("victim"), 0);
    expect_outside_intact(root);
    EXPECT_EQ(remove_tree("missing"), -1);
}

TEST_F(FileChooserTest, NewDirectoryAndAnExistingName) {
    EXPECT_EQ(open("tap alt+n\ntype made\ntap return\ntap return\ntap escape\n"), -1);
    EXPECT_TRUE(fs::is_directory("made"));
    bool shown = false;
    for (const auto &f : frames)
        if (row_text(f, 8).find(" Create New Directory ") != std::string::npos &&
            row_text(f, 10, 13, 20) == "New directory name: ")
            shown = true;
    EXPECT_TRUE(shown);
    // The same name again: an error box (OK), and the chooser carries on.
    frames.clear();
    EXPECT_EQ(open("tap alt+n\ntype made\ntap return\ntap return\ntap o\ntap escape\n"), -1);
    bool reported = false;
    for (const auto &f : frames)
        if (row_text(f, 11).find("made already exists.") != std::string::npos) reported = true;
    EXPECT_TRUE(reported);
    // Cancel creates nothing.
    EXPECT_EQ(open("tap alt+n\ntype other\ntap tab\ntap tab\ntap return\ntap escape\n"), -1);
    EXPECT_FALSE(fs::exists("other"));
}

TEST_F(FileChooserTest, AltRRenamesInPlace) {
    file("old.vtl");
    fs::create_directory("folder");
    EXPECT_EQ(open("tap alt+r\ntap alt+backspace\ntype new.vtl\ntap return\ntap escape\n"), -1);
    EXPECT_TRUE(fs::exists("new.vtl"));
    EXPECT_FALSE(fs::exists("old.vtl"));
    // Esc while editing keeps the old name.
    EXPECT_EQ(open("tap alt+r\ntype zz\ntap escape\ntap escape\n"), -1);
    EXPECT_TRUE(fs::exists("new.vtl"));
    // Directories rename too; the new name is edited on the entry's row.
    frames.clear();
    EXPECT_EQ(open("tap tab\ntap down\ntap alt+r\ntap alt+backspace\ntype renamed\ntap return\n"
                   "tap escape\n"),
              -1);
    EXPECT_TRUE(fs::is_directory("renamed"));
    EXPECT_FALSE(fs::exists("folder"));
    bool edited = false;
    for (const auto &f : frames)
        if (row_text(f, 4, 61, 7) == "renamed" && ui_color(f, 61, 4) == 249) edited = true;
    EXPECT_TRUE(edited);
    // A rename never replaces an existing entry.
    file("taken.vtl");
    EXPECT_EQ(rename_entry("new.vtl", "taken.vtl"), -1);
    EXPECT_EQ(rename_entry("renamed", "taken.vtl"), -1);
    EXPECT_TRUE(fs::exists("new.vtl"));
}

} // namespace
} // namespace vtl::test
