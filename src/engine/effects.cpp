// The sixteen effects of potions and rings, one row each: the message the
// player sees and what the effect does.
#include "engine/items.h"

#include "audio/sound_effects.h"
#include "counters/counters.h"
#include "engine/player.h"
#include "engine/robot_hooks.h"
#include "platform/random.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/world.h"

namespace vtl {

namespace {

// Gives the player one potion or ring effect. apply_effect plays the sound, adds score, takes a
// row of the effects table by number, calls its function and shows its message. The functions
// change counters, set timers in the world that the game cycle counts down, or sweep the active
// board's planes cell by cell. The sweeps use the active board untested and rely on apply_effect
// having returned when there is none.
constexpr int effect_sound = 39;
constexpr int effect_ticks = 200;

// Creatures an effect acts on: the ids 80..95 other than the two guns.
bool creature(int id) {
    return id >= thing_snake && id <= thing_bear_cub && id != thing_bullet_gun &&
           id != thing_spinning_gun;
}

// A cell with the passage property is left out even if it counts as floor, so blast and avalanche
// do not cover a way off the board.
bool open_floor(int id) { return thing_has(id, prop_floor) && !thing_has(id, prop_passage); }

int cell_total(const board &b) { return b.width * b.height; }

void none(world &) {}

void invinco(world &w) {
    robot_calls().raise_builtin(w, 0, msg_invinco);
    // advance_invincibility takes one off per cycle, so this lasts about 113 cycles if nothing
    // else changes the counter.
    counter_set(w, "INVINCO", 113, 0);
}

void blast(world &w) {
    board &b = *w.active_board;
    // Each open cell has a 1 in 18 chance. The parameter becomes 32, 48, 64, 80 or 96, so its low
    // four bits stay 0.
    for (int i = 0; i < cell_total(b); i++)
        if (open_floor(b.id_plane[i]) && random_below(18) == 0)
            place_thing_at(w, i, thing_explosion, 0, 16 * static_cast<int>(random_below(5)) + 32);
}

void heal_10(world &w) { counter_inc(w, "HEALTH", 10, 0); }
void heal_50(world &w) { counter_inc(w, "HEALTH", 50, 0); }
void poison(world &w) { counter_dec(w, "HEALTH", 10, 0); }
void blind(world &w) { w.blind_time = effect_ticks; }

void kill_enemies(world &w) {
    board &b = *w.active_board;
    for (int i = 0; i < cell_total(b); i++)
        if (creature(b.id_plane[i])) remove_top_at(w, i);
}

void firewalk(world &w) { w.firewalk_time = effect_ticks; }

void detonate(world &w) {
    board &b = *w.active_board;
    for (int i = 0; i < cell_total(b); i++) {
        if (b.id_plane[i] != thing_bomb) continue;
        b.param_plane[i] = b.param_plane[i] == 0 ? 0x20 : 0x40;
        b.id_plane[i] = thing_explosion;
    }
}

void banish_dragons(world &w) {
    board &b = *w.active_board;
    for (int i = 0; i < cell_total(b); i++) {
        if (b.id_plane[i] != thing_dragon) continue;
        b.id_plane[i] = thing_ghost;
        b.param_plane[i] = 0x33;
    }
}

void summon_dragons(world &w) {
    board &b = *w.active_board;
    for (int i = 0; i < cell_total(b); i++) {
        if (!creature(b.id_plane[i])) continue;
        b.id_plane[i] = thing_dragon;
        b.color_plane[i] = 4;
        b.param_plane[i] = 0x66;
    }
}

void avalanche(world &w) {
    board &b = *w.active_board;
    // The odds shrink as the board grows, which keeps the number of boulders about level: 100 by
    // 100 open cells give r = 18, about 555 boulders.
    uint32_t r = static_cast<uint32_t>((static_cast<int64_t>(b.width) * b.height * 18) / 10000);
    for (int i = 0; i < cell_total(b); i++)
        if (open_floor(b.id_plane[i]) && random_below(r) == 0)
            place_thing_at(w, i, thing_boulder, 7, 0);
}

void freeze(world &w) { w.freeze_time = effect_ticks; }
void wind(world &w) { w.wind_time = effect_ticks; }
void slow(world &w) { w.slow_time = effect_ticks; }

struct effect_row {
    const char *message;
    void (*apply)(world &w);
    bool message_first;
};

// The row number is the effect number stored in the parameters of rings, potions and chests, so
// reordering rows changes what existing boards do.
constexpr effect_row effects[] = {
    {"* No effect *", none, false},          {"* Invinco *", invinco, true},
    {"* Blast *", blast, false},             {"* Healing *", heal_10, false},
    {"* Healing *", heal_50, false},         {"* Poison *", poison, false},
    {"* Blind *", blind, false},             {"* Kill enemies *", kill_enemies, false},
    {"* Firewalking *", firewalk, false},    {"* Detonate *", detonate, false},
    {"* Banish dragons *", banish_dragons, false}, {"* Summon dragons *", summon_dragons, false},
    {"* Avalanche *", avalanche, false},     {"* Freeze time *", freeze, false},
    {"* Wind *", wind, false},               {"* Slow time *", slow, false},
};
static_assert(sizeof effects / sizeof effects[0] == 16);

} // namespace

void apply_effect(world &w, int n) {
    play_effect(effect_sound);
    counter_inc(w, "SCORE", 5, 0);
    // The sound and the 5 points come before this test, so a number outside 0..15 still gives
    // both.
    if (n < 0 || n > 15 || !w.active_board) return;
    const effect_row &e = effects[n];
    if (e.message_first) show_message(w, e.message);
    e.apply(w);
    if (!e.message_first) show_message(w, e.message);
}

} // namespace vtl
