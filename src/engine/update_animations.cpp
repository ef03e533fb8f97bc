// Turns of the things that only change how they look: sparkling ice,
// bubbling lava, energizers, transports, life, whirlpools and blinking mines.
// Also the small steps several families share.
#include "engine/board_cells.h"
#include "engine/movement.h"
#include "engine/thing_turns.h"
#include "platform/random.h"
#include "world/cells.h"

namespace vtl {

// Steps animation frames held in a few bits of the parameter, or in the id itself for whirlpools,
// and supplies the harm and direction helpers that creature turns build on. Writes go through
// set_param or become, which keep the cell on the board current.
void hurt_and_vanish(cell_turn &c, int id) {
    hurt_by_thing(c.w, id);
    remove_top(c.w, c.x, c.y);
}

int choose_direction(cell_turn &c, int intelligence, int out_of, int random_range) {
    if (static_cast<int>(random_below(static_cast<uint32_t>(out_of))) < intelligence)
        return seek_dir(c.w, c.x, c.y);
    return static_cast<int>(random_below(static_cast<uint32_t>(random_range)));
}

int turn_clockwise(int d) {
    constexpr int turned[4] = {dir_east, dir_west, dir_south, dir_north};
    return is_direction(d) ? turned[d] : d;
}

int turn_counter_clockwise(int d) {
    constexpr int turned[4] = {dir_west, dir_east, dir_north, dir_south};
    return is_direction(d) ? turned[d] : d;
}

void ice_turn(cell_turn &c) {
    // Ice rests at 0 until a rare draw starts the run 1, 2, 3 and back to 0.
    if (c.p == 0) {
        if (random_below(256) == 0) set_param(c, 1);
    } else {
        set_param(c, c.p == 3 ? 0 : c.p + 1);
    }
}

void lava_turn(cell_turn &c) {
    if (random_below(256) > 19) set_param(c, c.p == 2 ? 0 : c.p + 1);
}

void energizer_turn(cell_turn &c) { set_param(c, cycle_value(c.p, 7)); }

void transport_turn(cell_turn &c) {
    // The frame is bits 3 and 4, and the rest must survive: 0x1A holds frame 3 and becomes 0x02.
    int frame = (c.p >> 3) & 3;
    frame = frame == 3 ? 0 : frame + 1;
    set_param(c, (c.p & ~0x18) | (frame << 3));
}

void life_turn(cell_turn &c) { set_param(c, cycle_value(c.p, 3)); }

void whirlpool_turn(cell_turn &c) {
    int id = c.b.id_plane[c.offset];
    become(c, id == thing_whirlpool4 ? thing_whirlpool : id + 1);
}

void mine_turn(cell_turn &c) {
    // Bits 1 to 3 count up by twos; once full they clear and bit 0 flips, so 0x0E becomes 0x01.
    if ((c.p & 0x0E) == 0x0E)
        set_param(c, (c.p & ~0x0E) ^ 1);
    else
        set_param(c, c.p + 2);
}

} // namespace vtl
