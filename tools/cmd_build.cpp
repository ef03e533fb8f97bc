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
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
            output = argv[++i];
        else if (!source && argv[i][0] != '-')
            source = argv[i];
        else {
            std::fprintf(stderr, "vtl build: unexpected argument '%s'\n", argv[i]);
            return 2;
        }
    }
    if (!source || !output) {
        std::fprintf(stderr, "usage: vtl build SOURCE -o WORLD\n");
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
    if (world_save(parsed.w, target.c_str(), 0, 0) != 0) return 1;
    return 0;
}

} // namespace vtl
