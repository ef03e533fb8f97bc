// Text to bytecode to text: every command the assembler produces, and every
// value of every code type, comes back to the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bytecode/assembler.h"
#include "bytecode/bytecode.h"
#include "bytecode/codes.h"
#include "bytecode/command_table.h"
#include "bytecode/disassembler.h"
#include "bytecode/keywords.h"
#include "things/things.h"

namespace vtl {
namespace {

using bytes = std::vector<uint8_t>;

// The helpers that return a value use EXPECT, since ASSERT works only in functions returning void.
// After a failure the caller goes on with whatever bytes were produced, and the message carries
// the assembler's line and the full text.
bytes assemble_text(const std::string &text) {
    bytes program;
    std::string message;
    int line = 0;
    EXPECT_EQ(assemble_program(text.data(), text.size(), program, message, line), 0)
        << "line " << line << ": " << message << "\n" << text;
    return program;
}

// The result 0 means that the whole program was printed; for a damaged one it is the offset of the
// bad command. The extras are optional filler words such as "to" and "for", and the base applies
// to numbers.
std::string disassemble(const bytes &program, bool extras, int base) {
    std::string text;
    EXPECT_EQ(disassemble_program(program.data(), int(program.size()), extras, base, text), 0);
    return text;
}

// Building the bytes directly reaches commands and codes that the assembler would not write from
// any text. The arguments must already be encoded, in the order the command expects.
bytes program_with(int number, const bytes &arguments) {
    bytes program;
    program_begin(program);
    EXPECT_EQ(append_command(program, number, arguments), 0);
    program_end(program);
    return program;
}

bytes number_arg(int value) {
    bytes out;
    encode_number(out, value);
    return out;
}

// The size is taken up to the first zero byte, so a string made here cannot contain one.
bytes string_arg(const char *text) {
    bytes out;
    encode_string(out, text, int(std::string(text).size()));
    return out;
}

bytes join(std::initializer_list<bytes> parts) {
    bytes out;
    for (const bytes &part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Disassembles a program in every setting and checks that the text assembles
// back to the same bytes.
void expect_round_trip(const bytes &program) {
    // The text differs between the four settings, so it is the bytes that are compared. Each
    // setting must print something that assembles to the same program.
    for (bool extras : {true, false})
        for (int base : {10, 16}) {
            std::string text = disassemble(program, extras, base);
            EXPECT_EQ(assemble_text(text), program) << "extras " << extras << " base " << base
                                                     << ":\n" << text;
        }
}

bool assembler_produces(int number) {
    const char *word = command_info(number).word;
    if (std::string(word) == "__unused") return false;
    // Variants whose work a lower-numbered variant of the same word does.
    for (int never : {13, 14, 15, 17, 166, 167})
        if (number == never) return false;
    return true;
}

TEST(RobotRoundTrip, FixtureCoversEveryCommandAndComesBack) {
    std::ifstream file(VTL_SOURCE_DIR "/tests/fixtures/robots/every_command.txt", std::ios::binary);
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    bytes program = assemble_text(text.str());
    ASSERT_GT(program.size(), 2u);

    std::set<int> seen;
    // The walk goes from command to command by their stored lengths, so it collects command
    // numbers only and is not misled by equal bytes inside arguments.
    for (int p = first_command(program.data(), int(program.size())); p != no_command;
         p = next_command(program.data(), int(program.size()), p))
        seen.insert(command_number(program.data(), p));
    // The check works in both directions: a command missing from the fixture fails, and so does
    // one that appears although the assembler is listed as not producing it.
    for (int number = 0; number < 256; number++)
        EXPECT_EQ(seen.count(number) == 1, assembler_produces(number)) << "command " << number;

    expect_round_trip(program);
}

TEST(RobotRoundTrip, EveryCommandNumberHasOneVariantEntry) {
    std::vector<int> listed(256, 0);
    for (int i = 0; i < command_word_entry_count; i++) {
        const command_variants &entry = command_variants_at(i);
        for (int v = 0; v < entry.count; v++) {
            int number = entry.numbers[v];
            listed[number]++;
            // 64 and 65 are exempt from the comparison of words, but they are still counted, and
            // below each must be listed exactly once whatever its own word is.
            if (number != 64 && number != 65) {
                EXPECT_STREQ(command_info(number).word, entry.word) << number;
            }
        }
    }
    for (int number = 0; number < 256; number++) {
        std::string word = command_info(number).word;
        bool expected = word != "__unused" && word != "_blank_line";
        // Unused numbers and the blank line have no word to look up, so they must not be listed. A
        // count of 2 would mean that one number can be reached through two entries.
        EXPECT_EQ(listed[number], expected ? 1 : (number == 64 || number == 65 ? 1 : 0))
            << number;
    }
}

TEST(RobotRoundTrip, EveryKeywordTokenizesAsItself) {
    // No keyword may be mistaken for a colour, parameter or number token.
    for (int i = 0; i < keyword_count; i++) {
        const keyword &k = keyword_at(i);
        parsed_line line;
        std::string message;
        // The leading "x" takes the place of the command word, so the keyword is read as an
        // argument.
        std::string text = std::string("x ") + k.word;
        ASSERT_EQ(parse_line(text.data(), text.size(), line, message), 0) << k.word;
        // Filler words are dropped by the parser. Directions from 16 up also leave no argument
        // when they stand alone.
        if (k.kind == kind_extra || (k.kind == kind_dir && k.value >= 16)) {
            EXPECT_TRUE(line.args.empty()) << k.word;
            continue;
        }
        ASSERT_EQ(line.args.size(), 1u) << k.word;
        // A command word carries its value inside the type itself, while every other kind is a
        // single bit: kind 3, for example, gives 1 << 3 = 8. That is why the separate value is
        // compared only for the other kinds.
        uint32_t type = k.kind == kind_command_word ? type_command_word | uint32_t(k.value)
                                                    : 1u << k.kind;
        EXPECT_EQ(line.args[0].type, type) << k.word;
        if (k.kind != kind_command_word) {
            EXPECT_EQ(line.args[0].value, k.value) << k.word;
        }
    }
}

TEST(RobotRoundTrip, ThingKeywordsAreTheCataloguesWords) {
    int things = 0;
    for (int i = 0; i < keyword_count; i++) {
        const keyword &k = keyword_at(i);
        if (k.kind != kind_thing) continue;
        things++;
        ASSERT_NE(thing_word(k.value), nullptr) << k.word;
        EXPECT_STREQ(thing_word(k.value), k.word);
    }
    // The loop above shows that each keyword matches the catalogue; comparing the counts also
    // catches a thing that has a word there but no keyword.
    int with_word = 0;
    for (int id = 0; id < 128; id++) with_word += thing_word(id) != nullptr;
    EXPECT_EQ(things, with_word);
}

TEST(RobotRoundTrip, EveryValueOfEveryCodeType) {
    // These stay fixed while another argument of the same command runs through its values.
    bytes gem = number_arg(28), p00 = number_arg(0), c0f = number_arg(0x0F), one = number_arg(1);
    for (int color = 0; color <= color_keep_both; color++)
        expect_round_trip(program_with(8, number_arg(color)));
    for (int param : {257, 1000, 65535})
        expect_round_trip(program_with(6, join({c0f, gem, number_arg(param)})));
    for (int param = 0; param <= param_any; param++)
        expect_round_trip(program_with(6, join({c0f, gem, number_arg(param)})));
    for (int direction = 0; direction < 256; direction++)
        expect_round_trip(program_with(5, number_arg(direction)));
    // Things without a word are left out because they have no keyword to come back by.
    for (int thing = 0; thing < 128; thing++) {
        if (thing_word(thing)) {
            expect_round_trip(program_with(6, join({c0f, number_arg(thing), p00})));
        }
    }
    // The condition is in the low byte and its direction in the high byte, so condition 2 with
    // direction 3 is 0x302. Conditions that take no direction are tried with 0 only.
    for (int condition = 0; condition < condition_count; condition++) {
        int directions = condition_takes_direction(condition) ? 256 : 1;
        for (int direction = 0; direction < directions; direction++)
            expect_round_trip(
                program_with(18, join({number_arg(condition | direction << 8), string_arg("x")})));
    }
    for (int item = 0; item < item_count; item++)
        expect_round_trip(program_with(33, join({one, number_arg(item)})));
    for (int comparison = 0; comparison < comparison_count; comparison++)
        expect_round_trip(
            program_with(16, join({string_arg("a"), number_arg(comparison), one, string_arg("x")})));
    for (int c = 0; c < 256; c++) expect_round_trip(program_with(7, number_arg(c)));
    // Zero would end the string, so the bytes start at 1. The range includes the quote, the
    // backslash and the line break, which would damage the text if they were printed as they are.
    for (int byte = 1; byte < 256; byte++) {
        char text[2] = {char(byte), 0};
        expect_round_trip(program_with(29, string_arg(text)));
    }
}

TEST(RobotRoundTrip, EveryNumberInBothBases) {
    // A few programs of 8192 numbers each keep the test quick.
    for (int start = -32768; start <= 32767; start += 8192) {
        bytes program;
        program_begin(program);
        for (int value = start; value < start + 8192; value++)
            ASSERT_EQ(append_command(program, 3, number_arg(value)), 0);
        program_end(program);
        for (int base : {10, 16})
            EXPECT_EQ(assemble_text(disassemble(program, false, base)), program);
    }
}

TEST(RobotRoundTrip, LaterVariantsComeBackAsTheEarlierOne) {
    // 13, 14, 15, 17, 166 and 167 do nothing of their own; their text is the
    // text of the earlier variant, with the same argument bytes.
    struct pair_case {
        int later, earlier;
        bytes arguments;
    };
    const pair_case cases[] = {
        {13, 10, join({string_arg("a"), string_arg("b")})},
        {14, 11, join({string_arg("a"), string_arg("b")})},
        {15, 12, join({string_arg("a"), string_arg("b")})},
        {17, 16, join({string_arg("a"), number_arg(0), string_arg("b"), string_arg("x")})},
        {166, 153, string_arg("c")},
        {167, 139, string_arg("r")},
    };
    for (const pair_case &c : cases) {
        std::string text = disassemble(program_with(c.later, c.arguments), true, 10);
        EXPECT_EQ(assemble_text(text), program_with(c.earlier, c.arguments)) << text;
    }
}

TEST(RobotRoundTrip, DisassemblyTexts) {
    // The empty line is a command of its own and has to survive in the output.
    bytes program = assemble_text("end\n\nset \"n\" to -1\nwait for 300\n");
    EXPECT_EQ(disassemble(program, true, 10), "end\n\nset \"n\" to -1\nwait for 300\n");
    // A negative number is printed in hexadecimal with 32 bits, so -1 becomes $ffffffff, and 300
    // is $12c.
    EXPECT_EQ(disassemble(program, false, 16), "end\n\nset \"n\" $ffffffff\nwait $12c\n");
    EXPECT_EQ(disassemble(assemble_text("become a lavawalker\nif c?? gem p?? at 1 2 then \"x\""), false, 10),
              "become lavawalker\nif c?? Gem p?? 1 2 \"x\"\n");
    // 300 is too large for a character and is printed as a number. The quote character is printed
    // between quotes without an escape.
    EXPECT_EQ(disassemble(program_with(87, number_arg(300)), true, 10), "bulletn is 300\n");
    EXPECT_EQ(disassemble(program_with(87, number_arg('\'')), true, 10), "bulletn is '''\n");
}

TEST(RobotRoundTrip, CodesOutsideTheirTablesPrintAsNumbersTheAssemblerRefuses) {
    const std::pair<bytes, const char *> cases[] = {
        {program_with(8, number_arg(300)), "color 300\n"},
        {program_with(33, join({number_arg(1), number_arg(9)})), "give 1 9\n"},
        {program_with(6, join({number_arg(0x0F), number_arg(200), number_arg(0)})), "become c0f 200 p00\n"},
        {program_with(18, join({number_arg(18), string_arg("x")})), "if 18 then \"x\"\n"},
    };
    // The disassembler still succeeds on these codes, so a program holding one can be read in
    // full; only assembling its text again fails.
    for (const auto &[program, expected] : cases) {
        std::string text = disassemble(program, true, 10);
        EXPECT_EQ(text, expected);
        bytes out;
        std::string message;
        int line;
        EXPECT_NE(assemble_program(text.c_str(), out, message, line), 0) << text;
    }
}

TEST(RobotRoundTrip, DamagedProgramPrintsUpToTheBadCommand) {
    bytes program = assemble_text("end\nwait 5\nend\n");
    program[4 + 5] = 9; // the trailing length of "wait 5"
    std::string text;
    // The result is the offset where "wait 5" starts, and the text keeps the "end" printed before
    // it.
    EXPECT_EQ(disassemble_program(program.data(), int(program.size()), true, 10, text), 4);
    EXPECT_EQ(text, "end\n");
    // Six bytes end two bytes into the command at offset 4, so a command that is cut off is
    // reported at its start, just like one with a wrong length.
    bytes cut(program.begin(), program.begin() + 6);
    text.clear();
    EXPECT_EQ(disassemble_program(cut.data(), int(cut.size()), true, 10, text), 4);
}

} // namespace
} // namespace vtl
