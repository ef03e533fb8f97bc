// The player's own move, the view of the board window and the message line.
#include "engine/player.h"

#include <cstdio>

#include "audio/sound_effects.h"
#include "counters/counters.h"
#include "engine/board_cells.h"
#include "engine/cycle_steps.h"
#include "engine/items.h"
#include "engine/movement.h"
#include "engine/robot_hooks.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/view_origin.h"
#include "world/world.h"

namespace vtl {

namespace {

constexpr int hurt_effect = 21;
constexpr int passage_effect = 37;

void set_moved_bits(board &b, int d) {
    b.player_dirs = (b.player_dirs & ~player_moved_mask) | ((d + 1) & player_moved_mask);
}

// Leaving the board through an edge: the exit names the board, and the
// player arrives on the opposite edge of it.
int leave_through_edge(world &w, int d) {
    board &b = *w.active_board;
    int e = b.exits[d];
    if (e == no_board || e < 0 || e >= w.board_count || e >= static_cast<int>(w.boards.size()) ||
        !w.boards[e])
        return 1;
    const board &to = *w.boards[e];
    w.transfer_kind = 1;
    w.transfer_board = e;
    w.transfer_x = w.player_x;
    w.transfer_y = w.player_y;
    switch (d) {
    case dir_north: w.transfer_y = to.height - 1; break;
    case dir_south: w.transfer_y = 0; break;
    case dir_east: w.transfer_x = 0; break;
    default: w.transfer_x = to.width - 1; break;
    }
    set_moved_bits(b, d);
    return 0;
}

void hurt(world &w, int damage) {
    counter_dec(w, "HEALTH", damage, 0);
    play_effect(hurt_effect);
    show_message(w, "Ouch!");
}

int walk_into_harmful(world &w, int x, int y, int d, int t, int param) {
    board &b = *w.active_board;
    if (t == thing_bullet) {
        if ((param >> 2) == bullet_player) {
            remove_top(w, x, y);
            set_player_cell(w, x, y, d);
            return 0;
        }
        hurt(w, w.thing_damage[thing_bullet]);
        return 1;
    }
    hurt(w, w.thing_damage[t]);
    if (!thing_has(t, prop_hostile)) return 1;
    remove_top(w, x, y);
    if (b.restart_when_hurt) return 1;
    set_player_cell(w, x, y, d);
    return 0;
}

// Stepping onto a passage: its sound, and the board change when it leads
// to another board that exists.
void enter_passage(world &w, int id, int color, int param) {
    play_effect(passage_effect);
    int target = passage_target(w, param);
    if (target < 0) return;
    w.transfer_kind = 2;
    w.transfer_board = target;
    w.transfer_id = id;
    w.transfer_color = color;
}

int walk_onto_touchable(world &w, int x, int y, int d, int t) {
    board &b = *w.active_board;
    int kept_id = w.player_under_id, kept_color = w.player_under_color;
    int kept_param = w.player_under_param;
    int old_x = w.player_x, old_y = w.player_y;
    if (touch_item(w, x + y * b.width, d) == 0) return 1;
    if (t == thing_transport) {
        // The transport put the player at its exit already, and the memory
        // now holds what lies below the exit's floor. The cell left gets the
        // memory it had (what lay under a sensor the player stood on), the
        // exit keeps its own: swapped, a sensor would lose its floor and the
        // exit's floor would land on it.
        int exit_id = w.player_under_id, exit_color = w.player_under_color;
        int exit_param = w.player_under_param;
        w.player_under_id = kept_id;
        w.player_under_color = kept_color;
        w.player_under_param = kept_param;
        remove_top(w, old_x, old_y);
        w.player_under_id = exit_id;
        w.player_under_color = exit_color;
        w.player_under_param = exit_param;
        // The position follows the player to the exit, or whatever reads it
        // before the board update (a bomb dropped this cycle, "move player
        // ... else") sees the old cell.
        locate_player(w);
        set_moved_bits(b, d);
        // A transport that lets the player out onto a passage sends it on,
        // as stepping onto it would.
        int at = w.player_x + w.player_y * b.width;
        if (thing_has(b.under_id_plane[at], prop_passage))
            enter_passage(w, b.under_id_plane[at], b.under_color_plane[at], b.under_param_plane[at]);
    } else {
        set_player_cell(w, x, y, d);
    }
    return 0;
}

} // namespace

int passage_target(const world &w, int param) {
    if (param == w.active_board_id || param >= w.board_count) return -1;
    if (param < 0 || param >= static_cast<int>(w.boards.size()) || !w.boards[param]) return -1;
    return param;
}

void set_player_cell(world &w, int x, int y, int d) {
    board *b = w.active_board;
    if (!b) return;
    if (x != w.player_x || y != w.player_y) remove_top(w, w.player_x, w.player_y);
    place_thing(w, x, y, thing_player, 0, 0);
    w.player_x = x;
    w.player_y = y;
    set_moved_bits(*b, d);
}

int walk_player(world &w, int d) {
    board *bp = w.active_board;
    if (!bp || bp->width <= 0 || bp->height <= 0) return 1;
    board &b = *bp;
    int x = w.player_x, y = w.player_y;
    switch (d) {
    case dir_north: y--; break;
    case dir_south: y++; break;
    case dir_east: x++; break;
    case dir_west: x--; break;
    default: break; // the destination is the player's own cell
    }
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return leave_through_edge(w, d);
    int offset = x + y * b.width;
    int t = b.id_plane[offset];
    int param = b.param_plane[offset];
    if (thing_has(t, prop_sensor_floor)) {
        robot_calls().sensor_notify_on(w, param);
        set_player_cell(w, x, y, d);
        return 1;
    }
    if (thing_has(t, prop_passage)) {
        enter_passage(w, t, b.color_plane[offset], param);
        set_player_cell(w, x, y, d);
        return 1;
    }
    // A Bullet is touchable too, but walking into one has its own rule
    // below; it is no item.
    if (thing_has(t, prop_touchable) && t != thing_pushable_robot && t != thing_bullet)
        return walk_onto_touchable(w, x, y, d, t);
    if (thing_has(t, prop_floor)) {
        set_player_cell(w, x, y, d);
        return 0;
    }
    if (thing_has(t, prop_hostile) || thing_has(t, prop_harmful))
        return walk_into_harmful(w, x, y, d, t, param);
    bool slides = (d <= dir_south) ? thing_has(t, prop_slides_ns) : thing_has(t, prop_slides_ew);
    if (slides || thing_has(t, prop_push_any_way)) {
        if (t == thing_pushable_robot) tell_robot(w, param, msg_touch);
        if (push_chain(w, w.player_x, w.player_y, d, 0) != 0) return 1;
        set_player_cell(w, x, y, d);
        return 0;
    }
    return 1;
}

// The formula lives with the world so that the built-in counters below the
// engine compute the same origin.
void view_origin(const world &w, int &x, int &y) { board_view_origin(w, x, y); }

void set_bottom_message(board &b, const char *text) {
    copy_field(b.bottom_message, sizeof b.bottom_message, text);
    b.message_timer = message_cycles;
}

void show_message(world &w, const char *text) {
    if (w.builtin_messages_on && w.active_board) set_bottom_message(*w.active_board, text);
}

void show_message_num(world &w, const char *before, int n, const char *after) {
    char text[line_text_size + 32];
    std::snprintf(text, sizeof text, "%s%d%s", before, n, after);
    show_message(w, text);
}

} // namespace vtl
