// Stand-ins for the game cycle, the player and items until they are
// written; they change nothing so that code calling them links. Removed
// when they land.
#include "engine/items.h"
#include "engine/player.h"

namespace vtl {

int game_cycle(world &, int, int &) { return 0; }
int walk_player(world &, int) { return 1; }
void set_player_cell(world &, int, int, int) {}
void view_origin(const world &, int &x, int &y) { x = y = 0; }
void show_message(world &, const char *) {}
void show_message_num(world &, const char *, int, const char *) {}
void set_bottom_message(board &, const char *) {}
int touch_item(world &, int, int) { return 0; }
void apply_effect(world &, int) {}
int add_key(world &, int) { return 1; }
int remove_key(world &, int) { return 1; }

} // namespace vtl
