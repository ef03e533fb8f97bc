// "vtl asm": assembles a robot-language text file into a bytecode file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bytecode/assembler.h"
#include "tool_files.h"
#include "vtl_commands.h"

namespace vtl {

// Assembles the whole text in memory before it touches the output, so a text with an error leaves
// an existing bytecode file as it was. The exit status is 2 for bad arguments, unreadable input or
// a text error, and 1 when writing fails.
int tool_asm(int argc, char **argv) {
    const char *input = nullptr;
    std::string output;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else if (!input && argv[i][0] != '-') {
            input = argv[i];
        } else {
            // Dropping the input sends a second file name, an unknown option or a trailing -o to
            // the usage message.
            input = nullptr;
            break;
        }
    }
    if (!input) {
        std::fprintf(stderr, "usage: vtl asm FILE.txt [-o FILE.bc]\n");
        return 2;
    }
    if (output.empty()) {
        output = input;
        size_t dot = output.find_last_of('.');
        size_t slash = output.find_last_of('/');
        // Only a dot after the last slash is cut: a.b/walk gives a.b/walk.bc, not a.bc.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            output.erase(dot);
        output += ".bc";
    }
    std::string text;
    if (!read_whole_file(input, text, max_robot_text_bytes)) return 2;
    std::vector<uint8_t> program;
    std::string message;
    int line = 0;
    if (assemble_program(text.data(), text.size(), program, message, line) != 0) {
        std::fprintf(stderr, "vtl asm: %s:%d: %s\n", input, line, message.c_str());
        return 2;
    }
    return write_whole_file(output.c_str(), program.data(), program.size()) ? 0 : 1;
}

} // namespace vtl
