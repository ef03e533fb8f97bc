// Robot commands for the player, items and world state: placing and
// walking the player, position slots, supplies and keys, locking the
// controls, timed effects, board exits and saving, swapping worlds, the
// board window and the appearance table. Requests that cannot be carried
// out in the middle of a turn go to the transfer fields for the game cycle.
#include <algorithm>

#include "bytecode/bytecode.h"
#include "counters/counters.h"
#include "engine/items.h"
#include "engine/movement.h"
#include "engine/player.h"
#include "engine/world_game.h"
#include "platform/paths.h"
#include "robots/board_ops.h"
#include "robots/commands.h"
#include "robots/interpreter.h"
#include "robots/robot_copy.h"
#include "things/things.h"
#include "ui/error.h"
#include "world/cells.h"
#include "world/view_origin.h"
#include "world/world.h"

namespace vtl {

namespace {

using result = command_result;
constexpr result done = result::completes;

// The transfer the game cycle carries out at the end of the cycle.
enum : int32_t { transfer_restore = 1, transfer_teleport = 3 };

// The order is part of the command format: the code in the argument is the index here, so 0 is
// GEMS and 4 is HEALTH. Moving an entry would change what existing programs give and take.
constexpr const char *item_counters[] = {"GEMS", "AMMO", "TIME", "SCORE", "HEALTH",
                                         "LIVES", "LOBOMBS", "HIBOMBS", "COINS"};
constexpr int item_total = static_cast<int>(sizeof item_counters / sizeof item_counters[0]);
static_assert(item_total == 9);

// Appearance entries of the index space the commands write.
constexpr int bullet_chars = 306;   // + 4 x type + direction
// Follows the bullets directly: three types of four directions take 306 to 317.
constexpr int player_chars = 318;   // + direction
constexpr int player_color = 322;
// Direction 1 writes 250 and direction 4 writes 253, the last entry before the thin arrows.
constexpr int thick_arrows = 250;   // + direction
constexpr int thin_arrows = 254;

// The item counter an item argument names; null for a code beyond them.
const char *item_counter(const turn_state &t, int index) {
    // Callers treat the null as "do nothing", so an unknown item neither changes a counter nor
    // jumps to a label.
    int code = argument_code(t, index);
    return code < item_total ? item_counters[code] : nullptr;
}

// Tested before d - 1 is used as an index or passed on, as the engine functions and the exits
// count directions from 0.
bool robot_direction(int d) { return d >= 1 && d <= 4; }

// (x, y) through the "rel" prefix of the command, clamped into the board.
void single_pair(turn_state &t, int xi, int yi, int &x, int &y) {
    x = argument_value(t, xi);
    y = argument_value(t, yi);
    rel_apply_single(t.w, t.x, t.y, x, y);
}

// ---- Placing and moving the player

result cmd_put_player_xy(turn_state &t) {
    int x, y;
    single_pair(t, 0, 1, x, y);
    // A refused placement leaves the turn running; only a successful one ends it.
    if (!player_to(t.w, x, y)) return done;
    t.turn_over = true;
    // The player stands where this robot stood: the robot was deleted.
    if (t.id != 0 && t.w.player_x == t.x && t.w.player_y == t.y) return result::returns;
    return done;
}

result cmd_put_player_dir(turn_state &t) {
    int d = argument_direction(t, 0);
    board *b = t.w.active_board;
    int nx, ny;
    // step_dir must return 0 for nx and ny to be used. A turn with id 0 does nothing here.
    if (!b || t.id == 0 || !robot_direction(d) || step_dir(*b, t.x, t.y, d - 1, nx, ny) != 0) return done;
    if (player_to(t.w, nx, ny)) t.turn_over = true;
    return done;
}

result cmd_if_player_xy(turn_state &t) {
    int x, y;
    single_pair(t, 0, 1, x, y);
    // The compared position has been through the "rel" prefix and the clamping, so coordinates
    // beyond the board are tested as the nearest cell that single_pair yields.
    if (x == t.w.player_x && y == t.w.player_y) goto_label(t, 2);
    return done;
}

// The walk may switch boards or message this robot, so its state is stored
// as if the command had completed before the player moves.
result walk_player_for(turn_state &t, bool with_else) {
    int d = argument_direction(t, 0);
    if (!robot_direction(d)) return done;
    world &w = t.w;
    robot &r = t.r;
    // The prefixes are cleared before the walk, so that nothing it sets off sees those meant for
    // this command.
    w.rel_first = w.rel_single = w.rel_last = 0;
    // The smaller of the recorded size and the stored bytes is the limit, which keeps next_command
    // and the read of program[next] inside the vector.
    int size = std::min(r.program_size, static_cast<int>(r.program.size()));
    int next = next_command(r.program.data(), size, r.program_line);
    r.line_position = 0;
    // The program resumes at the following command. If that lies outside the program or is the
    // zero byte at its end, 0 is stored instead.
    r.program_line = (next > 0 && next < size && r.program[next] != 0) ? next : 0;
    r.cycles_waited = 0;
    r.pos_x = t.x;
    r.pos_y = t.y;
    // Taken before the walk so that the "else" form can tell afterwards whether anything came of
    // it.
    int old_x = w.player_x, old_y = w.player_y, old_board = w.active_board_id, old_transfer = w.transfer_kind;
    walk_player(w, d - 1);
    // The walk counts as blocked only if position, board and pending transfer are all unchanged
    // and no world was reloaded. A walk that merely requests a transfer therefore does not take
    // the label. The jump comes after program_line was stored and so replaces the resume point.
    if (with_else && !w.world_reloaded && w.player_x == old_x && w.player_y == old_y &&
        w.active_board_id == old_board && w.transfer_kind == old_transfer)
        goto_label(t, 1);
    return result::returns;
}

result cmd_move_player(turn_state &t) { return walk_player_for(t, false); }
result cmd_move_player_else(turn_state &t) { return walk_player_for(t, true); }

// The destination is clamped into the board the player goes to; the "rel"
// offsets are those of this board.
result cmd_teleport_player(turn_state &t) {
    world &w = t.w;
    char name[interp_size];
    int target = board_by_name(w, argument_interpolated(t, 0, name));
    // An unknown name, an index out of range or an empty board entry cancels the teleport before
    // any transfer field is touched.
    if (target == no_board || target < 0 || target >= static_cast<int>(w.boards.size()) || !w.boards[target])
        return done;
    int x = argument_value(t, 1), y = argument_value(t, 2);
    // The offset is added by hand from the present board. With the robot at (10, 5) and prefix 1,
    // the arguments 3 and -2 give (13, 3).
    switch (w.rel_single) {
    case 1: x += t.x; y += t.y; break;
    case 2: locate_player(w); x += w.player_x; y += w.player_y; break;
    case 3: x += counter_get(w, "XPOS", 0); y += counter_get(w, "YPOS", 0); break;
    default: break;
    }
    int kept = w.rel_single;
    // With the prefix at 0 and the target board made active for a moment, rel_apply_single only
    // clamps, and does so to the target's size. Both fields must be put back, or the rest of the
    // turn would run against the wrong board.
    w.rel_single = 0;
    board *current = w.active_board;
    w.active_board = w.boards[target];
    rel_apply_single(w, t.x, t.y, x, y);
    w.active_board = current;
    w.rel_single = kept;
    t.turn_over = true;
    // Only the request is recorded; the player and the active board stay as they are until the
    // game cycle carries it out.
    w.transfer_board = target;
    w.transfer_x = x;
    w.transfer_y = y;
    w.transfer_kind = transfer_teleport;
    return done;
}

// ---- Position slots

int slot_of(int32_t n) { return n >= 1 && n <= 8 ? n - 1 : 0; }

// The board id is kept with the coordinates, so a slot can lead back to another board. s must
// already be an index from 0 to 7.
void save_position(world &w, int s) {
    w.saved_x[s] = w.player_x;
    w.saved_y[s] = w.player_y;
    w.saved_board[s] = w.active_board_id;
}

// Copies the slot into the transfer fields and moves nothing yet. There is one set of these
// fields, so a later request in the same cycle replaces this one.
void restore_position(world &w, int s) {
    w.transfer_kind = transfer_restore;
    w.transfer_board = w.saved_board[s];
    w.transfer_x = w.saved_x[s];
    w.transfer_y = w.saved_y[s];
}

result cmd_save_position(turn_state &t) {
    save_position(t.w, 0);
    return done;
}

result cmd_restore_position(turn_state &t) {
    restore_position(t.w, 0);
    t.turn_over = true;
    return done;
}

result cmd_exchange_position(turn_state &t) {
    // The slot has to be read before it is overwritten. As the restore only files a request, the
    // player's position is still the present one when it is saved.
    restore_position(t.w, 0);
    save_position(t.w, 0);
    t.turn_over = true;
    return done;
}

result cmd_save_position_to(turn_state &t) {
    // Slots are numbered 1 to 8 in programs; any other number falls back to the first, so 9 and 1
    // mean the same slot, which is also the one the plain position commands use.
    save_position(t.w, slot_of(argument_value(t, 0)));
    return done;
}

result cmd_restore_position_from(turn_state &t) {
    restore_position(t.w, slot_of(argument_value(t, 0)));
    t.turn_over = true;
    return done;
}

result cmd_exchange_position_with(turn_state &t) {
    int s = slot_of(argument_value(t, 0));
    restore_position(t.w, s);
    save_position(t.w, s);
    t.turn_over = true;
    return done;
}

// The robot leaves a copy of itself where the player stood.
result restore_and_duplicate(turn_state &t, bool exchange) {
    world &w = t.w;
    board *b = w.active_board;
    // The player's present cell is noted first, since this is where the copy goes.
    int px = w.player_x, py = w.player_y, s = slot_of(argument_value(t, 0));
    restore_position(w, s);
    // As with the plain exchange, saving comes after the restore has read the slot.
    if (exchange) save_position(w, s);
    // The cell is checked against the board because it is used as a plane index below.
    if (!b || px < 0 || py < 0 || px >= b->width || py >= b->height) return done;
    // The result is the number of the new robot, or -1 when none was made, and then the board is
    // left unchanged.
    int n = robot_duplicate(*b, t.r, px, py);
    if (n == -1) return done;
    size_t at = static_cast<size_t>(py) * static_cast<size_t>(b->width) + static_cast<size_t>(px);
    // Used when the robot has no cell of its own to copy from; otherwise the copy takes the id and
    // colour found under the original.
    int id = thing_robot, color = 7;
    if (t.id != 0 && t.x >= 0 && t.y >= 0 && t.x < b->width && t.y < b->height) {
        size_t own = static_cast<size_t>(t.y) * static_cast<size_t>(b->width) + static_cast<size_t>(t.x);
        id = b->id_plane[own];
        color = b->color_plane[own];
    }
    b->id_plane[at] = static_cast<uint8_t>(id);
    b->color_plane[at] = static_cast<uint8_t>(color);
    // The parameter ties the cell to the new robot's number, not to the original's.
    b->param_plane[at] = static_cast<uint8_t>(n);
    // The copy now covers the cell where the player was recorded, so the player has to be located
    // again.
    locate_player(w);
    t.turn_over = true;
    return done;
}

result cmd_restore_duplicate(turn_state &t) { return restore_and_duplicate(t, false); }
result cmd_exchange_duplicate(turn_state &t) { return restore_and_duplicate(t, true); }

// ---- Supplies (the engine's counters, changed on its own behalf)

result cmd_give(turn_state &t) {
    int32_t n = argument_value(t, 0);
    if (const char *c = item_counter(t, 1)) counter_inc(t.w, c, n, 0);
    return done;
}

result cmd_take(turn_state &t) {
    int32_t n = argument_value(t, 0);
    const char *c = item_counter(t, 1);
    // Taking is all or nothing: with 3 GEMS a request for 5 leaves all 3.
    if (c && counter_get(t.w, c, 0) >= n) counter_dec(t.w, c, n, 0);
    return done;
}

result cmd_take_else(turn_state &t) {
    int32_t n = argument_value(t, 0);
    const char *c = item_counter(t, 1);
    if (!c) return done;
    // The same test as the plain form, but a shortage jumps to the label in argument 2.
    if (counter_get(t.w, c, 0) < n)
        goto_label(t, 2);
    else
        counter_dec(t.w, c, n, 0);
    return done;
}

result cmd_trade(turn_state &t) {
    int32_t get_n = argument_value(t, 0), pay_n = argument_value(t, 2);
    const char *get = item_counter(t, 1), *pay = item_counter(t, 3);
    if (!get || !pay) return done;
    // The price is checked before either counter changes. Trading for 10 AMMO at 5 GEMS with only
    // 4 GEMS jumps to the label in argument 4 and leaves both as they were.
    if (counter_get(t.w, pay, 0) < pay_n) {
        goto_label(t, 4);
        return done;
    }
    counter_dec(t.w, pay, pay_n, 0);
    counter_inc(t.w, get, get_n, 0);
    return done;
}

result cmd_givekey(turn_state &t) {
    // Only the low four bits count, so key colours run from 0 to 15 and 17 means 1.
    add_key(t.w, argument_value(t, 0) & 15);
    return done;
}

result cmd_givekey_else(turn_state &t) {
    // A nonzero result means the key could not be added, and only then is the label taken.
    if (add_key(t.w, argument_value(t, 0) & 15) != 0) goto_label(t, 1);
    return done;
}

result cmd_takekey(turn_state &t) {
    remove_key(t.w, argument_value(t, 0) & 15);
    return done;
}

result cmd_takekey_else(turn_state &t) {
    if (remove_key(t.w, argument_value(t, 0) & 15) != 0) goto_label(t, 1);
    return done;
}

result cmd_fillhealth(turn_state &t) {
    counter_set(t.w, "HEALTH", t.w.max_health, 0);
    return done;
}

result cmd_set_maxhealth(turn_state &t) {
    t.w.max_health = argument_value(t, 0);
    // Adding 0 sends HEALTH through the counter code once more, now that the new maximum is
    // stored.
    counter_inc(t.w, "HEALTH", 0, 0);
    return done;
}

result cmd_endgame(turn_state &t) {
    // LIVES goes first, so whatever reacts to HEALTH reaching 0 already finds no lives left.
    counter_set(t.w, "LIVES", 0, 0);
    counter_set(t.w, "HEALTH", 0, 0);
    return done;
}

result cmd_endlife(turn_state &t) {
    counter_set(t.w, "HEALTH", 0, 0);
    return done;
}

// ---- Player controls and timed effects

template <int ns, int ew, int attack, bool set_all>
result lock_player(turn_state &t) {
    // With set_all the three locks are overwritten, which is how one command locks everything and
    // another releases it. Without it only the locks given as 1 are set: lock_player<1, 0, 0,
    // false> leaves the east-west and attack locks alone.
    board *b = t.w.active_board;
    if (!b) return done;
    if (set_all) {
        b->no_move_ns = ns;
        b->no_move_ew = ew;
        b->no_attack = attack;
    } else {
        if (ns) b->no_move_ns = 1;
        if (ew) b->no_move_ew = 1;
        if (attack) b->no_attack = 1;
    }
    return done;
}

template <int32_t world::*field>
result set_timer(turn_state &t) {
    // The value replaces the time left rather than adding to it, so 0 clears the timer.
    t.w.*field = argument_value(t, 0);
    return done;
}

// ---- Boards and worlds

result cmd_board_is(turn_state &t) {
    int d = argument_direction(t, 0);
    char name[interp_size];
    int target = board_by_name(t.w, argument_interpolated(t, 1, name));
    // An unknown board name leaves the present exit in place; removing an exit is left to the
    // separate command below.
    if (robot_direction(d) && target != no_board && t.w.active_board) t.w.active_board->exits[d - 1] = target;
    return done;
}

result cmd_board_none(turn_state &t) {
    int d = argument_direction(t, 0);
    if (robot_direction(d) && t.w.active_board) t.w.active_board->exits[d - 1] = no_board;
    return done;
}

template <int rule>
result set_saving(turn_state &t) {
    if (t.w.active_board) t.w.active_board->saving_rule = rule;
    return done;
}

result cmd_swap_world(turn_state &t) {
    char name[interp_size], path[max_path];
    if (resolve_path(argument_interpolated(t, 0, name), path) != 0) return done;
    // Fail, Retry and Exit; Exit leaves the program from inside the box. A
    // failed swap keeps the present world, which then simply goes on.
    while (world_swap(t.w, path) != 0)
        if (error("Error swapping to next world", error_error, choice_fail | choice_retry | choice_exit, 0x2C01) !=
            choice_retry)
            return done;
    // The current file name changes only after the swap has succeeded, so a failed one leaves it
    // naming the world still in play.
    copy_field(curr_file, sizeof curr_file, path);
    t.w.world_reloaded = reloaded_world;
    // The robot and board of this turn belonged to the world just replaced, so the interpreter
    // must not continue with them.
    return result::returns;
}

// ---- Board window

result cmd_scrollview(turn_state &t) {
    int d = argument_direction(t, 0);
    int32_t n = argument_value(t, 1);
    board *b = t.w.active_board;
    if (!b) return done;
    // Directions 1 and 2 move the window up and down, 3 and 4 right and left. The amount is added
    // to the scroll already in effect, and another direction changes nothing.
    switch (d) {
    case 1: b->view_scroll_y -= n; break;
    case 2: b->view_scroll_y += n; break;
    case 3: b->view_scroll_x += n; break;
    case 4: b->view_scroll_x -= n; break;
    default: break;
    }
    return done;
}

result cmd_scrollview_position(turn_state &t) {
    board *b = t.w.active_board;
    if (!b) return done;
    int x, y, ox, oy;
    single_pair(t, 0, 1, x, y);
    // The scroll is zeroed so that board_view_origin yields the unscrolled origin. The difference
    // to the wanted corner becomes the new scroll: origin 20 and target 50 give 30.
    b->view_scroll_x = b->view_scroll_y = 0;
    board_view_origin(t.w, ox, oy);
    b->view_scroll_x = x - ox;
    b->view_scroll_y = y - oy;
    return done;
}

result cmd_resetview(turn_state &t) {
    if (board *b = t.w.active_board) b->view_scroll_x = b->view_scroll_y = 0;
    return done;
}

result cmd_lockscroll(turn_state &t) {
    board *b = t.w.active_board;
    if (!b) return done;
    int sx = b->view_scroll_x, sy = b->view_scroll_y, ox, oy;
    // The lock takes the origin without the scroll, so the scroll is set aside for the query and
    // put back afterwards.
    b->view_scroll_x = b->view_scroll_y = 0;
    board_view_origin(t.w, ox, oy);
    b->view_scroll_x = sx;
    b->view_scroll_y = sy;
    b->view_lock_x = ox;
    b->view_lock_y = oy;
    return done;
}

result cmd_unlockscroll(turn_state &t) {
    // -1 in both fields marks the view as not locked.
    if (board *b = t.w.active_board) b->view_lock_x = b->view_lock_y = -1;
    return done;
}

result cmd_viewport(turn_state &t) {
    board *b = t.w.active_board;
    if (!b) return done;
    // 64 bits keep x + view_width from overflowing when a program passes a very large number.
    int64_t x = argument_value(t, 0), y = argument_value(t, 1);
    // A window that would not fit is placed against the right edge, and so is one with a negative
    // x: at width 60 both 30 and -1 give 20. Rows work the same way with 25.
    if (x < 0 || x + b->view_width > 80) x = 80 - b->view_width;
    if (y < 0 || y + b->view_height > 25) y = 25 - b->view_height;
    b->view_x = static_cast<int32_t>(x);
    b->view_y = static_cast<int32_t>(y);
    return done;
}

// Sizes end up between 1 and the limit. For 80 columns, 0 gives 1, 40 stays 40, and both 100 and
// -5 give 80.
int window_size(int32_t v, int limit) { return v == 0 ? 1 : (v >= limit || v < 0) ? limit : v; }

result cmd_viewport_size(turn_state &t) {
    board *b = t.w.active_board;
    if (!b) return done;
    int w = window_size(argument_value(t, 0), 80), h = window_size(argument_value(t, 1), 25);
    // The window keeps its corner where it can and moves left only as far as needed: at x = 30 a
    // new width of 60 puts it at 20. As w is at most 80, x cannot become negative this way.
    if (b->view_x + w > 80) b->view_x = 80 - w;
    if (b->view_y + h > 25) b->view_y = 25 - h;
    b->view_width = w;
    b->view_height = h;
    return done;
}

// ---- Appearance

template <int first, int step, int count>
result set_chars(turn_state &t) {
    int c = argument_value(t, 0);
    // A step of 4 with a count of 3 sets one direction for all three bullet types, so bullet_chars
    // + 1 writes 307, 311 and 315. A step of 1 with a count of 4 covers the player's four
    // directions.
    for (int i = 0; i < count; i++) appearance_set(t.w, first + i * step, c);
    return done;
}

template <int first>
result set_char_by_dir(turn_state &t) {
    int d = argument_direction(t, 0);
    // first is the entry for direction 1, so the same template serves both arrow tables and the
    // player.
    if (robot_direction(d)) appearance_set(t.w, first + d - 1, argument_value(t, 1));
    return done;
}

// A colour with "?" keeps that half of the hue, as every written colour does.
template <int type>
result set_bullet_hue(turn_state &t) {
    // A reference, because the old hue is both an input of the combination and the place of the
    // result.
    uint8_t &hue = t.w.bullet_hues[type];
    hue = static_cast<uint8_t>(color_combine(argument_color(t, 0), hue));
    return done;
}

result cmd_bulletcolor(turn_state &t) {
    int c = argument_color(t, 0);
    // Each hue is combined with its own old value, so a "?" half keeps the differences between the
    // bullet types.
    for (uint8_t &h : t.w.bullet_hues) h = static_cast<uint8_t>(color_combine(c, h));
    return done;
}

result cmd_missilecolor(turn_state &t) {
    t.w.missile_hue = static_cast<uint8_t>(color_combine(argument_color(t, 0), t.w.missile_hue));
    return done;
}

// While invincible the player flashes: the colour is the one it takes
// when the invincibility ends.
result cmd_playercolor(turn_state &t) {
    int c = argument_color(t, 0);
    if (counter_get(t.w, "INVINCO", 0) != 0)
        t.w.saved_player_color = color_combine(c, t.w.saved_player_color);
    else
        appearance_set(t.w, player_color, color_combine(c, appearance_get(t.w, player_color)));
    return done;
}

result cmd_change_char_id(turn_state &t) {
    int n = argument_value(t, 0), c = argument_value(t, 1);
    // The range check covers the whole index space, so this command can also write the entries
    // that the specialised commands above set, the player's colour among them.
    if (n >= 0 && n < appearance_index_total) appearance_set(t.w, n, c);
    return done;
}

// Each row pairs a command number with its handler. Handlers that differ only in constants are
// template instances, so the constants in the row decide what the command does.
constexpr command_row rows[] = {
    {33, cmd_give},
    {34, cmd_take},
    {35, cmd_take_else},
    {36, cmd_endgame},
    {37, cmd_endlife},
    {56, lock_player<1, 1, 1, true>},
    {57, lock_player<0, 0, 0, true>},
    {58, lock_player<1, 0, 0, false>},
    {59, lock_player<0, 1, 0, false>},
    {60, lock_player<0, 0, 1, false>},
    {61, cmd_move_player},
    {62, cmd_move_player_else},
    {63, cmd_put_player_xy},
    {66, cmd_if_player_xy},
    {67, cmd_put_player_dir},
    {87, set_chars<bullet_chars + 0, 4, 3>},
    {88, set_chars<bullet_chars + 1, 4, 3>},
    {89, set_chars<bullet_chars + 2, 4, 3>},
    {90, set_chars<bullet_chars + 3, 4, 3>},
    {91, cmd_givekey},
    {92, cmd_givekey_else},
    {93, cmd_takekey},
    {94, cmd_takekey_else},
    {98, cmd_trade},
    {109, cmd_teleport_player},
    {110, cmd_scrollview},
    {115, set_chars<player_chars, 1, 4>},
    {121, cmd_board_is},
    {122, cmd_board_none},
    {126, set_timer<&world::blind_time>},
    {127, set_timer<&world::firewalk_time>},
    {128, set_timer<&world::freeze_time>},
    {129, set_timer<&world::slow_time>},
    {130, set_timer<&world::wind_time>},
    {136, cmd_playercolor},
    {137, cmd_bulletcolor},
    {138, cmd_missilecolor},
    {143, cmd_change_char_id},
    {146, cmd_fillhealth},
    {147, set_char_by_dir<thick_arrows>},
    {148, set_char_by_dir<thin_arrows>},
    {149, cmd_set_maxhealth},
    {150, cmd_save_position},
    {151, cmd_restore_position},
    {152, cmd_exchange_position},
    {156, cmd_resetview},
    {164, cmd_viewport},
    {165, cmd_viewport_size},
    {168, cmd_save_position_to},
    {169, cmd_restore_position_from},
    {170, cmd_exchange_position_with},
    {171, cmd_restore_duplicate},
    {172, cmd_exchange_duplicate},
    {173, set_chars<bullet_chars + 0, 1, 1>},
    {174, set_chars<bullet_chars + 1, 1, 1>},
    {175, set_chars<bullet_chars + 2, 1, 1>},
    {176, set_chars<bullet_chars + 3, 1, 1>},
    {177, set_chars<bullet_chars + 4, 1, 1>},
    {178, set_chars<bullet_chars + 5, 1, 1>},
    {179, set_chars<bullet_chars + 6, 1, 1>},
    {180, set_chars<bullet_chars + 7, 1, 1>},
    {181, set_chars<bullet_chars + 8, 1, 1>},
    {182, set_chars<bullet_chars + 9, 1, 1>},
    {183, set_chars<bullet_chars + 10, 1, 1>},
    {184, set_chars<bullet_chars + 11, 1, 1>},
    {185, set_bullet_hue<0>},
    {186, set_bullet_hue<1>},
    {187, set_bullet_hue<2>},
    {220, set_char_by_dir<player_chars>},
    {225, cmd_scrollview_position},
    {226, cmd_swap_world},
    {229, cmd_lockscroll},
    {230, cmd_unlockscroll},
    {235, set_saving<0>},
    {236, set_saving<1>},
    {237, set_saving<2>},
};
// The count is fixed on purpose: adding or dropping a row fails to compile until the number is
// changed with it.
static_assert(sizeof rows / sizeof rows[0] == 76);

} // namespace

// The span points into a constant array that lives as long as the program, so callers may keep it.
std::span<const command_row> player_command_rows() { return rows; }

} // namespace vtl
