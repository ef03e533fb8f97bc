// Turns of the creatures: how often each acts, where it goes, what it does
// on reaching the player and what it shoots.
#include <cstdlib>

#include "audio/sound_effects.h"
#include "counters/counters.h"
#include "engine/board_cells.h"
#include "engine/movement.h"
#include "engine/thing_turns.h"
#include "platform/random.h"
#include "world/cells.h"

namespace vtl {

namespace {

// Unpacks a creature's parameter byte into pace, intelligence and habits, then usually tries one
// step through move_thing and acts on the result. Pace counters live in that same byte, so they
// advance even on turns when the creature does nothing else. The turn keeps naming the old cell
// after a successful move, so parameter changes are written before the step, or after it only when
// the creature stayed put.
constexpr int effect_explosion = 36;
constexpr int effect_thief = 44;
constexpr int effect_spit = 46;

constexpr int chaser_flags = move_attack_player | move_water;
constexpr int ghost_flags = move_lava | move_fire | move_water | move_attack_player | move_goop;
constexpr int dragon_flags = move_lava | move_fire | move_attack_player;
constexpr int fish_flags = move_water | move_attack_player | move_only_water;
constexpr int shark_flags = move_lava | move_attack_player | move_only_lava_goop;
constexpr int runner_flags = move_push | move_transport | move_attack_player;
// Ties each combination to its number, so renumbering a move flag stops the build instead of
// quietly changing where a creature may go.
static_assert(chaser_flags == 0x090 && ghost_flags == 0x49C && dragon_flags == 0x08C);
static_assert(fish_flags == 0x190 && shark_flags == 0x284 && runner_flags == 0x083);

// A moving creature that reached the player hurts it and is gone.
void move_or_attack(cell_turn &c, int d, int flags, int id) {
    if (move_thing(c.w, c.x, c.y, d, flags) == move_hit_player) hurt_and_vanish(c, id);
}

// "slow" creatures toggle a tick bit and act only every other turn.
bool skips_this_turn(cell_turn &c, int tick_bit, int slow_bit) {
    // The tick flips before it is tested: a slow creature with a clear tick acts now and skips the
    // next turn. Without the slow bit it acts every turn.
    set_param(c, c.p ^ tick_bit);
    return !(c.p & tick_bit) && (c.p & slow_bit);
}

// The count in bits [count] climbs until it equals the speed in bits
// [speed]; true (with the count cleared) when the creature acts.
bool count_reaches_speed(cell_turn &c, int speed_shift, int count_shift, int step) {
    // The step must be one unit of the count field, 1 << count_shift. Speed 2 with a cleared count
    // waits two turns and acts on the third.
    int speed = (c.p >> speed_shift) & 3, count = (c.p >> count_shift) & 3;
    if (speed != count) {
        set_param(c, c.p + step);
        return false;
    }
    set_param(c, c.p & ~(3 << count_shift));
    return true;
}

// Sharks and spitting tigers wander, then sometimes fire from where they
// ended up.
void hunter_turn(cell_turn &c, int id, int random_range, int flags) {
    int d = choose_direction(c, c.p & 7, 8, random_range);
    int r = move_thing(c.w, c.x, c.y, d, flags);
    if (r == move_hit_player) {
        hurt_and_vanish(c, id);
        return;
    }
    // A successful step leaves c.x and c.y on the vacated cell, so the muzzle position is worked
    // out again from the direction moved.
    int fx = c.x, fy = c.y;
    if (r == move_moved) step_dir(c.b, c.x, c.y, d, fx, fy);
    int kind = (c.p >> 3) & 3;
    // Kind 3 holds no weapon. For the others the top three bits set the odds: 0 fires on 1 draw in
    // 32, 7 on 8 in 32.
    if (kind == 3 || static_cast<int>(random_below(32)) > (c.p >> 5)) return;
    if (kind == 1) {
        launch_seeker(c.w, fx, fy, d);
    } else if (kind == 2) {
        spit_fire(c.w, fx, fy, d);
        if (id == thing_shark) play_effect(effect_spit);
    } else {
        fire_bullet(c.w, fx, fy, d, bullet_enemy);
    }
}

} // namespace

void snake_turn(cell_turn &c) {
    if (skips_this_turn(c, 0x08, 0x04)) return;
    // The snake keeps its heading in bits 0 and 1 and picks a new one only when blocked, to be
    // used on its next active turn.
    int r = move_thing(c.w, c.x, c.y, c.p & 3, move_attack_player);
    if (r == move_hit_player) {
        hurt_and_vanish(c, thing_snake);
    } else if (r != move_moved) {
        int d = choose_direction(c, (c.p & 0x70) >> 4, 8);
        set_param(c, (c.p & ~3) | d);
    }
}

void eye_turn(cell_turn &c) {
    if (skips_this_turn(c, 0x80, 0x40)) return;
    int d = choose_direction(c, c.p & 7, 8);
    if (move_thing(c.w, c.x, c.y, d, ghost_flags) == move_hit_player) {
        become(c, thing_explosion);
        // Bits 3 to 5 move up one place to suit the explosion's parameter, so 0x18 becomes 0x30.
        // The eye's own cell turns into the explosion, so it is not removed.
        set_param(c, (c.p & 0x38) * 2);
        play_effect(effect_explosion);
    }
}

void thief_turn(cell_turn &c) {
    if (!count_reaches_speed(c, 3, 5, 0x20)) return;
    int d = choose_direction(c, c.p & 7, 8);
    if (move_thing(c.w, c.x, c.y, d, move_attack_player) == move_hit_player) {
        // Bit 7 makes the thief take two gems instead of one; it stays on the board afterwards.
        counter_dec(c.w, "GEMS", 1 + ((c.p >> 7) & 1), 0);
        play_effect(effect_thief);
    }
}

void slimeblob_turn(cell_turn &c) {
    int speed = c.p & 3;
    // The count in bits 2 to 5 climbs to 0, 3, 6 or 7 for speeds 0 to 3; speed 2 gives 2 | 4 = 6.
    if (((speed | (speed << 1))) != ((c.p >> 2) & 15)) {
        set_param(c, c.p + 4);
        return;
    }
    // Read before the loop, because the first spread turns this cell into a breakaway while the
    // remaining sides still need the blob's values. A blob with no open side keeps its full count
    // and tries again next turn.
    const int color = c.b.color_plane[c.offset];
    const int spawn = c.p & 0xC7;
    constexpr int order[4] = {dir_west, dir_east, dir_south, dir_north};
    for (int d : order) {
        int nx = 0, ny = 0;
        if (step_dir(c.b, c.x, c.y, d, nx, ny) != 0) continue;
        int t = top_id(c.b, nx, ny);
        if (t == thing_space || (t >= thing_fake && t <= thing_thick_web)) {
            place_thing(c.w, nx, ny, thing_slimeblob, color, spawn);
            place_thing(c.w, c.x, c.y, thing_breakaway, color, 0);
        } else if (t == thing_player && (spawn & 0x40)) {
            hurt_by_thing(c.w, thing_slimeblob);
        }
    }
}

void runner_turn(cell_turn &c) {
    // Taken before the count is cleared. Putting it back with bit 0 flipped reverses the heading
    // and keeps count equal to speed: 0x14 becomes 0x15, not 0x05.
    const int start = c.p;
    if (!count_reaches_speed(c, 2, 4, 0x10)) return;
    int r = move_thing(c.w, c.x, c.y, c.p & 3, runner_flags);
    if (r == move_hit_player)
        hurt_and_vanish(c, thing_runner);
    else if (r != move_moved)
        set_param(c, start ^ 1); // turns back, ready to run again next cycle
}

void ghost_turn(cell_turn &c) {
    if (!count_reaches_speed(c, 4, 6, 0x40)) return;
    int d = choose_direction(c, c.p & 7, 8);
    if (move_thing(c.w, c.x, c.y, d, ghost_flags) == move_hit_player) {
        hurt_by_thing(c.w, thing_ghost);
        // Bit 3 lets the ghost survive touching the player.
        if (!(c.p & 0x08)) remove_top(c.w, c.x, c.y);
    }
}

void dragon_turn(cell_turn &c) {
    // Bit 2 lets the dragon walk. Bits 3 and 4 count to 3, so it steps every fourth turn; a step
    // that fails or hits the player ends the turn without fire.
    if (c.p & 0x04) {
        if ((c.p & 0x18) != 0x18) {
            set_param(c, c.p + 8);
        } else {
            set_param(c, c.p & ~0x18);
            int r = move_thing(c.w, c.x, c.y, seek_dir(c.w, c.x, c.y), dragon_flags);
            if (r == move_hit_player) hurt_by_thing(c.w, thing_dragon);
            if (r != move_moved) return;
        }
    }
    if (static_cast<int>(random_below(16)) < (c.p & 3)) {
        spit_fire(c.w, c.x, c.y, seek_dir(c.w, c.x, c.y));
        play_effect(effect_spit);
    }
}

void fish_turn(cell_turn &c) {
    // Bit 3 marks a slow fish and bit 4 remembers that it has already waited one turn.
    if (!(c.p & 0x10) && (c.p & 0x08)) {
        set_param(c, c.p | 0x10);
        return;
    }
    set_param(c, c.p & ~0x10);
    int under = c.b.under_id_plane[c.offset];
    // With bit 5 set the fish drifts with the current beneath it. The subtraction relies on the
    // four water ids following the order of the directions.
    int d = ((c.p & 0x20) && under >= thing_n_water && under <= thing_w_water)
                ? under - thing_n_water
                : choose_direction(c, c.p & 7, 8);
    // The move comes first in the test, so it happens whether or not bit 6 lets the fish hurt.
    if (move_thing(c.w, c.x, c.y, d, fish_flags) == move_hit_player && (c.p & 0x40))
        hurt_and_vanish(c, thing_fish);
}

void shark_turn(cell_turn &c) { hunter_turn(c, thing_shark, 4, shark_flags); }

void spitting_tiger_turn(cell_turn &c) { hunter_turn(c, thing_spitting_tiger, 8, chaser_flags); }

void spider_turn(cell_turn &c) {
    if (skips_this_turn(c, 0x40, 0x20)) return;
    int d = choose_direction(c, c.p & 7, 8);
    // The stored web setting is shifted by one, wrapping: 0 to 3 become 1, 2, 3 and 0.
    int web = (((c.p >> 3) & 3) + 1) & 3;
    move_or_attack(c, d, move_attack_player | (web << move_web_shift), thing_spider);
}

void goblin_turn(cell_turn &c) {
    if (c.p & 0x20) { // resting
        // Rest ends when the count reaches 1, 3, 5 or 7; clearing 0x3C drops both count and
        // resting bit.
        if (((c.p >> 2) & 7) == 2 * (c.p & 3) + 1)
            set_param(c, c.p & ~0x3C);
        else
            set_param(c, c.p + 4);
        return;
    }
    const int start = c.p;
    int r = static_cast<int>(random_below(4));
    int p = c.p + 4;
    // The fifth active turn sets the resting bit and zeroes the count, yet the goblin still moves
    // on that turn.
    if (((p >> 2) & 7) == 5) p = (p & ~0x1C) | 0x20;
    set_param(c, p);
    int d = r < (start >> 6) ? seek_dir(c.w, c.x, c.y) : static_cast<int>(random_below(4));
    move_or_attack(c, d, chaser_flags, thing_goblin);
}

void bear_turn(cell_turn &c) {
    if (!count_reaches_speed(c, 3, 5, 0x20)) return;
    // Distance is counted along rows and columns: a setting of 3 gives a reach of 8, and a farther
    // player leaves the bear still.
    int reach = 2 * ((c.p & 7) + 1);
    if (std::abs(c.w.player_x - c.x) + std::abs(c.w.player_y - c.y) > reach) return;
    move_or_attack(c, seek_dir(c.w, c.x, c.y), chaser_flags, thing_bear);
}

void bear_cub_turn(cell_turn &c) {
    // Each phase ends at count 1, 3, 5 or 7, then bit 7 flips between approaching and backing
    // away. Bits 2 and 3 holding 2 give 4 + 1 = 5.
    if (((c.p >> 4) & 7) == ((c.p & 0x0C) >> 1) + 1)
        set_param(c, (c.p & ~0x70) ^ 0x80);
    else
        set_param(c, c.p + 0x10);
    int d = choose_direction(c, c.p & 3, 4);
    if (c.p & 0x80) d = reverse_dir(d);
    move_or_attack(c, d, chaser_flags, thing_bear_cub);
}

} // namespace vtl
