// "vtl build SOURCE -o WORLD": makes a world file from its text source.
#include <cstdio>
#include <cstring>
#include <string>

#include "vtl_commands.h"
#include "world/world_file.h"
#include "world/world_graphics.h"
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
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    world_install_charset(parsed.charset);
    world_install_palette(parsed.palette);
    if (world_save(parsed.w, output, 0, 0) != 0) return 1;
    return 0;
}

} // namespace vtl
