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
// Makes the handheld back end show on the given video library surface (the
// video mode's, or any software surface), converting to its depth; false,
// with the message on the error stream, for a depth it cannot show. The
// palette must be loaded again afterwards.
bool gp2x_take_surface(graphics_state_record &state, void *surface);

// Fills the table from the entry whose name matches (case ignored), or from
// the first entry; false, with the message on the error stream, when the
// registry is empty.
bool choose_renderer(const renderer_entry *registry, const char *name, renderer &table);

} // namespace vtl
