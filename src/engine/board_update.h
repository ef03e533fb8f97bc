// The once-per-cycle pass over the active board that runs every built-in
// active thing and gives robots their turns.
#pragma once

namespace vtl {

struct world;

void board_update(world &w);

} // namespace vtl
