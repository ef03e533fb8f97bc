// Everything that moves on the active board: directions, the single-step
// move with its rules about what a mover may enter, the chain push,
// transports, the five projectiles, ring rotation and the player's position.
#pragma once

#include <cstdint>

#include "world/world.h"

namespace vtl {

struct world;
struct board;

// Engine directions; robot programs store these plus one, 0 meaning none.
enum : int { dir_north = 0, dir_south = 1, dir_east = 2, dir_west = 3 };

// What a mover may do (bit set for move_thing).
enum : int {
    move_push = 0x001,
    move_transport = 0x002,
    move_lava = 0x004,
    move_fire = 0x008,
    move_water = 0x010,
    move_web_shift = 5, // (flags >> 5) & 3 is the web setting
    move_attack_player = 0x080,
    move_only_water = 0x100,
    move_only_lava_goop = 0x200,
    move_goop = 0x400,
    move_spitfire = 0x800,
};

// move_thing results.
enum : int { move_moved = 0, move_blocked = 1, move_hit_player = 2, move_edge = 3 };

enum : int { bullet_player = 0, bullet_neutral = 1, bullet_enemy = 2 };

// The cell one step in direction d from (x, y): 0 with (nx, ny) set, -1
// when it lies off the board (nx, ny untouched). Inline: every move, push
// and the robots' blocked flags take several steps.
inline int step_dir(const board &b, int x, int y, int d, int &nx, int &ny) {
    int tx = x + (d == dir_east) - (d == dir_west);
    int ty = y + (d == dir_south) - (d == dir_north);
    if (tx < 0 || ty < 0 || tx >= b.width || ty >= b.height) return -1;
    nx = tx;
    ny = ty;
    return 0;
}
inline int reverse_dir(int d) { return d ^ 1; }
inline int cycle_value(int v, int max) { return v == max ? 0 : v + 1; }
int seek_dir(world &w, int x, int y);
int resolve_dir(world &w, int dir, int x, int y, int walk_dir, const int blocked[4]);
void hurt_by_thing(world &w, int id);
int move_thing(world &w, int x, int y, int d, int flags);
int push_chain(world &w, int x, int y, int d, int check_only);
int pass_transport(world &w, int tx, int ty, int d, int id, int param, int color, int can_push);
void fire_bullet(world &w, int x, int y, int d, int type);
void spit_fire(world &w, int x, int y, int d);
void launch_seeker(world &w, int x, int y, int d);
void launch_missile(world &w, int x, int y, int d);
void emit_lazer(world &w, int x, int y, int d, int length, int color);
void rotate_ring(world &w, int x, int y, int counter_clockwise);
void locate_player(world &w);

} // namespace vtl
