// Shared set-up for the display tests: a fresh display record with the
// default colours shown at full intensity, files in a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "display/display_startup.h"
#include "display/graphics_state.h"
#include "display/palette.h"
#include "platform/platform.h"

namespace vtl::test {

// Gives each test a reset display record, a virtual clock and a scratch directory, and clears them
// away afterwards. Derived fixtures call this SetUp before their own changes and this TearDown
// after their own clean-up.
class display_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        set_virtual_clock(true);
        reset_graphics_state();
        load_display_resources();
        // Cleared before the intensities are set, because an intensity set during a fade is only
        // kept and not shown.
        graphics_state.faded = 0;
        set_all_intensities(100);
        refresh_palette();
        // The process id and test name keep tests running in parallel out of each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("vtl_display_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        reset_graphics_state();
        set_virtual_clock(false);
        std::filesystem::remove_all(dir);
    }
    std::string file(const std::string &name, const std::vector<uint8_t> &bytes) {
        std::string path = (dir / name).string();
        std::FILE *f = std::fopen(path.c_str(), "wb");
        // An empty vector still creates the file, with no bytes in it.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
    std::string path(const std::string &name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

inline void expect_rgb(const palette_entry &e, int r, int g, int b) {
    // Components are compared as stored, 0 to 255, not on the 0 to 63 scale of the colour setters.
    EXPECT_EQ(e.r, r);
    EXPECT_EQ(e.g, g);
    EXPECT_EQ(e.b, b);
}

} // namespace vtl::test
