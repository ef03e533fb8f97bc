// Stand-ins for the sprite operations that robot commands call; they
// change nothing so that the commands link. Removed when the sprites land.
#include "robots/board_seams.h"

namespace vtl {

void sprite_place(world &, int, int, int, int) {}
int sprite_covers(world &, int, int, int) { return 0; }
int sprite_collision(world &, int, int, int) { return 0; }

} // namespace vtl
