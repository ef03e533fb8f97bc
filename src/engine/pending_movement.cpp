// Stand-ins for movement and the board update until they are written; they
// change nothing so that code calling them links. Removed when they land.
#include "engine/board_update.h"
#include "engine/movement.h"

namespace vtl {

int step_dir(const board &, int, int, int, int &, int &) { return -1; }
int seek_dir(world &, int, int) { return 0; }
int resolve_dir(world &, int, int, int, int, const int[4]) { return 0; }
void hurt_by_thing(world &, int) {}
int move_thing(world &, int, int, int, int) { return move_blocked; }
int push_chain(world &, int, int, int, int) { return 1; }
int pass_transport(world &, int, int, int, int, int, int, int) { return 1; }
void fire_bullet(world &, int, int, int, int) {}
void spit_fire(world &, int, int, int) {}
void launch_seeker(world &, int, int, int) {}
void launch_missile(world &, int, int, int) {}
void emit_lazer(world &, int, int, int, int, int) {}
void rotate_ring(world &, int, int, int) {}
void locate_player(world &) {}
void board_update(world &) {}

} // namespace vtl
