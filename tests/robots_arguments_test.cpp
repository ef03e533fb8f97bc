// How a robot reads a text where a number belongs: an expression only when
// it fills the whole text, otherwise (and always in worlds older than
// expressions) the name of a counter, after interpolation.
#include <gtest/gtest.h>

#include "robot_run_support.h"

namespace {

using namespace vtl_test;

const char *const argument_board = R"text(board 0 "arguments"
  size 3 1
  legend
    . = Space 0x07
    @ = Player 0x1b
    1 = Robot 0x0f 1
  end
  map
1.@
  robot 1
    name "reader"
    source
set "(5)" 11
set "5" 12
set "3 + 1" 13
set "12" 14
set "whole" "(5)"
set "tail" "(1 + 2) + 1"
set "twice" "(1)(2)"
set "open" "(5"
set "last" "(#)"
end
    endsource
  end
end
)text";

TEST(RobotArguments, AnExpressionMustFillTheWholeText) {
    const struct {
        int version;
        const char *counter;
        int32_t value;
    } rows[] = {
        // The text is exactly an expression.
        {0x252, "whole", 5},
        // Not the whole text: interpolated (the expression becomes its
        // value) and read as the counter of that name.
        {0x252, "tail", 13},   // "3 + 1"
        {0x252, "twice", 14},  // "12"
        {0x252, "open", 0},    // "(5" names no counter
        // Falling back evaluates "(1)(2)" once more, so "#" saw its last part.
        {0x252, "last", 2},
        // Before expressions, "(5)" is just a name, also when interpolated.
        {0x243, "whole", 11},
        {0x243, "tail", 0},
        {0x243, "last", 0},
    };
    for (const auto &row : rows) {
        auto bw = make_board_world(argument_board);
        bw->w.version = row.version;
        robot_cycle(*bw);
        EXPECT_EQ(counter(*bw, row.counter), row.value) << row.counter << " in version " << std::hex << row.version;
    }
}

} // namespace
