// The robot-language disassembler: bytecode back to text, one line per command.
#pragma once

#include <cstdint>
#include <string>

namespace vtl {

// Appends the text of the command at position (without a line end). extras
// prints the filler words; base 16 prints numbers as "$%x", any other base in
// decimal. -1, with nothing appended, when the command is not well formed.
int disassemble_command(const uint8_t *program, int size, int position, bool extras, int base,
                        std::string &out);

// Appends every command, each followed by a line feed. 0, or the position of
// the first command that is not well formed (nothing from it on is printed).
int disassemble_program(const uint8_t *program, int size, bool extras, int base,
                        std::string &out);

// Writes the program as text to a file created through the case-insensitive
// path lookup; nothing happens when the file cannot be created. 0, or -1
// when it could not be written.
int disassemble_to_file(const char *path, const uint8_t *program, int size, bool extras,
                        int base);

} // namespace vtl
