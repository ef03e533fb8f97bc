// Stand-in for the board update until it is written; it changes nothing so
// that code calling it links. Removed when it lands.
#include "engine/board_update.h"

namespace vtl {

void board_update(world &) {}

} // namespace vtl
