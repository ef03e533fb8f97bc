// "vtl check WORLD": lists what the world's robot programs will quietly fail
// to do when they run. WORLD is a world file or a world source.
#include <cstdio>
#include <string>
#include <vector>

#include "bytecode/lint.h"
#include "platform/bounded_read.h"
#include "vtl_commands.h"
#include "world/world.h"
#include "world/world_file.h"
#include "world/world_text.h"
#include "world_tool_common.h"

namespace vtl {

namespace {

bool is_world_file(const char *path) {
    // A world file starts with its name field, a zero byte and the magic.
    uint8_t header[world_name_size + 1 + 3] = {};
    bool got = read_file_head(path, header, sizeof header) == static_cast<long>(sizeof header);
    return got && header[world_name_size] == 0 && world_magic_version(header + world_name_size + 1) != 0;
}

int print_findings(const world &w) {
    std::vector<lint_finding> findings;
    lint_world(w, findings);
    for (const lint_finding &f : findings) std::printf("%s\n", lint_finding_text(f).c_str());
    std::fflush(stdout);
    return findings.empty() ? 0 : 1;
}

} // namespace

int tool_check(int argc, char **argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: vtl check WORLD\n");
        return 2;
    }
    if (is_world_file(argv[1])) {
        world w;
        world_init(w);
        load_options options;
        options.change_directory = false;
        options.read_settings = false;
        options.install_graphics = false;
        options.place_player = false;
        options.name_file = true;
        if (world_load(&w, argv[1], 0, nullptr, options) != 0) {
            world_shutdown(w);
            return 2;
        }
        int result = print_findings(w);
        world_shutdown(w);
        return result;
    }
    text_options text;
    text.resource_dir = tool_resource_dir();
    world_source parsed;
    std::string message;
    if (parse_world_source(argv[1], parsed, text, message) != 0) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    return print_findings(parsed.w);
}

} // namespace vtl
