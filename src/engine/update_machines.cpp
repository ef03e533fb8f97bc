// Turns of the board's machinery: swinging doors, gates, rotators, moving
// walls, pushers, lazer guns and the three kinds of gun.
#include "audio/sound_effects.h"
#include "engine/board_cells.h"
#include "engine/movement.h"
#include "engine/thing_turns.h"
#include "platform/random.h"
#include "world/cells.h"

namespace vtl {

namespace {

// Runs one turn of each machine, with its settings and progress packed into the bits of the cell's
// parameter. Doors and gates count there before changing; walls and pushers try to move; guns draw
// random numbers and compare their direction with seek_dir before firing. The spinning gun turns
// itself and then runs the plain bullet gun's turn.
constexpr int effect_gate_closes = 25;
constexpr int none = -1;

// An open door's parameter: bits 0..2 the kind of door, bits 3..4 its stage,
// bits 5..7 how long it has waited. Indexed by the low five bits.
constexpr int door_wait[32] = {32,  32,  32,  32,  32,  32,  32,  32,  224, 224, 224,
                               224, 224, 224, 224, 224, 224, 224, 224, 224, 224, 224,
                               224, 224, 32,  32,  32,  32,  32,  32,  32,  32};
// Kind 0, unblocked, takes 20 turns: it waits one and moves 3, waits seven and stays, waits seven
// and moves 2, then waits one, becomes a door and moves 1.
constexpr int door_move[32] = {3,    0,    2,    0,    3,    1,    2,    1,    none, none, none,
                               none, none, none, none, none, 2,    1,    3,    1,    2,    0,
                               3,    0,    1,    2,    1,    3,    0,    2,    0,    3};
static_assert(sizeof door_wait / sizeof door_wait[0] == 32);
static_assert(sizeof door_move / sizeof door_move[0] == 32);

constexpr int door_flags = move_push | move_lava | move_fire | move_water;
constexpr int wall_flags = move_push | move_transport | move_lava | move_fire | move_water;
static_assert(door_flags == 0x01D && wall_flags == 0x01F);

void fire_gun(cell_turn &c, int d) {
    if (c.p & 0x80)
        spit_fire(c.w, c.x, c.y, d);
    else
        fire_bullet(c.w, c.x, c.y, d, bullet_enemy);
}

} // namespace

void open_door_turn(cell_turn &c) {
    const int start = c.p;
    const int k = c.p & 31;
    if ((c.p & 0xE0) != door_wait[k]) {
        set_param(c, c.p + 0x20);
        return;
    }
    if ((k & 0x18) == 0x18) {
        become(c, thing_door);
        set_param(c, c.p & 7);
    } else {
        // k holds just the low five bits, so adding 8 enters the next stage with the wait back at
        // zero.
        set_param(c, k + 8);
    }
    if (door_move[k] == none) return;
    // The new state is set before the move so that it travels with the door. If blocked, the old
    // parameter returns with its wait already complete.
    if (move_thing(c.w, c.x, c.y, door_move[k], door_flags) != move_moved) {
        become(c, thing_open_door); // it tries again next cycle
        set_param(c, start);
    }
}

void rotator_turn(cell_turn &c) {
    set_param(c, cycle_value(c.p, 3));
    rotate_ring(c.w, c.x, c.y, c.b.id_plane[c.offset] == thing_ccw_rotate);
}

void open_gate_turn(cell_turn &c) {
    if (c.p != 0) {
        set_param(c, c.p - 1);
        return;
    }
    become(c, thing_gate);
    play_effect(effect_gate_closes);
}

void moving_wall_turn(cell_turn &c) {
    // The four wall ids must stay consecutive and in direction order, since the id itself stores
    // the heading.
    int d = c.b.id_plane[c.offset] - thing_n_moving_wall;
    if (move_thing(c.w, c.x, c.y, d, wall_flags) != move_moved)
        become(c, thing_n_moving_wall + reverse_dir(d));
}

void pusher_turn(cell_turn &c) { move_thing(c.w, c.x, c.y, c.p, move_push); }

void lazer_gun_turn(cell_turn &c) {
    // Bits 0..1 are the direction, 2..4 the value of lazer_wall_start to fire on: 0x46 fires in
    // direction 2 when that is 1.
    if (c.b.lazer_wall_start != ((c.p >> 2) & 7)) return;
    emit_lazer(c.w, c.x, c.y, c.p & 3, (c.p >> 5) + 1, c.b.color_plane[c.offset]);
}

void bullet_gun_turn(cell_turn &c) {
    // Rate 0 passes one draw in 16, rate 7 eight in 16.
    if (static_cast<int>(random_below(16)) > (c.p & 7)) return;
    int d = (c.p >> 3) & 3;
    bool toward = seek_dir(c.w, c.x, c.y) == d;
    bool fires = toward;
    // Bits 5..6 set the aim: at 0x60 the test never flips, at 0 it flips for three draws in four
    // and the gun fires only when seek_dir points elsewhere.
    if (static_cast<int>(random_below(4)) * 32 > (c.p & 0x60)) fires = !toward;
    if (fires) fire_gun(c, d);
}

void spinning_gun_turn(cell_turn &c) {
    int d = (((c.p >> 3) & 3) + 1) & 3;
    // Stored first, because bullet_gun_turn reads the direction from the parameter.
    set_param(c, (c.p & ~0x18) | (d << 3));
    bullet_gun_turn(c);
}

void missile_gun_turn(cell_turn &c) {
    int r = static_cast<int>(random_below(2)) * 32;
    int rate = c.p & 7;
    int d = (c.p >> 3) & 3;
    if (!(rate == 7 || r < rate) || seek_dir(c.w, c.x, c.y) != d) return;
    launch_missile(c.w, c.x, c.y, d);
    // Without bit 0x80 the gun is used up by its one shot.
    if (!(c.p & 0x80)) remove_top(c.w, c.x, c.y);
}

} // namespace vtl
