// The scroll reader: a Sign's or a Scroll's text in its window.
#pragma once

namespace vtl {

struct world;

// Shows scroll record n of the active board, in sign form or scroll form,
// until the player closes it.
void read_scroll(world &w, int n, int sign_form);

} // namespace vtl
