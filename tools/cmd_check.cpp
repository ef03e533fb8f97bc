// "vtl check FILE": lists what robot programs will quietly fail to do when
// they run, and the world's links to boards it does not have. FILE is a world file, a world source (a file or a directory), a
// robot program's text or a robot program's bytecode.
#include <cstdio>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bytecode/assembler.h"
#include "bytecode/bytecode.h"
#include "tool_files.h"
#include "vtl_commands.h"
#include "world/lint.h"
#include "world/world.h"
#include "world/world_file.h"
#include "world/world_text.h"
#include "world_tool_common.h"

namespace vtl {

namespace {

constexpr const char *check_usage = "usage: vtl check WORLD|PROGRAM\n";

bool is_world_file(const std::string &data) {
    // A world file starts with its name field, a zero byte and the magic.
    if (data.size() < world_name_size + 1 + 3) return false;
    const auto *header = reinterpret_cast<const uint8_t *>(data.data());
    return header[world_name_size] == 0 && world_magic_version(header + world_name_size + 1) != 0;
}

int print_findings(const std::vector<lint_finding> &findings, const char *program_path) {
    for (const lint_finding &f : findings) {
        if (program_path)
            std::printf("%s:%d: %s\n", program_path, f.line, f.message.c_str());
        else
            std::printf("%s\n", lint_finding_text(f).c_str());
    }
    std::fflush(stdout);
    return findings.empty() ? 0 : 1;
}

int check_world(const world &w) {
    std::vector<lint_finding> findings;
    lint_world(w, findings);
    return print_findings(findings, nullptr);
}

int check_program(const char *path, std::vector<uint8_t> program) {
    robot r{};
    r.in_use = 1;
    r.program_size = static_cast<int32_t>(program.size());
    r.program = std::move(program);
    std::vector<lint_finding> findings;
    lint_program(r, findings);
    return print_findings(findings, path);
}

int check_world_file(const char *path) {
    world w;
    world_init(w);
    load_options options;
    options.name_file = true;
    int result = world_load(&w, path, 0, nullptr, options) == 0 ? check_world(w) : 2;
    world_shutdown(w);
    return result;
}

// A text with a "world" or a numbered "board" statement is meant as a world
// source; robot programs have neither.
bool looks_like_world_source(const std::string &text) {
    static const std::regex statement(R"((^|\n)[ \t]*(world[ \t]+"|board[ \t]+[0-9]))",
                                      std::regex::icase);
    return std::regex_search(text, statement);
}

int check_source(const char *path) {
    text_options text;
    text.resource_dir = tool_resource_dir();
    world_source parsed;
    std::string message;
    if (parse_world_source(path, parsed, text, message) != 0) {
        std::fprintf(stderr, "vtl check: %s\n", message.c_str());
        return 2;
    }
    return check_world(parsed.w);
}

} // namespace

int tool_check(int argc, char **argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(check_usage, stderr);
        return 2;
    }
    const char *path = argv[1];
    struct stat st;
    if (::stat(path, &st) == 0 && S_ISDIR(st.st_mode)) return check_source(path); // holds world.txt
    std::string data;
    // Read once within the largest limit of the kinds it may be; each kind's
    // own reader then holds it to its own.
    if (!read_whole_file(path, data, max_world_file_bytes)) return 2;
    if (is_world_file(data)) return check_world_file(path);
    if (!data.empty() && static_cast<uint8_t>(data[0]) == program_start_marker) {
        if (data.size() > size_t(program_size_limit)) {
            std::fprintf(stderr, "vtl check: %s: %zu bytes is larger than a robot program can be (65535)\n",
                         path, data.size());
            return 2;
        }
        return check_program(path, std::vector<uint8_t>(data.begin(), data.end()));
    }
    if (looks_like_world_source(data)) return check_source(path);
    std::vector<uint8_t> program;
    std::string message;
    int line = 0;
    if (assemble_program(data.data(), data.size(), program, message, line) != 0) {
        std::fprintf(stderr, "vtl check: %s:%d: %s\n", path, line, message.c_str());
        return 2;
    }
    return check_program(path, std::move(program));
}

} // namespace vtl
