// The registry of back ends this build has.
#include "display/renderers.h"

#include <cstdio>
#include <strings.h>

namespace vtl {

// Lists the back ends by name and picks one to fill the renderer table; the null entry is what
// ends the search loop.
const renderer_entry renderer_registry[] = {
    {"gp2x", register_gp2x_renderer},
    {"desktop", register_desktop_renderer},
    {nullptr, nullptr},
};
static_assert(sizeof renderer_registry / sizeof renderer_registry[0] == 3);

bool choose_renderer(const renderer_entry *registry, const char *name, renderer &table) {
    if (!registry[0].name) {
        std::fputs("No renderers built, please provide a valid config.h\n", stderr);
        return false;
    }
    // Stays chosen when the name is null or matches nothing.
    const renderer_entry *chosen = &registry[0];
    for (const renderer_entry *e = registry; e->name; e++) {
        if (name && ::strcasecmp(e->name, name) == 0) {
            chosen = e;
            break;
        }
    }
    // Cleared first so that callbacks the back end doesn't set are null, which the drawing code
    // tests before calling.
    table = renderer{};
    chosen->register_renderer(table);
    return true;
}

} // namespace vtl
