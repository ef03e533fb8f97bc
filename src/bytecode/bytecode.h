// Robot program bytecode: the layout of a program, walking it forward and
// back, and reading the arguments of a command.
//
// A program is 0xFF, then commands framed as [L][number][arguments][L], then
// 0x00. Programs come from world files, saved games and bytecode files as
// well as from the assembler, so every walk here is bounds-checked: a
// position these functions return always holds a command whose frame lies
// inside the program, and anything that does not add up reads as "no command".
// A robot running such a program stops at the bad command.
#pragma once

#include <cstdint>
#include <vector>

namespace vtl {

constexpr uint8_t program_start_marker = 0xFF;
constexpr uint8_t program_end_marker = 0x00;
constexpr int program_size_limit = 65535;
constexpr int max_command_length = 255; // L: the number byte plus the argument bytes
constexpr int max_string_text = 254;    // text bytes of one string argument
constexpr int no_command = 0;           // position 0: a stopped robot

// Fewer than 3 bytes is an empty program: it is never run and has no labels.
inline bool program_is_empty(int size) { return size < 3; }

// True when a command's frame starts at position and lies inside the program,
// with both copies of its length equal and at least one byte after it.
bool command_framed(const uint8_t *program, int size, int position);

// True when the command is framed and every argument its table row lists
// lies inside the command, strings ending with their zero byte. Only such a
// command may be executed or printed.
bool command_well_formed(const uint8_t *program, int size, int position);

// The first command's position, or no_command for a program without one.
int first_command(const uint8_t *program, int size);
// The command after position, or no_command at the end of the program or
// when the next frame does not fit.
int next_command(const uint8_t *program, int size, int position);
// The command before position, or no_command at the first command or when
// the frame before does not fit.
int previous_command(const uint8_t *program, int size, int position);

inline int command_number(const uint8_t *program, int position) { return program[position + 1]; }
inline int command_length(const uint8_t *program, int position) { return program[position]; }

// Arguments. An argument is either 0x00 and a 16-bit value (low byte first)
// or n, n - 1 text bytes and 0x00.
inline int first_argument(int position) { return position + 2; }
inline bool argument_is_string(const uint8_t *program, int argument) {
    return program[argument] != 0;
}
inline int argument_size(const uint8_t *program, int argument) {
    return program[argument] == 0 ? 3 : program[argument] + 1;
}
inline int next_argument(const uint8_t *program, int argument) {
    return argument + argument_size(program, argument);
}
inline uint16_t argument_raw(const uint8_t *program, int argument) {
    return uint16_t(program[argument + 1] | (program[argument + 2] << 8));
}
inline const char *argument_text(const uint8_t *program, int argument) {
    return reinterpret_cast<const char *>(program + argument + 1);
}
inline int argument_text_length(const uint8_t *program, int argument) {
    return program[argument] - 1;
}

// The offset of the index-th encoded argument (from 0) of the command at
// position, or 0 when the command is not framed or that argument does not lie
// inside it.
int command_argument(const uint8_t *program, int size, int position, int index);

// Writing programs. An encoded argument list is appended as a command; -1
// when the command would not fit its length byte or would take the program
// to program_size_limit bytes or more with its end marker.
void program_begin(std::vector<uint8_t> &program);
void program_end(std::vector<uint8_t> &program);
void encode_number(std::vector<uint8_t> &arguments, int value);
// -1 when the text is longer than max_string_text.
int encode_string(std::vector<uint8_t> &arguments, const char *text, int length);
int append_command(std::vector<uint8_t> &program, int number,
                   const std::vector<uint8_t> &arguments);

} // namespace vtl
