// Robot program layout: the encodings, walking forward and back, and the
// bounds checks that keep damaged programs from being read past their end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytecode/bytecode.h"
#include "bytecode/command_table.h"

namespace vtl {
namespace {

using bytes = std::vector<uint8_t>;

// Encodes one command by itself, without the program's start and end markers, so a test can check
// its bytes or hand several to program_of. The append_command result is dropped: arguments over
// 254 bytes are refused and come back as an empty vector.
bytes command(int number, const bytes &arguments) {
    bytes program;
    append_command(program, number, arguments);
    return program;
}

bytes number_arg(int value) {
    bytes out;
    encode_number(out, value);
    return out;
}

bytes string_arg(const std::string &text) {
    bytes out;
    encode_string(out, text.data(), int(text.size()));
    return out;
}

// Splices ready-made commands between the start marker 0xFF and the end marker 0. The insert
// bypasses append_command's check of the total size, so callers keep the program short.
bytes program_of(const std::vector<bytes> &commands) {
    bytes program;
    program_begin(program);
    for (const bytes &c : commands) program.insert(program.end(), c.begin(), c.end());
    program_end(program);
    return program;
}

// Collects the offset of each command the walk reaches. Both calls give no_command when nothing
// valid follows, so a damaged program simply yields a shorter list.
std::vector<int> walk_forward(const bytes &program) {
    std::vector<int> positions;
    for (int p = first_command(program.data(), int(program.size())); p != no_command;
         p = next_command(program.data(), int(program.size()), p))
        positions.push_back(p);
    return positions;
}

TEST(RobotBytecode, CommandsEncodeAsLengthNumberArgumentsLength) {
    // The length byte counts the command number and the arguments but neither length byte: one for
    // the number and three for the argument 5 make 4. A number argument is a 0 tag followed by the
    // value's low and high bytes.
    EXPECT_EQ(command(2, number_arg(5)), (bytes{0x04, 0x02, 0x00, 0x05, 0x00, 0x04}));
    EXPECT_EQ(command(0, {}), (bytes{0x01, 0x00, 0x01}));
    EXPECT_EQ(command(29, string_arg("x")), (bytes{0x04, 0x1D, 0x02, 0x78, 0x00, 0x04}));
    // A string's leading byte counts its closing zero, so it is at least 1 and cannot be mistaken
    // for the 0 that marks a number.
    EXPECT_EQ(string_arg(""), (bytes{0x01, 0x00}));
    EXPECT_EQ(number_arg(-2), (bytes{0x00, 0xFE, 0xFF}));

    bytes longest;
    EXPECT_EQ(encode_string(longest, std::string(254, 'a').data(), 254), 0);
    EXPECT_EQ(longest.front(), 255);
    EXPECT_EQ(longest.size(), 256u);
    bytes too_long;
    EXPECT_EQ(encode_string(too_long, std::string(255, 'a').data(), 255), -1);
    EXPECT_TRUE(too_long.empty());
}

TEST(RobotBytecode, CommandLongerThanItsLengthByteIsRefused) {
    bytes program;
    program_begin(program);
    EXPECT_EQ(append_command(program, 102, bytes(254, 1)), 0); // L = 255
    EXPECT_EQ(append_command(program, 102, bytes(255, 1)), -1);
    EXPECT_EQ(program.size(), 1u + 257u);
}

TEST(RobotBytecode, ProgramSizeStopsAtSixteenBitsIncludingEndMarker) {
    // The end marker still has to follow the last command within 65535 bytes.
    for (int filler : {249, 250}) {
        bytes program;
        program_begin(program);
        for (int i = 0; i < 254; i++) ASSERT_EQ(append_command(program, 102, bytes(254, 1)), 0);
        ASSERT_EQ(append_command(program, 102, bytes(size_t(filler), 1)), 0);
        // The start marker and 254 commands of 257 bytes make 65279; the filler command adds
        // filler + 3, giving 65531 or 65532.
        ASSERT_EQ(program.size(), size_t(65531 + filler - 249));
        bool fits = filler == 249;
        // The shortest command takes 3 bytes: 65531 + 3 leaves room for the end marker as byte
        // 65535, while 65532 + 3 already uses that up and is refused.
        EXPECT_EQ(append_command(program, 0, {}), fits ? 0 : -1);
        if (fits) {
            program_end(program);
            EXPECT_EQ(program.size(), 65535u);
        }
    }
}

TEST(RobotBytecode, EmptyProgramHasNoCommands) {
    bytes empty{0xFF, 0x00};
    EXPECT_TRUE(program_is_empty(int(empty.size())));
    EXPECT_EQ(first_command(empty.data(), int(empty.size())), no_command);
    EXPECT_EQ(first_command(nullptr, 0), no_command);
    bytes one{0xFF};
    EXPECT_EQ(first_command(one.data(), 1), no_command);
}

TEST(RobotBytecode, WalksForwardAndBackIncludingLengthTwoFiftyFive) {
    // The middle command has L = 255, so its trailing length byte is 0xFF
    // like the start marker; stepping back over it must still work.
    bytes program = program_of({command(0, {}), command(102, string_arg(std::string(252, 'm'))),
                                command(2, number_arg(5)), command(47, {})});
    const uint8_t *p = program.data();
    int size = int(program.size());
    std::vector<int> forward = walk_forward(program);
    // 3 bytes at 1, 257 at 4 and 6 at 261 put the last command at 267.
    ASSERT_EQ(forward, (std::vector<int>{1, 4, 261, 267}));
    EXPECT_EQ(p[4], 255);
    std::vector<int> back;
    for (int pos = forward.back(); pos != no_command; pos = previous_command(p, size, pos))
        back.push_back(pos);
    EXPECT_EQ(back, (std::vector<int>{267, 261, 4, 1}));
    // Offset 0 holds the start marker, whose 0xFF would also read as a length, so stepping back
    // has to end at 1.
    EXPECT_EQ(previous_command(p, size, 1), no_command);
    EXPECT_EQ(command_number(p, 261), 2);
    EXPECT_EQ(argument_raw(p, first_argument(261)), 5);
}

TEST(RobotBytecode, ArgumentsAreFoundInsideTheirCommandOnly) {
    bytes args = string_arg("counter");
    bytes more = number_arg(-7);
    args.insert(args.end(), more.begin(), more.end());
    bytes program = program_of({command(10, args)});
    const uint8_t *p = program.data();
    int size = int(program.size());
    int a0 = command_argument(p, size, 1, 0);
    int a1 = command_argument(p, size, 1, 1);
    ASSERT_NE(a0, 0);
    ASSERT_NE(a1, 0);
    EXPECT_TRUE(argument_is_string(p, a0));
    EXPECT_STREQ(argument_text(p, a0), "counter");
    EXPECT_EQ(argument_text_length(p, a0), 7);
    EXPECT_EQ(a1, next_argument(p, a0));
    EXPECT_FALSE(argument_is_string(p, a1));
    EXPECT_EQ(int16_t(argument_raw(p, a1)), -7);
    // 0 stands for no such argument; it is free for this because offset 0 is the start marker.
    EXPECT_EQ(command_argument(p, size, 1, 2), 0);
    EXPECT_TRUE(command_well_formed(p, size, 1));
}

struct damaged_case {
    const char *name;
    bytes program;
    std::vector<int> walk;  // positions a forward walk visits
    bool first_well_formed; // whether the first command may be executed
};

void PrintTo(const damaged_case &c, std::ostream *os) { *os << c.name; }

class RobotBytecodeDamaged : public testing::TestWithParam<damaged_case> {};

// Each program is copied into a buffer of exactly its size, so any read past
// the end is caught by the address sanitizer.
TEST_P(RobotBytecodeDamaged, WalkStopsAtTheBadCommand) {
    const damaged_case &c = GetParam();
    std::vector<uint8_t> exact(c.program);
    EXPECT_EQ(walk_forward(exact), c.walk);
    const uint8_t *p = exact.data();
    int size = int(exact.size());
    EXPECT_EQ(command_well_formed(p, size, 1), c.first_well_formed);
    // Tries offsets from the start marker to size + 2, including ones in the middle of a command.
    // A result has to move strictly in its own direction and stay inside the program, otherwise a
    // walk could loop forever or leave the buffer.
    for (int pos = 0; pos < size + 3; pos++) {
        int back = previous_command(p, size, pos);
        EXPECT_TRUE(back == no_command || (back >= 1 && back < pos));
        int next = next_command(p, size, pos);
        EXPECT_TRUE(next == no_command || (next > pos && next < size));
        command_argument(p, size, pos, 0);
        command_well_formed(p, size, pos);
    }
}

// The walk and first_well_formed can differ because walking goes by the length bytes, while
// command_well_formed also checks the arguments. In argument_overruns_command the lengths agree at
// 2, but only one byte is left for a three-byte number. no_end_marker loses its second command
// because nothing follows the closing length byte at the last offset.
INSTANTIATE_TEST_SUITE_P(
    Programs, RobotBytecodeDamaged,
    testing::Values(
        damaged_case{"well_formed", {0xFF, 1, 0, 1, 4, 2, 0, 5, 0, 4, 0}, {1, 4}, true},
        damaged_case{"no_end_marker", {0xFF, 1, 0, 1, 4, 2, 0, 5, 0, 4}, {1}, true},
        damaged_case{"cut_inside_command", {0xFF, 1, 0, 1, 4, 2, 0, 5}, {1}, true},
        damaged_case{"length_past_end", {0xFF, 200, 0, 1, 0}, {}, false},
        damaged_case{"trailing_length_differs", {0xFF, 1, 0, 2, 0}, {}, false},
        damaged_case{"second_trailing_differs", {0xFF, 1, 0, 1, 4, 2, 0, 5, 0, 3, 0}, {1}, true},
        damaged_case{"argument_overruns_command", {0xFF, 2, 2, 0, 2, 0}, {1}, false},
        damaged_case{"string_overruns_command", {0xFF, 3, 29, 9, 'x', 3, 0}, {1}, false},
        damaged_case{"string_without_zero", {0xFF, 4, 29, 2, 'x', 'y', 4, 0}, {1}, false},
        damaged_case{"unknown_number_still_walks", {0xFF, 3, 64, 7, 7, 3, 1, 0, 1, 0}, {1, 6}, true},
        damaged_case{"end_marker_only", {0xFF, 0}, {}, false},
        damaged_case{"single_byte", {0xFF}, {}, false}),
    [](const testing::TestParamInfo<damaged_case> &info) { return std::string(info.param.name); });

} // namespace
} // namespace vtl
