// The robot-language assembler: text, one command per line, to bytecode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vtl {

// One argument token of a parsed line. type is a type bit (type_imm,
// type_str, ...), type_undef for a word the keyword table lacks, or a
// command word type. value holds numbers and codes; text holds strings,
// undefined words and the spelling of command words.
struct parsed_arg {
    uint32_t type;
    int value;
    std::string text;
};

struct parsed_line {
    std::string word;
    std::vector<parsed_arg> args;
    std::vector<std::string> written; // each argument as the line spells it, when known
};

constexpr int max_parsed_args = 32;

// A text file larger than this could never assemble into a program that
// fits in 64 KiB; refusing it early keeps a hostile file from filling memory.
constexpr size_t max_robot_text_bytes = size_t(16) << 20;

// The printed form of a type entry: "imm/str", "dir", "'mod'".
std::string type_text(uint32_t type);

// Splits one line (without its line end) into the command word and its
// arguments. An empty or blank line gives an empty word. 0, or -1 with the
// message set.
int parse_line(const char *line, size_t length, parsed_line &out, std::string &message);

// The command number whose argument list fits the parsed line, or -1 with
// the message set.
int check_command(const parsed_line &line, std::string &message);

// What the message of a failed check is about: the command word, or the
// argument (from 0) that did not fit and the type wanted there; argument
// -1 when the count of arguments was wrong.
struct command_mismatch {
    bool unknown_command = false;
    int argument = -1;
    uint32_t accepted = 0;
    // The first argument at which a variant wanted a required word, and the
    // words wanted there: the checker's message may be about a count instead.
    int word_argument = -1;
    std::vector<uint32_t> words;
};
int check_command(const parsed_line &line, std::string &message, command_mismatch *mismatch);

// Rewrites the message of a failed check for an author: the word found,
// what was wanted, and the nearest word that would have fitted ("a2: 'ammo'
// is not an item; did you mean 'ammos'?").
void explain_mismatch(const parsed_line &line, const command_mismatch &mismatch, std::string &message);

// Appends the command for one line to the program. 0, or -1 with the message set.
int assemble_line(const char *line, size_t length, std::vector<uint8_t> &program,
                  std::string &message);

// Assembles a whole text into a program (start marker, commands, end
// marker). Lines end with a line feed, optionally after a carriage return.
// 0 on success; otherwise -1 with the message and the line number (from 1)
// set and the output empty.
int assemble_program(const char *text, size_t length, std::vector<uint8_t> &out,
                     std::string &message, int &line);
int assemble_program(const char *text, std::vector<uint8_t> &out, std::string &message,
                     int &line);

// Assembles a text file found through the case-insensitive path lookup.
// False, with out empty, when the file cannot be read or does not assemble.
bool assemble_text_file(const char *path, std::vector<uint8_t> &out);

} // namespace vtl
