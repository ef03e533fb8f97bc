// The assembler: tokens, the choice among a command word's variants, the
// encoding, and the messages for lines that do not assemble.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytecode/assembler.h"
#include "bytecode/bytecode.h"
#include "bytecode/command_table.h"

namespace vtl {
namespace {

using bytes = std::vector<uint8_t>;

// The command bytes of one assembled line, without the start and end markers.
bytes assemble_one(const std::string &line) {
    bytes program;
    std::string message;
    int number_line = 0;
    EXPECT_EQ(assemble_program(line.c_str(), program, message, number_line), 0)
        << line << ": " << message;
    // A failed EXPECT does not stop the helper, so a line that did not assemble still gets here.
    // Without both markers in the program, the iterators below would run past its ends.
    if (program.size() < 2) return {};
    // Drops the leading 0xFF and the closing 0x00: the program FF 01 00 01 00 for "end" comes back
    // as 01 00 01.
    return bytes(program.begin() + 1, program.end() - 1);
}

// The command number a line assembles to, which shows the variant that was chosen. It is the
// second byte, after the length: "wait 5" gives 04 02 00 05 00 04, so 2. A line that did not
// assemble gives -1, which matches no expected number.
int number_of(const std::string &line) {
    bytes command = assemble_one(line);
    return command.size() >= 2 ? command[1] : -1;
}

// The message an author would get for a line that must not assemble. It also checks that the
// failure leaves no bytes behind. The checks are EXPECT because ASSERT cannot be used in a
// function that returns a value.
std::string failure_of(const std::string &line) {
    bytes program;
    std::string message;
    int number_line = 0;
    EXPECT_NE(assemble_program(line.c_str(), program, message, number_line), 0) << line;
    EXPECT_TRUE(program.empty());
    return message;
}

// The checker's own message for a line, before the assembler words it for
// an author.
std::string checker_message(const std::string &line) {
    // A line can fail at two stages. If parsing fails, its message is returned at once, since
    // there is then no parsed line worth checking; otherwise the check must fail with a negative
    // result.
    parsed_line parsed;
    std::string message;
    if (parse_line(line.data(), line.size(), parsed, message) != 0) return message;
    EXPECT_LT(check_command(parsed, message), 0) << line;
    return message;
}

// One source line and the bytes it must give, without the program's start and end markers.
struct encoding_case {
    const char *line;
    bytes command;
};

// A command is a length byte, the command number, the arguments and the length again; the length
// counts what lies between its two copies. A number is 0x00 and two bytes, low byte first. A
// string is its size with the closing zero, its characters and the zero. So "goto x" is 04, 1D, 02
// 'x' 00, 04.
TEST(RobotAssembler, LinesEncodeToTheirCommandBytes) {
    const encoding_case cases[] = {
        {"wait 5", {0x04, 0x02, 0x00, 0x05, 0x00, 0x04}},
        {"wait for 5", {0x04, 0x02, 0x00, 0x05, 0x00, 0x04}},
        {"WAIT FOR 5", {0x04, 0x02, 0x00, 0x05, 0x00, 0x04}},
        {"end", {0x01, 0x00, 0x01}},
        {"\n", {0x01, 47, 0x01}},
        {"   ", {0x01, 47, 0x01}},
        {"   end", {0x01, 0x00, 0x01}},
        {"end mod", {0x01, 41, 0x01}},
        {"goto \"x\"", {0x04, 0x1D, 0x02, 'x', 0x00, 0x04}},
        {"goto x", {0x04, 0x1D, 0x02, 'x', 0x00, 0x04}},
        // The condition takes the direction (FLOW with OPP) in its high byte.
        {"if walking opp flow then \"x\"", {0x07, 18, 0x00, 0x00, 0x4D, 0x02, 'x', 0x00, 0x07}},
        {"set \"a\" to \"b\"", {0x07, 10, 0x02, 'a', 0x00, 0x02, 'b', 0x00, 0x07}},
        {": start", {0x08, 106, 0x06, 's', 't', 'a', 'r', 't', 0x00, 0x08}},
        {": \"start\"", {0x08, 106, 0x06, 's', 't', 'a', 'r', 't', 0x00, 0x08}},
        {":start", {0x08, 106, 0x06, 's', 't', 'a', 'r', 't', 0x00, 0x08}},
        {"*   two  words ", {0x0E, 102, 0x0C, 't', 'w', 'o', ' ', ' ', 'w', 'o', 'r', 'd', 's', ' ', 0x00, 0x0E}},
        {"* say \"hi\"", {0x0B, 102, 0x09, 's', 'a', 'y', ' ', '"', 'h', 'i', '"', 0x00, 0x0B}},
        {"[", {0x03, 103, 0x01, 0x00, 0x03}},
        {"set \"n\" to -1", {0x07, 10, 0x02, 'n', 0x00, 0x00, 0xFF, 0xFF, 0x07}},
        {"set \"n\" to $ffffffff", {0x07, 10, 0x02, 'n', 0x00, 0x00, 0xFF, 0xFF, 0x07}},
        {"set \"n\" to $1F", {0x07, 10, 0x02, 'n', 0x00, 0x00, 0x1F, 0x00, 0x07}},
        {"set \"n\" to 70000", {0x07, 10, 0x02, 'n', 0x00, 0x00, 0x70, 0x11, 0x07}},
        {"set \"n\" to 'A'", {0x07, 10, 0x02, 'n', 0x00, 0x00, 'A', 0x00, 0x07}},
        {"set \"n\" to '\\n'", {0x07, 10, 0x02, 'n', 0x00, 0x00, '\n', 0x00, 0x07}},
        {"set \"n\" to '''", {0x07, 10, 0x02, 'n', 0x00, 0x00, '\'', 0x00, 0x07}},
        {"set \"n\" to ' '", {0x07, 10, 0x02, 'n', 0x00, 0x00, ' ', 0x00, 0x07}},
        {"goto \"a\\tb\\\\c\\\"d\\0e\\q\"",
         {0x0E, 29, 0x0C, 'a', '\t', 'b', '\\', 'c', '"', 'd', 0, 'e', '\\', 'q', 0x00, 0x0E}},
        {"goto \"runs to the end", {0x12, 29, 0x10, 'r', 'u', 'n', 's', ' ', 't', 'o', ' ', 't', 'h', 'e', ' ', 'e', 'n', 'd', 0x00, 0x12}},
        {"color c1f", {0x04, 8, 0x00, 0x1F, 0x00, 0x04}},
        {"color C1F", {0x04, 8, 0x00, 0x1F, 0x00, 0x04}},
        {"color c?5", {0x04, 8, 0x00, 0x05, 0x01, 0x04}},
        {"color c5?", {0x04, 8, 0x00, 0x15, 0x01, 0x04}},
        {"color c??", {0x04, 8, 0x00, 0x20, 0x01, 0x04}},
        // A word that only starts like a colour is a word (a counter name).
        {"color cafe", {0x07, 8, 0x05, 'c', 'a', 'f', 'e', 0x00, 0x07}},
        {"become c0f gem p??", {0x0A, 6, 0x00, 0x0F, 0x00, 0x00, 28, 0x00, 0x00, 0x00, 0x01, 0x0A}},
        {"become c0f gem 7", {0x0A, 6, 0x00, 0x0F, 0x00, 0x00, 28, 0x00, 0x00, 0x07, 0x00, 0x0A}},
        {"go opp cw north 1", {0x07, 4, 0x00, 0x61, 0x00, 0x00, 0x01, 0x00, 0x07}},
        // A filler word drops the modifiers collected before it.
        {"go opp to north 1", {0x07, 4, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x07}},
        {"go up 1", {0x07, 4, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x07}},
        {"go under 1", {0x07, 4, 0x00, 0x0B, 0x00, 0x00, 0x01, 0x00, 0x07}},
        {"if \"a\" => 3 \"x\"", {0x0D, 16, 0x02, 'a', 0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x00, 0x02, 'x', 0x00, 0x0D}},
        {"take 2 ammos else \"poor\"", {0x0D, 35, 0x00, 0x02, 0x00, 0x00, 0x01, 0x00, 0x05, 'p', 'o', 'o', 'r', 0x00, 0x0D}},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the printed line tells which row
    // failed.
    for (const encoding_case &c : cases) EXPECT_EQ(assemble_one(c.line), c.command) << c.line;
}

TEST(RobotAssembler, CommandWordsFitOnlyThemselves) {
    // Read as "every bit of the token is accepted", 'player' would pass for
    // 'self' and a number for 'play'.
    EXPECT_EQ(number_of("rel to self"), 140);
    EXPECT_EQ(number_of("rel to player"), 141);
    EXPECT_EQ(number_of("rel counters"), 142);
    EXPECT_EQ(number_of("rel player last"), 196);
    EXPECT_EQ(number_of("end"), 0);
    EXPECT_EQ(number_of("end sam"), 42);
    EXPECT_EQ(number_of("end play"), 44);
    // With a number after "end" the complaint is about the count, not about the words 'mod', 'sam'
    // and 'play' that other variants of "end" want.
    EXPECT_EQ(failure_of("end 5"), "expected no arguments, got 1");
    // The filler "to" is not counted as an argument, so the 7 is a1. The checker names the types;
    // the next check shows the same fault worded for an author, with the text found.
    EXPECT_EQ(checker_message("rel to 7"), "a1: expected 'self', got imm");
    EXPECT_EQ(failure_of("rel to 7"), "a1: '7' is not 'self'");
    EXPECT_EQ(number_of("lockplayer attack"), 60);
    EXPECT_EQ(number_of("if player at 3 4 \"x\""), 66);
    // The same leading word 'player' leads to two commands, and what follows decides: a position
    // gives 63, a direction 67.
    EXPECT_EQ(number_of("put player at 3 4"), 63);
    EXPECT_EQ(number_of("put player north"), 67);
}

TEST(RobotAssembler, VariantsAreTriedInOrder) {
    // One variant takes either a number or a string as the value, so this line and the next share
    // number 10.
    EXPECT_EQ(number_of("set \"a\" to 5"), 10);
    EXPECT_EQ(number_of("set \"a\" to \"b\""), 10);
    EXPECT_EQ(number_of("set edge color to c0f"), 120);
    EXPECT_EQ(number_of("set \"a\" to random 1 to 6"), 97);
    EXPECT_EQ(number_of("if \"a\" = \"b\" \"x\""), 16);
    EXPECT_EQ(number_of("if string is \"b\" \"x\""), 112);
    EXPECT_EQ(number_of("if c0f gem p00 north \"x\""), 22);
    EXPECT_EQ(number_of("if c0f gem p00 at 3 4 \"x\""), 24);
    EXPECT_EQ(number_of("if 3 4 \"x\""), 25);
    EXPECT_EQ(number_of("if alignedrobot with \"r\" \"x\""), 227);
    // The longer form must not be taken for the plain one: the words after the direction make this
    // 100, where the same line without them is 32.
    EXPECT_EQ(number_of("put c0f gem p00 to north of player"), 100);
    EXPECT_EQ(number_of("put c0f gem p00 to north"), 32);
    EXPECT_EQ(number_of("put c0f gem p00 at 3 4"), 79);
    EXPECT_EQ(number_of("put c0f 'A' overlay to 3 4"), 242);
    EXPECT_EQ(number_of("message row 5"), 139);
    // Here the argument's type alone picks the command: a string gives 158, a number 40.
    EXPECT_EQ(number_of("volume \"v\""), 158);
    EXPECT_EQ(number_of("volume 5"), 40);
    EXPECT_EQ(number_of("die as an item"), 80);
    EXPECT_EQ(number_of("| \"zapped\""), 108);
    EXPECT_EQ(number_of("? \"a\" \"b\" \"c\""), 105);
}

// A bad line and the exact message expected for it, used both for the checker's own wording and
// for the author's.
struct message_case {
    const char *line;
    const char *message;
};

TEST(RobotAssembler, BadLinesGiveTheCheckersMessages) {
    // The number after "a" is the argument's position, from 1. A blank line does encode, as
    // command 47, but typing "_blank_line" must not reach any command.
    const message_case cases[] = {
        {"gotoo \"x\"", "command 'gotoo' does not exist"},
        {"__unused", "command '__unused' does not exist"},
        {"_blank_line", "command '_blank_line' does not exist"},
        {"goto north", "a1: expected str, got dir"},
        {"goto", "expected 1 argument, got 0"},
        {"walk 5", "a1: expected dir, got imm"},
        {"walk", "expected 1 argument, got 0"},
        {"gotoxy 1", "expected 2 arguments, got 1"},
        {"die 1 2", "expected no arguments, got 2"},
        {"become c0f north p00", "a2: expected thing, got dir"},
        {"color p05", "a1: expected color/str, got param"},
        {"give 5 gem", "a2: expected item, got thing"},
        {"if \"a\" 5 5 \"x\"", "a2: expected equ, got imm"},
        // No three-argument variant takes a condition first; the last type
        // mismatch of the variants tried is the one reported.
        {"if aligned north \"x\"", "a1: expected imm/str, got cond"},
        {"char 'A", "Unterminated char constant."},
        {"char '", "Unterminated char constant."},
        {"char 'AB'", "Unterminated char constant."},
    };
    for (const message_case &c : cases) EXPECT_EQ(checker_message(c.line), c.message) << c.line;
}

TEST(RobotAssembler, AuthorsAreToldTheWordFoundAndTheNearestThatFits) {
    // A suggestion is made only for a bare word that is close enough: 'heath' is two letters short
    // of 'healths' and still gets one. The quoted "east" gets none although the direction exists,
    // because a string was written where a direction belongs.
    const message_case cases[] = {
        {"give 5 ammo", "a2: 'ammo' is not an item; did you mean 'ammos'?"},
        {"go eest 6", "a1: 'eest' is not a direction; did you mean 'east'?"},
        {"walk 5", "a1: '5' is not a direction"},
        {"walk nrth", "a1: 'nrth' is not a direction; did you mean 'north'?"},
        {"walk \"east\"", "a1: \"east\" is not a direction"},
        {"walk xyzzy", "a1: 'xyzzy' is not a direction"}, // nothing near enough
        {"put c0f gme p00 to north", "a2: 'gme' is not a thing; did you mean 'gem'?"}, // a swap is one slip
        {"color p05", "a1: 'p05' is not a colour (cXY) or a string"},
        {"if \"a\" 5 5 \"x\"", "a2: '5' is not a comparison"},
        {"take 3 heath", "a2: 'heath' is not an item; did you mean 'healths'?"},
        // An unknown word where variants want required words: all of them,
        // though the checker spoke of the count or of one variant's word.
        {"lockplayer atack", "a1: 'atack' is not 'ns', 'ew' or 'attack'; did you mean 'attack'?"},
        {"end mdo", "a1: 'mdo' is not 'mod', 'sam' or 'play'; did you mean 'mod'?"},
        {"end 5", "expected no arguments, got 1"},
        {"gotoo \"x\"", "command 'gotoo' does not exist; did you mean 'goto'?"},
        {"frobnicate", "command 'frobnicate' does not exist"},
        // Counts and the parser's own faults stay as they are.
        {"gotoxy 1", "expected 2 arguments, got 1"},
        {"char 'A", "Unterminated char constant."},
    };
    for (const message_case &c : cases) EXPECT_EQ(failure_of(c.line), c.message) << c.line;
}

TEST(RobotAssembler, ArgumentAndLengthLimits) {
    // The quoted name and thirty numbers make 31 arguments, which still parse and fail only on the
    // count. One more makes 32, and the parser itself gives up.
    std::string many = "set \"a\"";
    for (int i = 0; i < 30; i++) many += " 1";
    EXPECT_EQ(failure_of(many), "expected 2 arguments, got 31");
    EXPECT_EQ(failure_of(many + " 1"), "Too many arguments to parse.");

    // A label of 252 characters makes L = 255, the most a command can hold.
    EXPECT_EQ(assemble_one("goto \"" + std::string(252, 'g') + "\"").size(), 257u);
    // The size byte, 253 characters and the closing zero take 255 bytes, one too many. The text
    // alone is within its own limit of 254, so the message is about the command.
    EXPECT_EQ(failure_of("goto \"" + std::string(253, 'g') + "\""),
              "Command too long: its arguments take more than 254 bytes.");
    // Here the text itself is over 254 characters, and that is reported instead of the command's
    // length. The next line shows that an unquoted word has the same limit.
    EXPECT_EQ(failure_of("* " + std::string(255, 'm')), "Text longer than 254 characters.");
    EXPECT_EQ(failure_of("goto " + std::string(300, 'w')), "Text longer than 254 characters.");
}

TEST(RobotAssembler, WholeProgramReportsTheFailingLine) {
    // Starts with bytes in it, so that the emptiness check below proves a failure clears what the
    // caller passed in.
    bytes program{1, 2, 3};
    std::string message;
    int line = 0;
    EXPECT_NE(assemble_program("end\r\nwait 1\r\n\r\nwalk 5\r\nend\r\n", program, message, line), 0);
    // Lines count from 1 and blank ones count too: "walk 5" follows "end", "wait 1" and an empty
    // line. A \r\n pair is one line end.
    EXPECT_EQ(line, 4);
    EXPECT_EQ(message, "a1: '5' is not a direction");
    EXPECT_TRUE(program.empty());

    // Both kinds of line end are mixed here, and the last line has none but must still be
    // assembled.
    ASSERT_EQ(assemble_program("end\r\n\nwait 1", program, message, line), 0) << message;
    // The start marker, then 1 0 1 for "end", 1 47 1 for the blank line, 4 2 0 1 0 4 for "wait 1",
    // and the end marker.
    EXPECT_EQ(program, (bytes{0xFF, 1, 0, 1, 1, 47, 1, 4, 2, 0, 1, 0, 4, 0}));
    // An empty text has no lines, not one blank line, so only the markers remain. The earlier
    // program's bytes must be gone, as the result is replaced and not added to.
    ASSERT_EQ(assemble_program("", program, message, line), 0);
    EXPECT_EQ(program, (bytes{0xFF, 0x00}));
}

TEST(RobotAssembler, ProgramsStopShortOfSixtyFourKilobytes) {
    // 256 lines of 255 bytes and one of 253 make 65533 bytes of commands: with
    // the two markers exactly 65535. One more "end" does not fit.
    std::string text;
    // 250 characters plus size byte, closing zero, command number and two length bytes make 255.
    // 256 such lines take 65280 bytes, and the 253 of the line after them bring the sum to 65533.
    for (int i = 0; i < 256; i++) text += "* " + std::string(250, 'x') + "\n";
    text += "* " + std::string(248, 'y') + "\n";
    bytes program;
    std::string message;
    int line = 0;
    ASSERT_EQ(assemble_program(text.c_str(), program, message, line), 0) << message;
    // An exact fit also shows that the newline ending the text adds no blank line, which would
    // have cost three more bytes.
    EXPECT_EQ(program.size(), 65535u);
    text += "end\n";
    EXPECT_NE(assemble_program(text.c_str(), program, message, line), 0);
    // The line reported is the one that no longer fits: 256 long lines, the shorter one, then this
    // "end".
    EXPECT_EQ(line, 258);
    EXPECT_EQ(message, "Program larger than 65535 bytes.");
}

// Types are bits that can be combined, so one text can name several, joined by slashes. A required
// command word is printed in quotes, which keeps it apart from the type names in messages such as
// "expected 'self', got imm".
TEST(RobotAssembler, TypeTextsPrintInBitOrder) {
    EXPECT_EQ(type_text(type_imm | type_str), "imm/str");
    EXPECT_EQ(type_text(type_imm | type_char | type_str), "imm/char/str");
    EXPECT_EQ(type_text(type_undef), "undef");
    EXPECT_EQ(type_text(type_extra), "extra");
    EXPECT_EQ(type_text(command_word_type(w_mod)), "'mod'");
}

} // namespace
} // namespace vtl
