// "vtl dump WORLD": prints a world file as the text source that builds it.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "vtl_commands.h"
#include "world/world.h"
#include "world/world_file.h"
#include "world/world_text.h"
#include "world_tool_common.h"

namespace vtl {

int tool_dump(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vtl dump WORLD\n");
        return 2;
    }
    world w;
    world_init(w);
    load_options options;
    options.name_file = true;
    // The author's path is taken as given (a relative one from here, parent
    // directories included); the game's checks are for names that worlds give.
    std::string path = argv[1];
    if (!path.empty() && path[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
    }
    if (starts_as_text(path.c_str())) {
        std::fprintf(stderr, "vtl dump: %s: not a world file but text; for a world source, run vtl build first\n",
                     argv[1]);
        world_shutdown(w);
        return 2;
    }
    if (world_load(&w, path.c_str(), 0, nullptr, options) != 0) {
        world_shutdown(w);
        return 2;
    }
    text_options text;
    text.resource_dir = tool_resource_dir();
    std::string out;
    print_world_text(w, w.graphics.charset, w.graphics.palette, text, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    world_shutdown(w);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace vtl
