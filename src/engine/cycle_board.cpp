// The board's turn in a game cycle and what follows it for the player:
// passages the board moved the player onto, death, respawn and game over.
#include "engine/cycle_steps.h"
#include "engine/player.h"

#include "audio/sound_effects.h"
#include "audio/speaker.h"
#include "counters/counters.h"
#include "engine/board_cells.h"
#include "engine/board_update.h"
#include "engine/movement.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/robot_names.h"
#include "world/world.h"

namespace vtl {

namespace {

constexpr int passage_effect = 37;
constexpr int death_effect = 23;
constexpr int game_over_effect = 24;

bool player_on_passage(const world &w) {
    const board *b = w.active_board;
    if (!b || w.player_x < 0 || w.player_y < 0 || w.player_x >= b->width ||
        w.player_y >= b->height)
        return false;
    return thing_has(b->under_id_plane[w.player_x + w.player_y * b->width], prop_passage);
}

// The player goes to (x, y) of board n: at once on the active board,
// otherwise at the end of the cycle.
void send_player(world &w, int n, int x, int y) {
    if (n == w.active_board_id) {
        put_player_directly(w, x, y);
        return;
    }
    w.transfer_kind = 1;
    w.transfer_board = n;
    w.transfer_x = x;
    w.transfer_y = y;
}

int limited(int v, int size) { return v < 0 ? 0 : (v > size - 1 ? size - 1 : v); }

void respawn(world &w) {
    board &b = *w.active_board;
    switch (w.respawn_board) {
    case respawn_stay: break;
    case no_board:
        put_player_directly(w, limited(w.restart_x, b.width), limited(w.restart_y, b.height));
        break;
    default: send_player(w, w.respawn_board, w.respawn_x, w.respawn_y); break;
    }
}

} // namespace

void put_player_directly(world &w, int x, int y) {
    remove_top(w, w.player_x, w.player_y);
    board *b = w.active_board;
    if (!b || b->width <= 0 || b->height <= 0) return;
    x = limited(x, b->width);
    y = limited(y, b->height);
    // A robot or scroll that moved onto the cell goes with it, record and
    // all: a record left behind would name a cell that holds the player.
    int at = x + y * b->width;
    int id = b->id_plane[at], number = b->param_plane[at];
    if (is_robot_id(id) && number > 0)
        robot_clear(*b, number);
    else if (id == thing_scroll || id == thing_sign)
        scroll_delete(*b, number);
    place_thing(w, x, y, thing_player, 0, 0);
    w.player_x = x;
    w.player_y = y;
}

void run_board(world &w) {
    if (time_stopped) {
        locate_player(w);
        return;
    }
    bool was_on_passage = player_on_passage(w);
    w.player_restarted = 0;
    board_update(w);
    if (!was_on_passage && player_on_passage(w) && w.player_restarted == 0) {
        board &b = *w.active_board;
        int offset = w.player_x + w.player_y * b.width;
        clear_notes();
        play_effect(passage_effect);
        int target = passage_target(w, b.under_param_plane[offset]);
        if (target >= 0) {
            w.transfer_kind = 2;
            w.transfer_board = target;
            w.transfer_id = b.under_id_plane[offset];
            w.transfer_color = b.under_color_plane[offset];
        }
    }
    w.player_restarted = 0;
}

void handle_life_and_death(world &w) {
    board *b = w.active_board;
    if (!b) return;
    if (counter_get(w, "LIVES", 0) == 0) {
        if (w.game_over_board == no_board) {
            show_message(w, "Game over");
            b->message_column = -1;
            b->message_row = 24;
            // Asked for every cycle of the game over, but queued only when
            // the speaker is idle: the tune repeats until the player leaves.
            if (w.game_over_sound) play_effect(game_over_effect);
            w.game_over = 1;
        } else {
            send_player(w, w.game_over_board, w.game_over_x, w.game_over_y);
            counter_set(w, "LIVES", 1, 0);
            counter_set(w, "HEALTH", 1, 0);
        }
    } else if (counter_get(w, "HEALTH", 0) == 0) {
        counter_set(w, "HEALTH", w.initial_health, 0);
        counter_dec(w, "LIVES", 1, 0);
        show_message(w, "You have died...");
        clear_notes();
        play_effect(death_effect);
        respawn(w);
    }
}

} // namespace vtl
