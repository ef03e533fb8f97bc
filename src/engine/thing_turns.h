// The turn of each built-in active thing, one function per thing, grouped by
// family in files of their own; the board update calls them through its
// table indexed by thing id.
#pragma once

#include <cstdint>

#include "world/world.h"

namespace vtl {

// The cell whose thing is taking its turn. p mirrors the cell's parameter
// as the turn changes it.
struct cell_turn {
    world &w;
    board &b;
    int x, y, offset;
    int p;
};

inline void set_param(cell_turn &c, int v) {
    c.p = v & 255;
    c.b.param_plane[c.offset] = static_cast<uint8_t>(v);
}
inline void become(cell_turn &c, int id) { c.b.id_plane[c.offset] = static_cast<uint8_t>(id); }
inline bool half_speed_turn(const world &w) { return w.slow_tick == 0; }

// Shared steps of several turns.
void hurt_and_vanish(cell_turn &c, int id);
// Toward the player when random_below(out_of) < intelligence, else a random
// direction from random_below(random_range).
int choose_direction(cell_turn &c, int intelligence, int out_of, int random_range = 4);
int turn_clockwise(int d);
int turn_counter_clockwise(int d);

using thing_turn = void (*)(cell_turn &c);

// Animations (update_animations.cpp).
void ice_turn(cell_turn &c);
void lava_turn(cell_turn &c);
void energizer_turn(cell_turn &c);
void transport_turn(cell_turn &c);
void life_turn(cell_turn &c);
void whirlpool_turn(cell_turn &c);
void mine_turn(cell_turn &c);

// Bombs, explosions and fire (update_fire.cpp).
void lit_bomb_turn(cell_turn &c);
void explosion_turn(cell_turn &c);
void fire_turn(cell_turn &c);

// Doors, gates, rotators, moving walls, pushers and guns (update_machines.cpp).
void open_door_turn(cell_turn &c);
void rotator_turn(cell_turn &c);
void open_gate_turn(cell_turn &c);
void moving_wall_turn(cell_turn &c);
void pusher_turn(cell_turn &c);
void lazer_gun_turn(cell_turn &c);
void bullet_gun_turn(cell_turn &c);
void spinning_gun_turn(cell_turn &c);
void missile_gun_turn(cell_turn &c);

// Projectiles in flight (update_projectiles.cpp).
void lazer_turn(cell_turn &c);
void bullet_turn(cell_turn &c);
void missile_turn(cell_turn &c);
void shooting_fire_turn(cell_turn &c);
void seeker_turn(cell_turn &c);

// Creatures (update_creatures.cpp).
void snake_turn(cell_turn &c);
void eye_turn(cell_turn &c);
void thief_turn(cell_turn &c);
void slimeblob_turn(cell_turn &c);
void runner_turn(cell_turn &c);
void ghost_turn(cell_turn &c);
void dragon_turn(cell_turn &c);
void fish_turn(cell_turn &c);
void shark_turn(cell_turn &c);
void spider_turn(cell_turn &c);
void goblin_turn(cell_turn &c);
void spitting_tiger_turn(cell_turn &c);
void bear_turn(cell_turn &c);
void bear_cub_turn(cell_turn &c);

// Robots take their turn through the interpreter (board_update.cpp).
void robot_cell_turn(cell_turn &c);

} // namespace vtl
