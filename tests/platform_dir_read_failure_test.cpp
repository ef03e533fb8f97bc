// Directory listings that fail part way through (a read error, or on 32-bit
// systems offsets that do not fit): every lister reports the failure rather
// than taking what it read for the whole directory. The failure is made by
// wrapping readdir at link time (tests/CMakeLists.txt), so the code under
// test calls the C library as it always does.
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/atomic_write.h"
#include "platform/paths.h"
#include "ui/file_chooser.h"
#include "ui/file_list.h"
#include "ui_support.h"

namespace {
// Entries readdir still returns before it fails; negative: it never fails.
int reads_before_failure = -1;

template <typename Entry, typename Real> Entry *failing_readdir(DIR *dir, Real real) {
    if (reads_before_failure == 0) {
        errno = EOVERFLOW;
        return nullptr;
    }
    if (reads_before_failure > 0) reads_before_failure--;
    return real(dir);
}
} // namespace

// readdir64 is what 32-bit builds with 64-bit offsets call.
extern "C" {
struct dirent *__real_readdir(DIR *);
struct dirent64 *__real_readdir64(DIR *);
struct dirent *__wrap_readdir(DIR *dir) { return failing_readdir<struct dirent>(dir, __real_readdir); }
struct dirent64 *__wrap_readdir64(DIR *dir) {
    return failing_readdir<struct dirent64>(dir, __real_readdir64);
}
}

namespace vtl::test {
namespace {

namespace fs = std::filesystem;

class DirectoryReadFailure : public ui_fixture {
protected:
    void SetUp() override {
        ui_fixture::SetUp();
        before = fs::current_path();
        root = fs::temp_directory_path() /
               ("vtl_dirfail_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        fs::current_path(root);
        for (const char *name : {"a.vtl", "b.vtl", "Mixed.SAV"}) std::ofstream(name) << "x";
    }
    void TearDown() override {
        reads_before_failure = -1;
        fs::current_path(before);
        fs::remove_all(root);
        ui_fixture::TearDown();
    }
    std::vector<std::string> names_here() {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(root)) names.push_back(e.path().filename());
        return names;
    }
    fs::path before, root;
};

TEST_F(DirectoryReadFailure, ListingsSayTheyFailedRatherThanEnd) {
    dir_handle *dir = dir_open(".");
    ASSERT_NE(dir, nullptr);
    char name[max_path];
    reads_before_failure = 1;
    EXPECT_EQ(dir_next(dir, name), 0);
    EXPECT_EQ(dir_next(dir, name), -2);
    EXPECT_EQ(errno, EOVERFLOW);
    dir_close(dir);

    const char *const worlds[] = {".vtl", nullptr};
    std::vector<file_entry> files;
    std::vector<std::string> directories;
    reads_before_failure = 0;
    EXPECT_EQ(list_directory(".", worlds, true, files, directories), -1);
    EXPECT_EQ(errno, EOVERFLOW);
    reads_before_failure = -1;
    EXPECT_EQ(list_directory(".", worlds, true, files, directories), 0);
    EXPECT_EQ(files.size(), 2u);
}

TEST_F(DirectoryReadFailure, LookupFailsInsteadOfPickingAnotherCase) {
    char found[max_path];
    // Found without listing: the exact form exists.
    reads_before_failure = 0;
    EXPECT_EQ(resolve_path("Mixed.SAV", found), 0);
    // Needs the listing: a read failure is not "no such file", so no new
    // file is made beside the one the listing would have found.
    EXPECT_EQ(resolve_path("mIxEd.sav", found), -2);
    EXPECT_EQ(resolve_for_writing("mIxEd.sav", found), -2);
    EXPECT_EQ(open_resolved("mIxEd.sav", "wb"), nullptr);
    reads_before_failure = -1;
    EXPECT_EQ(resolve_path("mIxEd.sav", found), 0);
    EXPECT_STREQ(found, "Mixed.SAV");
    EXPECT_EQ(names_here().size(), 3u);
}

TEST_F(DirectoryReadFailure, AtomicWriteRefusesADirectoryItCannotRead) {
    atomic_file f;
    reads_before_failure = 0;
    EXPECT_EQ(atomic_begin(f, "new.sav"), write_failed);
    EXPECT_EQ(errno, EOVERFLOW);
    EXPECT_EQ(names_here().size(), 3u);
}

TEST_F(DirectoryReadFailure, TheChooserShowsTheFailure) {
    const char *const worlds[] = {".vtl", nullptr};
    char name[chooser_name_size] = "";
    reads_before_failure = 0;
    play("tap return\ntap escape\n");
    choose_file_to_open(nullptr, worlds, name, "Load World", true);
    bool shown = false;
    for (const auto &f : frames)
        for (int y = 0; y < 25; y++)
            if (row_text(f, y).find("Cannot read this directory") != std::string::npos) shown = true;
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace vtl::test
