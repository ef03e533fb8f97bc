// The five projectiles as they start or strike: bullets of the three owners,
// shooting fire, seekers, missiles and lazer beams.
#include "audio/sound_effects.h"
#include "engine/board_cells.h"
#include "engine/movement.h"
#include "engine/robot_hooks.h"
#include "world/cells.h"
#include "world/world.h"

namespace vtl {

namespace {

// Each launch looks at the one cell next to (x, y) on the active board and lets the thing there
// decide: floor takes the projectile, other things may break, react or stop it. A bullet runs from
// fire_bullet through bullet_at, which hands reacting things to react_to_shot; ricochets call
// bullet_at again from the struck cell with a raised bounce count. A lazer instead walks on cell
// by cell, filling floor until something stops it. With no active board, or a d that is no
// direction, nothing happens.
constexpr int effect_shot_destroys = 29;
constexpr int effect_ricochet = 31;
constexpr int effect_explosion = 36;
constexpr int effect_shot_wounds = 45;
constexpr int player_shot_score = 3;
// Panels facing each other can send a bullet round for ever; past this many
// bounces within one shot the bullet is spent.
constexpr int max_ricochets = 64;

// Bullet types above the three owners come only from damaged parameters;
// they take the neutral bullet's colour.
int bullet_hue(const world &w, int type) {
    return w.bullet_hues[type >= 0 && type < bullet_hue_total ? type : bullet_neutral];
}

// The range test leans on the numeric order of the thing ids: a thing whose id falls between the
// two ends scores unless it is excluded here by name.
bool earns_score(int t) {
    return t >= thing_snake && t <= thing_bear_cub && t != thing_slimeblob && t != thing_ghost &&
           t != thing_bullet_gun && t != thing_spinning_gun;
}

// Things an enemy bullet still breaks.
bool enemy_breaks(int t) {
    return t == thing_bullet || t == thing_gem || t == thing_magic_gem || t == thing_custom_break ||
           t == thing_breakaway;
}

void destroy(world &w, int x, int y) {
    remove_top(w, x, y);
    play_effect(effect_shot_destroys);
}

// A creature with spare hit points in the masked bits loses one, else dies.
void wound(world &w, int x, int y, int p, int mask, int step) {
    board &b = *w.active_board;
    // step is the lowest bit of mask, so the subtraction counts down the masked bits and leaves
    // those below alone. With mask 0xC0 and step 0x40, p = 0x85 becomes 0x45, then 0x05, and the
    // third shot destroys.
    if (p & mask) {
        b.param_plane[cell_offset(b, x, y)] = static_cast<uint8_t>(p - step);
        play_effect(effect_shot_wounds);
    } else {
        destroy(w, x, y);
    }
}

void bullet_at(world &w, int x, int y, int d, int type, int bounces);

// Here (x, y) is the struck cell, t and p are what bullet_at read there, and d is the way the
// bullet was travelling.
void react_to_shot(world &w, int x, int y, int t, int p, int d, int type, int bounces) {
    board &b = *w.active_board;
    bool enemy = type == bullet_enemy;
    switch (t) {
    case thing_ghost:
        if (!enemy && !(p & 0x08)) destroy(w, x, y);
        break;
    case thing_mine:
        // The planes are written in place, so the cell keeps its colour and whatever lies under
        // it. Only the upper four bits of the parameter survive: 0x35 becomes 0x30.
        b.id_plane[cell_offset(b, x, y)] = thing_explosion;
        b.param_plane[cell_offset(b, x, y)] = static_cast<uint8_t>(p & 0xF0);
        play_effect(effect_explosion);
        break;
    // Whoever fired it, the bullet that comes back belongs to no one.
    case thing_ricochet_panel:
        play_effect(effect_ricochet);
        // The bullet sets off again from the panel's own cell. d ^ 2 swaps 0 with 2 and 1 with 3;
        // d ^ 3 swaps 0 with 3 and 1 with 2.
        bullet_at(w, x, y, p == 1 ? d ^ 2 : d ^ 3, bullet_neutral, bounces + 1);
        break;
    case thing_ricochet:
        play_effect(effect_ricochet);
        bullet_at(w, x, y, reverse_dir(d), bullet_neutral, bounces + 1);
        break;
    case thing_slimeblob:
        if (!enemy && !(p & 0x80)) destroy(w, x, y);
        break;
    case thing_runner:
        if (!enemy) wound(w, x, y, p, 0xC0, 0x40);
        break;
    case thing_eye:
        if (!enemy) {
            b.id_plane[cell_offset(b, x, y)] = thing_explosion;
            // Doubling moves bits 3 to 5 up to bits 4 to 6, the upper half that the mine's
            // explosion also uses: 0x18 becomes 0x30.
            b.param_plane[cell_offset(b, x, y)] = static_cast<uint8_t>((p & 0x38) * 2);
            play_effect(effect_explosion);
        }
        break;
    case thing_dragon:
        if (!enemy) wound(w, x, y, p, 0xE0, 0x20);
        break;
    case thing_fish:
    case thing_spider:
    case thing_bear:
        // Enemy bullets count here too. The mask is a single bit, so there is at most one spare
        // hit: 0x85 becomes 0x05, and the next shot destroys.
        wound(w, x, y, p, 0x80, 0x80);
        break;
    case thing_robot:
    case thing_pushable_robot:
        if (robot *r = board_robot(b, p)) {
            int code = type == bullet_player ? msg_playershot
                       : type == bullet_enemy ? msg_enemyshot
                                              : msg_neutralshot;
            robot_calls().raise_builtin(w, p, code);
            // The message may have changed the board's tables; look again.
            if ((r = board_robot(*w.active_board, p)) != nullptr) r->shot_from = reverse_dir(d) + 1;
        }
        break;
    case thing_player:
        if (type != bullet_player) {
            hurt_by_thing(w, thing_bullet);
            robot_calls().raise_builtin(w, 0, msg_playerhit);
        }
        break;
    default:
        break;
    }
}

void bullet_at(world &w, int x, int y, int d, int type, int bounces) {
    // Counts 0 to 64 are played out; a call with 65 returns at once, which ends the recursion and
    // the bullet with it.
    if (!w.active_board || !is_direction(d) || bounces > max_ricochets) return;
    board &b = *w.active_board;
    // Changed before anything else looks at type, so colour, parameter, damage and the robot's
    // message all follow the neutral bullet.
    if (w.enemies_hurt_enemies == 1 && type == bullet_enemy) type = bullet_neutral;
    int nx = 0, ny = 0;
    if (step_dir(b, x, y, d, nx, ny) != 0) return;
    int t = top_id(b, nx, ny), p = top_param(b, nx, ny);
    // Points are for hits, not kills: a scoring creature that takes three shots to die gives 9.
    if (type == bullet_player && earns_score(t)) w.score += player_shot_score;
    if (thing_has(t, prop_floor)) {
        // The parameter packs direction and owner together: direction 3 with type 2 gives 3 + 4 *
        // 2 = 11.
        place_thing(w, nx, ny, thing_bullet, bullet_hue(w, type), d + 4 * type);
    } else if (thing_has(t, prop_shot_breaks)) {
        if (type != bullet_enemy || enemy_breaks(t)) destroy(w, nx, ny);
    } else if (thing_has(t, prop_shot_reacts)) {
        react_to_shot(w, nx, ny, t, p, d, type, bounces);
    }
}

// The floor cell next to (x, y) that a projectile starts in; false (and a
// hurt player) when it cannot start there.
bool launch_cell(world &w, int x, int y, int d, int id, int &nx, int &ny) {
    if (!w.active_board || !is_direction(d)) return false;
    board &b = *w.active_board;
    if (step_dir(b, x, y, d, nx, ny) != 0) return false;
    int t = top_id(b, nx, ny);
    if (thing_has(t, prop_floor)) return true;
    if (t == thing_player) hurt_by_thing(w, id);
    return false;
}

} // namespace

void fire_bullet(world &w, int x, int y, int d, int type) { bullet_at(w, x, y, d, type, 0); }

void spit_fire(world &w, int x, int y, int d) {
    if (!w.active_board || !is_direction(d)) return;
    board &b = *w.active_board;
    int nx = 0, ny = 0;
    if (step_dir(b, x, y, d, nx, ny) != 0) return;
    // launch_cell is not used here because fire must also tell a robot that it was struck.
    int t = top_id(b, nx, ny);
    if (thing_has(t, prop_floor))
        place_thing(w, nx, ny, thing_shooting_fire, 0, 2 * d);
    else if (is_robot_id(t))
        tell_robot(w, top_param(b, nx, ny), msg_spitfire);
    else if (t == thing_player)
        hurt_by_thing(w, thing_shooting_fire);
}

void launch_seeker(world &w, int x, int y, int d) {
    int nx = 0, ny = 0;
    // d only picks the starting cell; unlike a missile, the seeker does not store it.
    if (launch_cell(w, x, y, d, thing_seeker, nx, ny)) place_thing(w, nx, ny, thing_seeker, 0, 127);
}

void launch_missile(world &w, int x, int y, int d) {
    int nx = 0, ny = 0;
    if (launch_cell(w, x, y, d, thing_missile, nx, ny))
        place_thing(w, nx, ny, thing_missile, w.missile_hue, d);
}

void emit_lazer(world &w, int x, int y, int d, int length, int color) {
    if (!w.active_board || !is_direction(d)) return;
    board &b = *w.active_board;
    // Bits 3 to 7 hold the length and bit 0 is set for a vertical beam: length 5 going north gives
    // 5 * 8 + 1 = 41. Lengths wrap at 32, so the parameter stays within a byte.
    int param = (length & 31) * 8 + (d == dir_north || d == dir_south ? 1 : 0);
    int cx = x, cy = y;
    for (;;) {
        int nx = 0, ny = 0;
        if (step_dir(b, cx, cy, d, nx, ny) != 0) return;
        cx = nx;
        cy = ny;
        int t = top_id(b, cx, cy);
        if (t == thing_player) {
            hurt_by_thing(w, thing_lazer);
            // The low four bits hold the player's last direction plus one, 0 meaning none. The
            // player is pushed back the opposite way, hence last - 1 before reversing.
            int last = w.active_board->player_dirs & 15;
            if (w.active_board->restart_when_hurt != 1 && last != 0)
                move_thing(w, cx, cy, reverse_dir(last - 1), move_push | move_transport | move_water);
            return;
        }
        if (is_robot_id(t)) {
            tell_robot(w, top_param(b, cx, cy), msg_lazer);
            return;
        }
        if (!thing_has(t, prop_floor)) return;
        place_thing(w, cx, cy, thing_lazer, color, param);
    }
}

} // namespace vtl
