// The end of a game cycle: a world a robot reloaded, or the pending move to
// another board (through an edge, a passage, or a robot's teleport) with the
// rules for where the player arrives.
#include "engine/cycle_steps.h"
#include "engine/player.h"

#include <string_view>
#include <strings.h>

#include "audio/audio.h"
#include "counters/counters.h"
#include "display/palette.h"
#include "engine/movement.h"
#include "engine/placing.h"
#include "engine/robot_hooks.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/world.h"

namespace vtl {

namespace {

void restart_music(world &w) {
    start_module(w.active_board->mod_name);
    copy_field(w.playing_mod, sizeof w.playing_mod, w.active_board->mod_name);
}

void leave_board(world &w) {
    board &old = *w.active_board;
    if (!w.clear_messages_on_exit) return;
    old.message_timer = 0;
    size_t cells = static_cast<size_t>(old.width) * old.height;
    for (size_t i = 0; i < cells && i < old.id_plane.size(); i++)
        if (old.id_plane[i] == thing_bullet || old.id_plane[i] == thing_shooting_fire)
            remove_top_at(w, static_cast<int>(i));
}

int whirlpool_as_one(int id) {
    return id >= thing_whirlpool && id <= thing_whirlpool4 ? thing_whirlpool : id;
}

// The best matching passage, the later one of equals in row order: the
// same thing in the same colour, then any passage in the same colour, the
// same thing in the same foreground, any passage in that foreground, and
// last the same thing in any colour.
void arrive_at_passage(world &w) {
    board &b = *w.active_board;
    int wanted = whirlpool_as_one(w.transfer_id);
    int slot[5] = {-1, -1, -1, -1, -1};
    int cells = b.width * b.height;
    for (int i = 0; i < cells; i++) {
        int id = b.id_plane[i];
        if (id == thing_player) {
            w.player_x = i % b.width;
            w.player_y = i / b.width;
            remove_top_at(w, i);
            id = b.id_plane[i];
        }
        int color = b.color_plane[i];
        bool same = color == w.transfer_color;
        bool same_fore = (color & 0x0F) == (w.transfer_color & 0x0F);
        if (whirlpool_as_one(id) == wanted)
            slot[same ? 0 : same_fore ? 2 : 4] = i;
        else if (thing_has(id, prop_passage) && (same || same_fore))
            slot[same ? 1 : 3] = i;
    }
    for (int s : slot) {
        if (s < 0) continue;
        w.player_x = s % b.width;
        w.player_y = s / b.width;
        break;
    }
    // A position kept from a larger board is put on this board's edge, where
    // the player is placed, or the position would name a cell beyond it.
    w.player_x = w.player_x < 0 ? 0 : (w.player_x >= b.width ? b.width - 1 : w.player_x);
    w.player_y = w.player_y < 0 ? 0 : (w.player_y >= b.height ? b.height - 1 : w.player_y);
    place_thing(w, w.player_x, w.player_y, thing_player, 0, 0);
}

void arrive_at(world &w) {
    board &b = *w.active_board;
    int x = w.transfer_x < 0 ? 0 : (w.transfer_x >= b.width ? b.width - 1 : w.transfer_x);
    int y = w.transfer_y < 0 ? 0 : (w.transfer_y >= b.height ? b.height - 1 : w.transfer_y);
    locate_player(w);
    player_to(w, x, y);
}

void carry_over_dirs(world &w, int kept) {
    board &b = *w.active_board;
    int offset = w.player_x + w.player_y * b.width;
    bool on_ice = offset >= 0 && offset < b.width * b.height &&
                  b.under_id_plane[offset] == thing_ice;
    if (on_ice)
        b.player_dirs = kept;
    else
        b.player_dirs = (b.player_dirs & ~player_facing_mask) | (kept & player_facing_mask);
}

} // namespace

int carry_out_transfer(world &w, int &fade_in_flag) {
    if (w.world_reloaded) {
        if (w.world_reloaded != reloaded_game) {
            restart_music(w);
            robot_calls().raise_builtin(w, 0, msg_justloaded);
        }
        robot_calls().raise_builtin(w, 0, msg_justentered);
        return 1;
    }
    if (w.transfer_kind == 0) return 0;
    int kind = w.transfer_kind;
    int kept_dirs = w.active_board->player_dirs;
    leave_board(w);
    w.player_under_id = w.player_under_param = 0;
    w.player_under_color = 7;
    int n = w.transfer_board;
    if (n != w.active_board_id && n >= 0 && n < w.board_count &&
        n < static_cast<int>(w.boards.size()) && w.boards[n]) {
        for (size_t i = 1; i < w.active_board->robots.size(); i++)
            if (robot *r = w.active_board->robots[i]; r && r != &w.world_robot) robot_release_memos(*r);
        w.active_board_id = n;
        w.active_board = w.boards[n];
    }
    board &b = *w.active_board;
    if (strcasecmp(w.playing_mod, b.mod_name) != 0 && std::string_view(b.mod_name) != "*")
        mod_change_pending = 1;
    counter_set(w, "TIME", b.board_time_limit, 0);
    if (kind == 2)
        arrive_at_passage(w);
    else
        arrive_at(w);
    robot_calls().raise_builtin(w, 0, msg_justentered);
    w.restart_x = w.player_x;
    w.restart_y = w.player_y;
    carry_over_dirs(w, kept_dirs);
    if (kind != 3) {
        if (!is_faded()) fade_in_flag = 1;
        fade_out_gradual();
    }
    w.transfer_kind = 0;
    return 1;
}

} // namespace vtl
