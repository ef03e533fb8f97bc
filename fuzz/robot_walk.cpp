// Fuzz target: any bytes as a robot program. Walking it forward and back,
// reading arguments and printing it must stay inside the program, and the
// two walks must agree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bytecode/bytecode.h"
#include "bytecode/command_table.h"
#include "bytecode/disassembler.h"

using namespace vtl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > size_t(program_size_limit)) return 0;
    // An exact-size copy, so that a read past the end is caught.
    std::vector<uint8_t> program(data, data + size);
    const uint8_t *p = program.data();
    int n = int(size);

    std::vector<int> positions;
    for (int pos = first_command(p, n); pos != no_command; pos = next_command(p, n, pos)) {
        if (pos < 1 || pos >= n || !command_framed(p, n, pos)) std::abort();
        if (!positions.empty() && pos <= positions.back()) std::abort();
        if (!positions.empty() && previous_command(p, n, pos) != positions.back()) std::abort();
        positions.push_back(pos);
        if (command_well_formed(p, n, pos)) {
            int wanted = command_encoded_count(command_number(p, pos));
            for (int i = 0; i < wanted; i++) {
                int argument = command_argument(p, n, pos, i);
                if (argument == 0) std::abort();
                if (argument_is_string(p, argument)) {
                    (void)argument_text(p, argument)[argument_text_length(p, argument)];
                } else {
                    (void)argument_raw(p, argument);
                }
            }
            std::string line;
            if (disassemble_command(p, n, pos, true, 16, line) != 0) std::abort();
        }
    }
    if (!positions.empty() && previous_command(p, n, positions.front()) != no_command) std::abort();

    // Positions that are not command starts, as a damaged saved game may hold.
    for (int pos = 0; pos < n; pos += 1 + pos / 64) {
        next_command(p, n, pos);
        previous_command(p, n, pos);
        command_argument(p, n, pos, 1);
        command_well_formed(p, n, pos);
    }
    std::string text;
    disassemble_program(p, n, false, 10, text);
    return 0;
}
