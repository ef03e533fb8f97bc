// "vtl build SOURCE -o WORLD": makes a world file from its text source.
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "vtl_commands.h"
#include "world/world_file.h"
#include "world/world_text.h"
#include "world_tool_common.h"

namespace vtl {

int tool_build(int argc, char **argv) {
    const char *source = nullptr, *output = nullptr;
    const char *usage = "usage: vtl build SOURCE -o WORLD\n";
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else if (std::strcmp(argv[i], "-o") == 0) {
            std::fprintf(stderr, "vtl build: -o needs the name of the world file to write\n%s", usage);
            return 2;
        } else if (!source && argv[i][0] != '-') {
            source = argv[i];
        } else {
            std::fprintf(stderr, "vtl build: unexpected argument '%s'\n%s", argv[i], usage);
            return 2;
        }
    }
    // Say which part is missing: a bare usage line leaves the author to guess.
    if (!source) {
        std::fprintf(stderr, "vtl build: no world source given (a file, or a directory holding world.txt)\n%s",
                     usage);
        return 2;
    }
    if (!output) {
        std::fprintf(stderr, "vtl build: no world file to write: give it with -o WORLD, as in 'vtl build %s -o %s'\n",
                     source, "world.vtl");
        return 2;
    }
    text_options options;
    options.resource_dir = tool_resource_dir();
    world_source parsed;
    std::string message;
    if (parse_world_source(source, parsed, options, message) != 0) {
        std::fprintf(stderr, "vtl build: %s\n", message.c_str());
        return 2;
    }
    for (const std::string &warning : parsed.warnings)
        std::fprintf(stderr, "vtl build: warning: %s\n", warning.c_str());
    // The author's own spelling of the output name is kept: the game's
    // case-insensitive naming is for names that worlds give, not for ours.
    std::string target = output;
    if (target[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) target = std::string(cwd) + "/" + target;
    }
    // The source's version line, not the current version: rules depend on it.
    if (world_save(parsed.w, target.c_str(), 0, 0, true) != 0) return 1;
    return 0;
}

} // namespace vtl
