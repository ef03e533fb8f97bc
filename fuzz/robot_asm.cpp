// Fuzz target: any text to the assembler. A program that assembles must be
// well formed throughout, and its disassembly must assemble back to the same
// bytes in every print setting.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bytecode/assembler.h"
#include "bytecode/bytecode.h"
#include "bytecode/disassembler.h"

using namespace vtl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<uint8_t> program;
    std::string message;
    int line = 0;
    if (assemble_program(text.data(), text.size(), program, message, line) != 0) {
        if (!program.empty() || message.empty() || line < 1) std::abort();
        return 0;
    }
    const uint8_t *p = program.data();
    int n = int(program.size());
    if (n < 2 || n > program_size_limit || p[0] != 0xFF || p[n - 1] != 0) std::abort();
    int last = no_command;
    for (int pos = first_command(p, n); pos != no_command; pos = next_command(p, n, pos)) {
        if (!command_well_formed(p, n, pos)) std::abort();
        last = pos;
    }
    int end = last == no_command ? 1 : last + p[last] + 2;
    if (end != n - 1) std::abort();

    for (bool extras : {true, false})
        for (int base : {10, 16}) {
            std::string again;
            if (disassemble_program(p, n, extras, base, again) != 0) std::abort();
            std::vector<uint8_t> second;
            if (assemble_program(again.data(), again.size(), second, message, line) != 0)
                std::abort();
            if (second != program) std::abort();
        }
    return 0;
}
