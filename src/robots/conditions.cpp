// The conditions of the "if" command and the coordinate prefixes that the
// "rel" commands set for the command after them.
#include "audio/audio.h"
#include "bytecode/codes.h"
#include "counters/counters.h"
#include "engine/movement.h"
#include "input/input_state.h"
#include "robots/interpreter.h"
#include "things/things.h"
#include "world/world.h"

namespace vtl {

namespace {

// Only for these is the high byte of the code resolved as a direction; for the others it is
// ignored.
bool takes_direction(int c) {
    return c == cond_walking || c == cond_touching || c == cond_blocked || c == cond_lastshot ||
           c == cond_lasttouch;
}

int clamp(int v, int size) { return v < 0 ? 0 : v >= size ? size - 1 : v; }

// d counts from 0 here, one below the 1..4 of the conditions. A step_dir result other than 0
// counts as no neighbour.
bool neighbour_is_player(const world &w, const board &b, int x, int y, int d) {
    int nx = x, ny = y;
    return step_dir(b, x, y, d, nx, ny) == 0 && nx == w.player_x && ny == w.player_y;
}

// Id 0 is the global robot, so even the "no direction" form is false for it. For other robots that
// form holds when none of the four neighbours is the player.
bool touching(world &w, int id, int x, int y, int d) {
    if (id == 0 || !w.active_board) return false;
    const board &b = *w.active_board;
    if (d >= 1 && d <= 4) return neighbour_is_player(w, b, x, y, d - 1);
    if (d != rdir_anydir && d != rdir_nodir) return false;
    bool any = false;
    for (int k = 0; k < 4; k++) any = any || neighbour_is_player(w, b, x, y, k);
    return d == rdir_nodir ? !any : any;
}

// The flags start as a copy of the robot's own and a prefix replaces them: 2 takes the
// surroundings of the player, 3 those of the cell in "XPOS"/"YPOS". The caller's array is not
// changed.
bool blocked_test(world &w, int id, const int robot_blocked[4], int d) {
    int flags[4] = {robot_blocked[0], robot_blocked[1], robot_blocked[2], robot_blocked[3]};
    if (w.rel_single == 2) {
        compute_blocked(w, w.player_x, w.player_y, id, flags);
    } else if (w.rel_single == 3 && w.active_board) {
        // A counter may lie outside the board, so it is clamped before it serves as a cell: at
        // width 100, -5 becomes 0 and 100 becomes 99.
        int cx = clamp(counter_get(w, "XPOS", 0), w.active_board->width);
        int cy = clamp(counter_get(w, "YPOS", 0), w.active_board->height);
        compute_blocked(w, cx, cy, id, flags);
    }
    if (d >= 1 && d <= 4) return flags[d - 1] != 0;
    bool any = flags[0] || flags[1] || flags[2] || flags[3];
    // Idle and "no direction" ask for all four sides free; whatever else gets here asks for at
    // least one blocked side.
    return d == rdir_idle || d == rdir_nodir ? !any : any;
}

// Gives -1 without a board or for a cell outside it, which keeps the plane from being read out of
// range.
int under_thing(const world &w, int x, int y) {
    const board *b = w.active_board;
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return -1;
    return b->under_id_plane[static_cast<size_t>(y) * b->width + x];
}

} // namespace

bool condition_holds(world &w, int id, int x, int y, int walk_direction, const int blocked[4],
                     int code) {
    // The low byte is the condition, the next one its direction: 0x0203 is condition 3 with
    // direction 2.
    int condition = code & 0xFF;
    int d = 0;
    if (takes_direction(condition))
        d = resolve_dir(w, (code >> 8) & 0xFF, x, y, walk_direction, blocked);
    switch (condition) {
    case cond_walking:
        // 0 to 4 must match exactly, 0 being a robot that stands still. Past the "no direction"
        // case below, any walk will do.
        if (d >= 0 && d <= 4) return walk_direction == d;
        if (d == rdir_nodir) return walk_direction == 0;
        return walk_direction != 0;
    case cond_swimming: {
        int u = under_thing(w, x, y);
        // This range test relies on the water ids being numbered in one run, with still water
        // first.
        return id != 0 && u >= thing_still_water && u <= thing_w_water;
    }
    case cond_firewalking: {
        int u = under_thing(w, x, y);
        return id != 0 && (u == thing_fire || u == thing_lava);
    }
    case cond_touching: return touching(w, id, x, y, d);
    case cond_blocked: return blocked_test(w, id, blocked, d);
    case cond_aligned: return id != 0 && (x == w.player_x || y == w.player_y);
    case cond_alignedns: return id != 0 && x == w.player_x;
    case cond_alignedew: return id != 0 && y == w.player_y;
    case cond_lastshot: {
        // Only a single side can match shot_from, so "any direction" is false here rather than a
        // test for any shot.
        if (id == 0 || d < 1 || d > 4 || !w.active_board) return false;
        const robot *r = w.active_board->robots[id];
        return r && d == r->shot_from;
    }
    case cond_lasttouch: {
        if (id == 0 || !w.active_board) return false;
        int again = resolve_dir(w, d, x, y, walk_direction, blocked);
        const robot *r = w.active_board->robots[id];
        return r && again >= 1 && again <= 4 && again == r->touched_from;
    }
    // From here down neither the id nor the cell is read, so these conditions work for the global
    // robot too.
    case cond_rightpressed: return key_held(1, 275) != 0;
    case cond_leftpressed: return key_held(1, 276) != 0;
    case cond_uppressed: return key_held(1, 273) != 0;
    case cond_downpressed: return key_held(1, 274) != 0;
    case cond_spacepressed: return key_held(1, 32) != 0;
    case cond_delpressed: return key_held(1, 127) != 0;
    case cond_musicon: return music_switch() != 0;
    case cond_pcsfxon: return speaker_switch() != 0;
    default: return false;
    }
}

// ---- Coordinate prefixes

namespace {

// Offsets for the first or last pair: kind 1/5 robot, 2/6 player, 3 the
// pair's own counters, 7 "XPOS"/"YPOS".
void pair_offset(world &w, int kind, int rx, int ry, const char *cx, const char *cy, int &x,
                 int &y) {
    switch (kind) {
    case 1:
    case 5: x += rx; y += ry; break;
    case 2:
    // locate_player comes first because the two coordinates added here are read from the world
    // after it.
    case 6: locate_player(w); x += w.player_x; y += w.player_y; break;
    case 3: x += counter_get(w, cx, 0); y += counter_get(w, cy, 0); break;
    case 7: x += counter_get(w, "XPOS", 0); y += counter_get(w, "YPOS", 0); break;
    default: break;
    }
}

// Without a board the size is 1, so clamping turns every coordinate into 0.
int board_width(const world &w) { return w.active_board ? w.active_board->width : 1; }
int board_height(const world &w) { return w.active_board ? w.active_board->height : 1; }

} // namespace

// The values given are offsets when a prefix is set and absolute when not; both are clamped. A
// robot at column 10 with x = -15 gets -5, then 0.
void rel_apply_single(world &w, int rx, int ry, int &x, int &y) {
    switch (w.rel_single) {
    case 1: x += rx; y += ry; break;
    case 2: locate_player(w); x += w.player_x; y += w.player_y; break;
    case 3: x += counter_get(w, "XPOS", 0); y += counter_get(w, "YPOS", 0); break;
    default: break;
    }
    x = clamp(x, board_width(w));
    y = clamp(y, board_height(w));
}

void rel_apply_first(world &w, int rx, int ry, int &x, int &y, int width, int height) {
    pair_offset(w, w.rel_first, rx, ry, "FIRSTXPOS", "FIRSTYPOS", x, y);
    x = clamp(x, width);
    y = clamp(y, height);
}

// The last pair has its own prefix kind and counters, so the two corners can be relative to
// different things.
void rel_apply_last(world &w, int rx, int ry, int &x, int &y, int width, int height) {
    pair_offset(w, w.rel_last, rx, ry, "LASTXPOS", "LASTYPOS", x, y);
    x = clamp(x, width);
    y = clamp(y, height);
}

// Each corner is clamped by itself and the two are not put in order: x1 may come out larger than
// x2.
void rel_apply_pair(world &w, int rx, int ry, int &x1, int &y1, int &x2, int &y2) {
    rel_apply_first(w, rx, ry, x1, y1, board_width(w), board_height(w));
    rel_apply_last(w, rx, ry, x2, y2, board_width(w), board_height(w));
}

// Shares rel_first with the first pair but reads it differently: kind 3 takes "XPOS"/"YPOS", not
// the "FIRST" counters, and kinds 5 to 7 add nothing.
void rel_apply_image(world &w, int rx, int ry, int &x, int &y, int width, int height) {
    switch (w.rel_first) {
    case 1: x += rx; y += ry; break;
    case 2: locate_player(w); x += w.player_x; y += w.player_y; break;
    case 3: x += counter_get(w, "XPOS", 0); y += counter_get(w, "YPOS", 0); break;
    default: break;
    }
    x = clamp(x, width);
    y = clamp(y, height);
}

} // namespace vtl
