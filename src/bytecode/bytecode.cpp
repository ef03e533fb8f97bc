// Bounds-checked walking of robot programs and the writers of commands.
#include "bytecode/bytecode.h"

#include "bytecode/command_table.h"

namespace vtl {

bool command_framed(const uint8_t *program, int size, int position) {
    if (!program || position < 1 || position >= size) return false;
    int length = program[position];
    if (length == 0) return false;
    // The trailing length byte and one more byte (the next command or the
    // end marker) must be inside the program.
    int next = position + length + 2;
    if (next >= size) return false;
    return program[position + length + 1] == length;
}

bool command_well_formed(const uint8_t *program, int size, int position) {
    if (!command_framed(program, size, position)) return false;
    int end = position + 1 + program[position]; // one past the last argument byte
    int wanted = command_encoded_count(command_number(program, position));
    int argument = first_argument(position);
    for (int i = 0; i < wanted; i++) {
        if (argument >= end) return false;
        int next = next_argument(program, argument);
        if (next > end) return false;
        if (argument_is_string(program, argument) && program[next - 1] != 0) return false;
        argument = next;
    }
    return true;
}

int first_command(const uint8_t *program, int size) {
    if (program_is_empty(size)) return no_command;
    return command_framed(program, size, 1) ? 1 : no_command;
}

int next_command(const uint8_t *program, int size, int position) {
    if (!command_framed(program, size, position)) return no_command;
    int next = position + program[position] + 2;
    return command_framed(program, size, next) ? next : no_command;
}

int previous_command(const uint8_t *program, int size, int position) {
    // The first command sits right after the start marker. Looking for the
    // marker's 0xFF instead would stop at any command of length 255.
    if (!program || position <= 1 || position >= size) return no_command;
    int length = program[position - 1];
    if (length == 0) return no_command;
    int previous = position - length - 2;
    if (previous < 1 || program[previous] != length) return no_command;
    return command_framed(program, size, previous) ? previous : no_command;
}

int command_argument(const uint8_t *program, int size, int position, int index) {
    if (!command_framed(program, size, position) || index < 0) return 0;
    int end = position + 1 + program[position];
    int argument = first_argument(position);
    for (int i = 0;; i++) {
        if (argument >= end) return 0;
        int next = next_argument(program, argument);
        if (next > end) return 0;
        if (i == index) return argument;
        argument = next;
    }
}

void program_begin(std::vector<uint8_t> &program) {
    program.clear();
    program.push_back(program_start_marker);
}

void program_end(std::vector<uint8_t> &program) { program.push_back(program_end_marker); }

void encode_number(std::vector<uint8_t> &arguments, int value) {
    arguments.push_back(0);
    arguments.push_back(uint8_t(value & 0xFF));
    arguments.push_back(uint8_t((value >> 8) & 0xFF));
}

int encode_string(std::vector<uint8_t> &arguments, const char *text, int length) {
    if (length < 0 || length > max_string_text) return -1;
    arguments.push_back(uint8_t(length + 1));
    arguments.insert(arguments.end(), text, text + length);
    arguments.push_back(0);
    return 0;
}

int append_command(std::vector<uint8_t> &program, int number,
                   const std::vector<uint8_t> &arguments) {
    int length = 1 + int(arguments.size());
    if (length > max_command_length) return -1;
    // Room for the whole command and the end marker that still follows.
    if (int(program.size()) + length + 2 + 1 > program_size_limit) return -1;
    program.push_back(uint8_t(length));
    program.push_back(uint8_t(number));
    program.insert(program.end(), arguments.begin(), arguments.end());
    program.push_back(uint8_t(length));
    return 0;
}

} // namespace vtl
