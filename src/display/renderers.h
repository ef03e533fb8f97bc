// The back-end registry: names and the functions that fill the renderer table.
#pragma once

#include "display/graphics_state.h"

namespace vtl {

struct renderer_entry {
    const char *name;
    void (*register_renderer)(renderer &table);
};

// Ends with an entry whose name is null; the first entry is the default.
extern const renderer_entry renderer_registry[];

void register_gp2x_renderer(renderer &table);
void register_desktop_renderer(renderer &table);

// Fills the table from the entry whose name matches (case ignored), or from
// the first entry; false, with the message on the error stream, when the
// registry is empty.
bool choose_renderer(const renderer_entry *registry, const char *name, renderer &table);

} // namespace vtl
