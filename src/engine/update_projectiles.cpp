// Turns of projectiles in flight: lazer beams fading, bullets and missiles
// flying on, shooting fire and seekers.
#include "audio/sound_effects.h"
#include "engine/board_cells.h"
#include "engine/movement.h"
#include "engine/thing_turns.h"
#include "world/cells.h"

namespace vtl {

namespace {

constexpr int effect_explosion = 36;
constexpr int missile_flags = move_lava | move_fire | move_water | move_attack_player | move_goop;
constexpr int seeker_flags = missile_flags | move_push;
constexpr int shooting_fire_flags = missile_flags | move_spitfire;
static_assert(missile_flags == 0x49C && seeker_flags == 0x49D && shooting_fire_flags == 0xC9C);
constexpr int missile_blast = 0x30;

} // namespace

void lazer_turn(cell_turn &c) {
    int q = c.p - 8;
    // Life 1 ends now; life 0 (only robots or damage make it) ends as well
    // rather than wrapping round to a beam that lasts for ever.
    if (q < 8) {
        remove_top(c.w, c.x, c.y);
        return;
    }
    if (!half_speed_turn(c.w)) return;
    set_param(c, (q & 6) ? (q & 0xF9) : q + 2);
}

void bullet_turn(cell_turn &c) {
    remove_top(c.w, c.x, c.y);
    fire_bullet(c.w, c.x, c.y, c.p & 3, c.p >> 2);
}

void missile_turn(cell_turn &c) {
    const int start = c.p;
    const int tries[3] = {start, turn_clockwise(start), turn_counter_clockwise(start)};
    for (int i = 0; i < 3; i++) {
        if (i > 0) set_param(c, tries[i]);
        int r = move_thing(c.w, c.x, c.y, tries[i], missile_flags);
        if (r == move_moved) return;
        if (r == move_hit_player) break;
    }
    become(c, thing_explosion);
    set_param(c, missile_blast);
    play_effect(effect_explosion);
}

void shooting_fire_turn(cell_turn &c) {
    int d = c.p >> 1;
    set_param(c, c.p ^ 1);
    int r = move_thing(c.w, c.x, c.y, d, shooting_fire_flags);
    if (r == move_moved) return;
    if (r == move_hit_player) {
        hurt_and_vanish(c, thing_shooting_fire);
        return;
    }
    int under = c.b.under_id_plane[c.offset];
    if (is_whirlpool(under) || under == thing_stairs || under == thing_cave) {
        remove_top(c.w, c.x, c.y);
    } else {
        become(c, thing_fire);
        set_param(c, 0);
    }
}

void seeker_turn(cell_turn &c) {
    if (c.p == 0) {
        remove_top(c.w, c.x, c.y);
        return;
    }
    set_param(c, c.p - 1);
    if (move_thing(c.w, c.x, c.y, seek_dir(c.w, c.x, c.y), seeker_flags) == move_hit_player)
        hurt_and_vanish(c, thing_seeker);
}

} // namespace vtl
