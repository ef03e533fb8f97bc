// The player's keys in a game cycle: shooting with space and an arrow,
// walking with the held-arrow rule, and dropping bombs with delete.
#include "engine/cycle_steps.h"
#include "engine/player.h"

#include "audio/sound_effects.h"
#include "counters/counters.h"
#include "engine/movement.h"
#include "input/input_state.h"
#include "things/things.h"
#include "world/world.h"

namespace vtl {

namespace {

constexpr int out_of_ammo_effect = 30;
constexpr int shot_effect = 28;
constexpr int out_of_bombs_effect = 32;
constexpr int bomb_drop_effect = 33; // + bomb strength
constexpr int lit_bomb_color = 8;

// Arrows in the order they are tested, with their directions.
constexpr int arrow_keys[4] = {key_up, key_down, key_right, key_left};
static_assert(dir_north == 0 && dir_south == 1 && dir_east == 2 && dir_west == 3);

bool held(int key) { return key_held(1, key) != 0; }

// Replaces bits 4..5 only, so the last-moved direction in the low four bits survives. The
// direction is stored as it is, not plus one: east (2) becomes 0x20.
void face(board &b, int d) {
    b.player_dirs = (b.player_dirs & ~player_facing_mask) | ((d << player_facing_shift) & player_facing_mask);
}

// The first held arrow in table order settles the call even when the shot is refused, so up and
// right together shoot north.
void shoot(world &w, board &b) {
    if (shot_cooldown != 0 || b.no_attack != 0) return;
    for (int d = 0; d < 4; d++) {
        if (!held(arrow_keys[d])) continue;
        if (b.shooting_allowed == 0) {
            show_message(w, "Can't shoot here!");
        } else if (counter_get(w, "AMMO", 0) == 0) {
            show_message(w, "You are out of ammo!");
            play_effect(out_of_ammo_effect);
        } else {
            // The round is spent before the bullet looks for a cell, so a shot off the board's
            // edge still costs one.
            counter_dec(w, "AMMO", 1, 0);
            play_effect(shot_effect);
            fire_bullet(w, w.player_x, w.player_y, d, bullet_player);
            // read_player_input takes this down to 1 in the same call; the next call finds 1 and
            // refuses, and the one after may shoot.
            shot_cooldown = 2;
            face(b, d);
        }
        return;
    }
}

// A step at once, nothing for two cycles, then a step every cycle.
void walk(world &w, board &b) {
    int taken = -1;
    for (int d = 0; d < 4 && taken < 0; d++) {
        if (!held(arrow_keys[d])) continue;
        // A barred axis is skipped, not refused: with no_move_ns set, up and right together walk
        // east.
        if (d <= dir_south ? b.no_move_ns : b.no_move_ew) continue;
        taken = d;
    }
    if (taken < 0) {
        for (int32_t &count : w.move_repeat) count = 0;
        return;
    }
    int32_t &count = w.move_repeat[taken];
    // From 0 the counts run 0 (step), 1, 2 (wait), 3 (step), and stay at 3. The walk's result is
    // ignored, so the player turns even when blocked.
    if (count == 0 || count > 2) {
        walk_player(w, taken);
        face(b, taken);
    }
    if (count <= 2) count++;
}

void drop_bomb(world &w, board &b) {
    if (b.no_attack != 0) return;
    int offset = w.player_x + w.player_y * b.width;
    if (offset < 0 || offset >= b.width * b.height) return;
    if (b.under_id_plane[offset] == thing_lit_bomb) return;
    if (b.bombing_allowed == 0) {
        show_message(w, "Can't bomb here!");
        return;
    }
    const char *supply = w.bomb_strength ? "HIBOMBS" : "LOBOMBS";
    if (counter_get(w, supply, 0) == 0) {
        show_message(w, w.bomb_strength ? "You are out of high strength bombs!"
                                        : "You are out of low strength bombs!");
        play_effect(out_of_bombs_effect);
        return;
    }
    // Refused before anything is written or counted down; the bomb would overwrite the passage
    // under the player.
    if (thing_has(b.under_id_plane[offset], prop_passage)) return;
    // The bomb takes the cell under the player, so what lay there must be saved first.
    w.player_under_id = b.under_id_plane[offset];
    w.player_under_color = b.under_color_plane[offset];
    w.player_under_param = b.under_param_plane[offset];
    b.under_id_plane[offset] = thing_lit_bomb;
    b.under_color_plane[offset] = lit_bomb_color;
    b.under_param_plane[offset] = static_cast<uint8_t>(w.bomb_strength ? 128 : 0);
    play_effect(bomb_drop_effect + (w.bomb_strength ? 1 : 0));
    counter_dec(w, supply, 1, 0);
}

} // namespace

// While space is held walk does not run, so its repeat counts stay as they were. Bombs come after
// the step and land on the player's new cell.
void read_player_input(world &w, board &b) {
    if (held(key_space))
        shoot(w, b);
    else
        walk(w, b);
    if (held(key_delete)) drop_bomb(w, b);
    if (shot_cooldown != 0) shot_cooldown--;
}

} // namespace vtl
