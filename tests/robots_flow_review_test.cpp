// Corners of labels, messages and the flow commands found on a second
// review: label commands of damaged programs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "robot_run_support.h"
#include "world/robot_labels.h"

namespace {

using namespace vtl_test;

void load_program(vtl::robot &r, const std::vector<uint8_t> &bytes) {
    r.in_use = 1;
    vtl::robot_resize_program(r, static_cast<int>(bytes.size()));
    std::memcpy(r.program.data(), bytes.data(), bytes.size());
}

// A label command whose argument is a number (only a damaged file has one)
// names nothing: its bytes do not end inside the program, and reading them
// as a name ran past it.
TEST(RobotLabelsReview, ALabelWithANumberForItsNameIsNoLabel) {
    const struct {
        const char *what;
        std::vector<uint8_t> program;
        int labels;
    } cases[] = {
        // Two such labels and a stray byte where the end marker belongs.
        {"no end marker", {0xFF, 4, 106, 0, 'A', 'B', 4, 4, 106, 0, 'A', 'B', 4, 4}, 0},
        // A zapped one beside a real label "ok", then "end" and the end marker.
        {"beside a real label",
         {0xFF, 4, 108, 0, 'o', 'k', 4, 5, 106, 3, 'o', 'k', 0, 5, 1, 0, 1, 0},
         1},
    };
    for (const auto &c : cases) {
        vtl::robot r{};
        load_program(r, c.program);
        vtl::label_scan(r);
        EXPECT_EQ(r.label_count, c.labels) << c.what;
        if (c.labels == 1) {
            EXPECT_EQ(vtl::label_lookup(r, "ok"), 14) << c.what;
            EXPECT_EQ(vtl::label_zap(r, "ok"), 1) << c.what;
            EXPECT_EQ(r.program[8], 108) << c.what; // the real label's command
            EXPECT_EQ(vtl::label_lookup(r, "ok"), -1) << c.what;
        }
    }
}

} // namespace
