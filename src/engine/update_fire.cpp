// Turns of lit bombs, explosions and fire: the fuse, the spreading blast and
// what it leaves behind, and fire that flickers, spreads and dies out.
#include "audio/sound_effects.h"
#include "engine/board_cells.h"
#include "engine/movement.h"
#include "engine/robot_hooks.h"
#include "engine/thing_turns.h"
#include "platform/random.h"
#include "world/cells.h"

namespace vtl {

namespace {

// Advances a lit bomb, an explosion or a fire by one turn in the cell that cell_turn names. A bomb
// counts up in its parameter and then becomes an explosion, whose parameter holds the remaining
// reach in the high four bits and the stage in the low four. With reach left, stage 0 spreads to
// the neighbours; later stages age until end_explosion decides what stays. Fire flickers, goes out
// over water or lava, and spreads by the board's burn settings.
constexpr int effect_explosion = 36;
constexpr int burnt_floor_color = 8;
constexpr int thawed_ice_color = 0x19;
constexpr int fresh_explosion = 0x40; // what a detonating thing becomes

// West, east, south, north: the order blasts and flames reach neighbours.
constexpr int spread_order[4] = {dir_west, dir_east, dir_south, dir_north};

void blast_neighbour(cell_turn &c, int nx, int ny, int q) {
    board &b = c.b;
    int t = top_id(b, nx, ny), np = top_param(b, nx, ny);
    bool breaks = thing_has(t, prop_blast_breaks) || (t == thing_slimeblob && !(np & 0x80)) ||
                  (t == thing_ghost && !(np & 0x08)) || (t == thing_dragon && (np & 0xE0) == 0);
    if (breaks) {
        remove_top(c.w, nx, ny);
        place_thing(c.w, nx, ny, thing_explosion, 0, q);
    } else if (thing_has(t, prop_detonates)) {
        remove_top(c.w, nx, ny);
        place_thing(c.w, nx, ny, thing_explosion, 0, fresh_explosion);
    } else if (thing_has(t, prop_floor)) {
        // Nothing is removed first, so what lay here can still be found underneath when
        // end_explosion looks.
        place_thing(c.w, nx, ny, thing_explosion, 0, q);
    } else if (t == thing_player) {
        hurt_by_thing(c.w, thing_explosion);
    } else if (t == thing_mine) {
        remove_top(c.w, nx, ny);
        // The mine's own high bits set the new reach; clearing the low four starts it at stage 0.
        place_thing(c.w, nx, ny, thing_explosion, 0, np & 0xF0);
    } else if (is_robot_id(t)) {
        tell_robot(c.w, np, msg_bombed);
    } else if (t == thing_dragon) {
        // The top three bits count the hits left: 0x40 drops to 0x20, then 0x00, and the next
        // blast breaks it. Here np is at least 32, so this can't go below zero.
        b.param_plane[cell_offset(b, nx, ny)] = static_cast<uint8_t>(np - 32);
    }
}

void spread_explosion(cell_turn &c) {
    // Takes one from the reach and keeps stage 0: 0x20 gives neighbours 0x10 and leaves this cell
    // at 0x11, so the blast runs two steps out.
    int q = c.p - 16;
    for (int d : spread_order) {
        int nx = 0, ny = 0;
        if (step_dir(c.b, c.x, c.y, d, nx, ny) == 0) blast_neighbour(c, nx, ny, q);
    }
    set_param(c, q + 1);
}

// The last stage: water, ice, lava, goop and passages show again; elsewhere
// the board decides.
void end_explosion(cell_turn &c) {
    int under = c.b.under_id_plane[c.offset];
    if ((under >= thing_still_water && under <= thing_lava) || under == thing_goop ||
        thing_has(under, prop_passage)) {
        remove_top(c.w, c.x, c.y);
        return;
    }
    switch (c.b.explosion_leaves) {
    case 0: remove_top(c.w, c.x, c.y); break;
    case 1:
        become(c, thing_floor);
        c.b.color_plane[c.offset] = burnt_floor_color;
        break;
    default:
        become(c, thing_fire);
        set_param(c, 0);
        break;
    }
}

bool burns(const cell_turn &c, int t, int color) {
    const board &b = c.b;
    return (t == thing_space && b.fire_burns_space == 1) ||
           (t >= thing_fake && t <= thing_thick_web && b.fire_burns_fakes == 1) ||
           (t == thing_tree && b.fire_burns_trees == 1) ||
           (t <= 121 && color == 6 && b.fire_burns_brown == 1);
}

void spread_fire(cell_turn &c) {
    for (int d : spread_order) {
        int nx = 0, ny = 0;
        if (step_dir(c.b, c.x, c.y, d, nx, ny) != 0) continue;
        int t = top_id(c.b, nx, ny);
        if (burns(c, t, top_color(c.b, nx, ny)))
            place_thing(c.w, nx, ny, thing_fire, 0, 0);
        else if (t == thing_player && c.w.firewalk_time == 0)
            hurt_by_thing(c.w, thing_fire);
    }
}

} // namespace

void lit_bomb_turn(cell_turn &c) {
    // The low three bits are the fuse: from 0, six turns count up to 6 and the seventh explodes.
    // Bit 0x80 survives the counting and doubles the reach from 2 to 4.
    if ((c.p & 6) != 6) {
        set_param(c, c.p + 1);
        return;
    }
    become(c, thing_explosion);
    set_param(c, (c.p & 0x80) ? 0x40 : 0x20);
    play_effect(effect_explosion);
}

void explosion_turn(cell_turn &c) {
    int stage = c.p & 15;
    if (stage == 0) {
        // With no reach left the cell only ages; spreading would make the parameter negative.
        if ((c.p >> 4) == 0)
            set_param(c, c.p + 1);
        else
            spread_explosion(c);
    } else if (stage < 3) {
        set_param(c, c.p + 1);
    } else {
        // Stages past 3 come only from robots or damage; they end as 3 does.
        end_explosion(c);
    }
}

void fire_turn(cell_turn &c) {
    if (random_below(256) > 19) set_param(c, c.p == 5 ? 0 : c.p + 1);
    int under = c.b.under_id_plane[c.offset];
    if (under >= thing_still_water && under <= thing_lava) {
        if (under == thing_ice) {
            // Thawing must come before remove_top, which brings the cell underneath into view.
            c.b.under_id_plane[c.offset] = thing_still_water;
            c.b.under_color_plane[c.offset] = thawed_ice_color;
        }
        remove_top(c.w, c.x, c.y);
        return;
    }
    int r = static_cast<int>(random_below(256));
    // Only draws 0 to 8 of 256 go on to spread. Draw 1 also burns the fire out, yet it still
    // spreads this turn.
    if (r > 8) return;
    if (r == 1 && c.b.fire_burns_forever != 1) {
        become(c, thing_floor);
        c.b.color_plane[c.offset] = burnt_floor_color;
    }
    spread_fire(c);
}

} // namespace vtl
