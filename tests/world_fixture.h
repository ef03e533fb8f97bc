// Helpers for the world tests: fixture worlds built from their text
// sources, scratch directories and whole-file reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "world/world.h"
#include "world/world_file.h"
#include "engine/world_effects.h"
#include "engine/world_game.h"
#include "engine/world_graphics.h"
#include "world/world_text.h"

namespace vtl_test {

namespace fs = std::filesystem;

// Counter and string records as the world owns them, for tests that build
// run-time state by hand.
inline vtl::counter *make_counter(const char *name, int32_t value) {
    char *copy = new char[std::strlen(name) + 1];
    std::strcpy(copy, name);
    return new vtl::counter{value, nullptr, nullptr, copy};
}

inline vtl::string_var *make_string(const char *name, const std::string &value) {
    char *copy = new char[std::strlen(name) + 1];
    std::strcpy(copy, name);
    auto *bytes = new uint8_t[value.size() + 1];
    std::memcpy(bytes, value.data(), value.size());
    return new vtl::string_var{static_cast<uint32_t>(value.size()),
                               static_cast<uint32_t>(value.size()), bytes, copy};
}

inline std::string fixture_path(const std::string &name) {
    return std::string(VTL_SOURCE_DIR) + "/tests/fixtures/worlds/" + name;
}

inline vtl::text_options fixture_text_options() {
    vtl::text_options o;
    o.resource_dir = VTL_BINARY_DIR; // the resources are copied there
    return o;
}

inline std::vector<uint8_t> read_file_bytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file_bytes(const fs::path &path, const std::vector<uint8_t> &data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Parses a fixture source and writes its world file; the display's tables
// are those of the fixture afterwards.
inline void build_fixture(const std::string &source, const fs::path &out) {
    vtl::world_source parsed;
    std::string message;
    ASSERT_EQ(vtl::parse_world_source(fixture_path(source).c_str(), parsed, fixture_text_options(), message), 0)
        << message;
    vtl::world_install_charset(parsed.charset);
    vtl::world_install_palette(parsed.palette);
    ASSERT_EQ(vtl::world_save(parsed.w, out.c_str(), 0, 0), 0);
}

// A scratch directory for one test; the working directory is put back
// afterwards because loading a world changes it.
struct scratch_dir {
    fs::path path, old_cwd;
    scratch_dir() {
        old_cwd = fs::current_path();
        // A suite's own set-up has no current test: the suite names it.
        const auto *unit = ::testing::UnitTest::GetInstance();
        const auto *info = unit->current_test_info();
        std::string owner = info ? std::string(info->test_suite_name()) + "_" + info->name()
                                 : std::string(unit->current_test_suite()->name()) + "_suite";
        path = fs::temp_directory_path() / ("vtl_world_" + owner + "_" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~scratch_dir() {
        fs::current_path(old_cwd);
        fs::remove_all(path);
    }
};

// A world record that is released at the end of the test.
struct world_holder {
    vtl::world w;
    world_holder() { vtl::world_init(w); }
    ~world_holder() { vtl::world_shutdown(w); }
};

// A load as the player makes it: the file into the world record, then, when
// it was taken, into effect on the running program.
inline int load_in_effect(vtl::world &w, const char *path, int is_save, int *faded,
                          const vtl::load_options &options) {
    int result = vtl::world_load(&w, path, is_save, faded, options);
    if (result == 0) vtl::world_take_effect(w, path, is_save, options);
    return result;
}

// Options for loads in tests: no directory change, no settings file.
inline vtl::load_options quiet_load() {
    vtl::load_options o;
    o.change_directory = false;
    o.read_settings = false;
    o.place_player = false;
    return o;
}

} // namespace vtl_test
