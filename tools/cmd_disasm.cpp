// "vtl disasm": prints a bytecode file as robot-language text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/config.h"
#include "bytecode/bytecode.h"
#include "bytecode/disassembler.h"
#include "tool_files.h"
#include "vtl_commands.h"

namespace vtl {

namespace {

// Checks a bytecode file's size and first byte, then prints its text. The number base and extras
// flag start from the configuration defaults, and an option replaces one only with a value from
// its allowed pair. The exit status is 2 when the arguments or file are refused, and 1 when the
// listing stops at a damaged command.
bool parse_choice(const char *text, int first, int second, int &out) {
    char *end = nullptr;
    long value = std::strtol(text, &end, 10);
    // Empty text also leaves *end at 0 and yields the value 0, so without the first test an empty
    // --extras value would pass as 0.
    if (*text == 0 || *end != 0 || (value != first && value != second)) return false;
    out = int(value);
    return true;
}

} // namespace

int tool_disasm(int argc, char **argv) {
    config_record config;
    config_defaults(config);
    int base = config.disassemble_base;
    int extras = config.disassemble_extras;
    const char *input = nullptr;
    bool usage = false;
    for (int i = 1; i < argc && !usage; i++) {
        if (std::strcmp(argv[i], "--base") == 0 && i + 1 < argc)
            usage = !parse_choice(argv[++i], 10, 16, base);
        else if (std::strcmp(argv[i], "--extras") == 0 && i + 1 < argc)
            usage = !parse_choice(argv[++i], 0, 1, extras);
        else if (!input && argv[i][0] != '-')
            input = argv[i];
        else
            usage = true;
    }
    if (usage || !input) {
        std::fprintf(stderr, "usage: vtl disasm FILE.bc [--base 10|16] [--extras 0|1]\n");
        return 2;
    }
    std::string data;
    // Read with room to spare, so that a program a little too long is told so.
    if (!read_whole_file(input, data, size_t(1) << 20)) return 2;
    if (data.size() > size_t(program_size_limit)) {
        std::fprintf(stderr, "vtl disasm: %s: %zu bytes is larger than a robot program can be (65535)\n",
                     input, data.size());
        return 2;
    }
    const uint8_t *program = reinterpret_cast<const uint8_t *>(data.data());
    int size = int(data.size());
    if (size < 2 || program[0] != program_start_marker) {
        std::fprintf(stderr, "vtl disasm: %s: not a robot program (it must start with the byte 0xFF)\n", input);
        return 2;
    }
    std::string text;
    // A result of 0 can mean success because offset 0 holds the start marker checked above, never
    // a command.
    int bad = disassemble_program(program, size, extras != 0, base, text);
    // Printed before the result is tested, so the commands ahead of a damaged one still reach
    // stdout.
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (bad != 0) {
        std::fprintf(stderr, "vtl disasm: %s: damaged command at offset %d; nothing from there on is shown\n",
                     input, bad);
        return 1;
    }
    return 0;
}

} // namespace vtl
