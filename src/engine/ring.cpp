// Rotating the eight cells around a rotator, and finding (or making) the
// player on the active board.
#include "engine/board_cells.h"
#include "engine/movement.h"
#include "engine/placing.h"
#include "world/cells.h"

namespace vtl {

namespace {

constexpr int ring_size = 8;
constexpr uint8_t rotated_mark = 2;

struct ring_cell {
    int dx, dy;
};
// Things move from each position to the one before it.
constexpr ring_cell clockwise_ring[ring_size] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1},
                                                 {1, 1},   {1, 0},  {1, -1}, {0, -1}};
constexpr ring_cell counter_clockwise_ring[ring_size] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                                         {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};

int next(int i) { return (i + 1) % ring_size; }

bool open_cell(const board &b, int offset) {
    int t = b.id_plane[offset];
    return thing_has(t, prop_floor) && t != thing_goop;
}

bool movable(const world &w, const board &b, int offset) {
    int t = b.id_plane[offset];
    if (t == thing_gate || !thing_has(t, prop_slides_ns | prop_slides_ew | prop_push_any_way)) return false;
    return static_cast<size_t>(offset) >= w.cell_marks.size() || !(w.cell_marks[offset] & rotated_mark);
}

// A ring with no open cell turns only when every thing in it is a Gate or
// slides without being pushable every way.
bool full_ring_turns(const board &b, const int (&offsets)[ring_size]) {
    for (int offset : offsets) {
        int t = b.id_plane[offset];
        bool slides = thing_has(t, prop_slides_ns | prop_slides_ew) && !thing_has(t, prop_push_any_way);
        if (t != thing_gate && !slides) return false;
    }
    return true;
}

void turn_full_ring(board &b, const int (&offsets)[ring_size]) {
    uint8_t id = b.id_plane[offsets[0]], color = b.color_plane[offsets[0]], param = b.param_plane[offsets[0]];
    for (int k = 0; k < ring_size - 1; k++) {
        b.id_plane[offsets[k]] = b.id_plane[offsets[k + 1]];
        b.color_plane[offsets[k]] = b.color_plane[offsets[k + 1]];
        b.param_plane[offsets[k]] = b.param_plane[offsets[k + 1]];
    }
    b.id_plane[offsets[ring_size - 1]] = id;
    b.color_plane[offsets[ring_size - 1]] = color;
    b.param_plane[offsets[ring_size - 1]] = param;
}

// Moves the thing at offset from into offset to. The player leaves first so
// that its under-memory returns to the cell it stood on.
void shift_thing(world &w, int from, int to) {
    board &b = *w.active_board;
    int id = b.id_plane[from], color = b.color_plane[from], param = b.param_plane[from];
    remove_top_at(w, from);
    place_thing_at(w, to, id, color, param);
    if (static_cast<size_t>(to) < w.cell_marks.size()) w.cell_marks[to] |= rotated_mark;
}

} // namespace

void rotate_ring(world &w, int x, int y, int counter_clockwise) {
    if (!w.active_board) return;
    board &b = *w.active_board;
    if (x < 1 || y < 1 || x >= b.width - 1 || y >= b.height - 1) return;
    const ring_cell *ring = counter_clockwise ? counter_clockwise_ring : clockwise_ring;
    int offsets[ring_size];
    for (int k = 0; k < ring_size; k++) offsets[k] = cell_offset(b, x + ring[k].dx, y + ring[k].dy);

    int i = 0;
    while (i < ring_size && !open_cell(b, offsets[i])) i++;
    if (i == ring_size) {
        if (full_ring_turns(b, offsets)) turn_full_ring(b, offsets);
        return;
    }
    int end = (i + ring_size - 1) % ring_size;
    while (i != end) {
        int j = next(i);
        if (movable(w, b, offsets[j])) {
            shift_thing(w, offsets[j], offsets[i]);
            i = j;
        } else {
            int k = j;
            while (k != end && !open_cell(b, offsets[k])) k = next(k);
            i = k;
        }
        if (j == end) break;
    }
}

void locate_player(world &w) {
    if (!w.active_board) return;
    board &b = *w.active_board;
    int cells = b.width * b.height;
    if (b.width <= 0 || b.height <= 0 || b.id_plane.size() < static_cast<size_t>(cells)) return;
    if (w.player_x < 0 || w.player_x >= b.width) w.player_x = 0;
    if (w.player_y < 0 || w.player_y >= b.height) w.player_y = 0;
    if (top_id(b, w.player_x, w.player_y) == thing_player) return;
    for (int offset = 0; offset < cells; offset++) {
        if (b.id_plane[offset] == thing_player) {
            w.player_x = offset % b.width;
            w.player_y = offset / b.width;
            return;
        }
    }
    for (int offset = 0; offset < cells; offset++) {
        if (thing_has(b.id_plane[offset], prop_floor)) {
            w.player_x = offset % b.width;
            w.player_y = offset / b.width;
            place_thing_at(w, offset, thing_player, 0, 0);
            return;
        }
    }
    // No floor anywhere: the player goes into the corner, and the robot,
    // scroll or sensor that stood there goes with its record.
    w.player_x = 0;
    w.player_y = 0;
    int corner = b.id_plane[0];
    int number = b.param_plane[0];
    if (is_robot_id(corner) && (!board_robot(b, number) || number == w.turn_robot)) {
        // A robot whose turn is running on its record is left off the board
        // rather than freed under the interpreter; it never runs again from
        // a cell. A damaged cell naming no board robot has nothing to free
        // (and must never reach the global robot).
        place_thing_at(w, 0, thing_player, 0, 0);
        return;
    }
    put_at(w, thing_player, 0, 0, 0, 0);
    // A sensor slips under a player placed on it; with its record gone it
    // must not stay there to surface later as a sensor of no one.
    if (corner == thing_sensor && b.under_id_plane[0] == thing_sensor) remove_under(w, 0, 0);
}

} // namespace vtl
