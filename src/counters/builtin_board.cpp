// Built-in counters of the active board (its size, the cell at "board_x",
// "board_y", the overlay, the window's scroll, the input line) and of the
// game (score, command limit, speed, messages) and the time of day.
#include <cstdio>
#include <ctime>

#include "counters/builtin_entries.h"
#include "counters/counters.h"
#include "input/input_state.h"
#include "platform/platform.h"
#include "things/things.h"
#include "world/cells.h"
#include "world/view_origin.h"
#include "world/world.h"

namespace vtl {

namespace {

// The plane offset of the cell named by two counters, or -1 when the offset
// lies outside the board (an x beyond the row reaches into the next row, as
// authors of old worlds rely on).
int64_t cell_offset(world &w, const char *x_name, const char *y_name, int robot_id) {
    // Without an active board the result is -1, so a caller that gets 0 or more may use
    // w.active_board without testing it again.
    board *b = w.active_board;
    if (!b) return -1;
    int64_t x = counter_get(w, x_name, robot_id), y = counter_get(w, y_name, robot_id);
    // With a width of 100, x 105 and y 2 give offset 305, the same cell as x 5, y 3; x -1 and y 1
    // give 99, the last cell of row 0. The sum is made in 64 bits so that large counter values
    // cannot wrap round into a valid offset.
    int64_t offset = x + y * b->width;
    int64_t cells = static_cast<int64_t>(b->width) * b->height;
    // The id plane's real length is tested besides width times height, so callers may index that
    // plane directly with the result. Other planes get no such test here.
    if (offset < 0 || offset >= cells || offset >= static_cast<int64_t>(b->id_plane.size())) return -1;
    return offset;
}

int64_t board_offset(world &w, int robot_id) { return cell_offset(w, "board_x", "board_y", robot_id); }

// The offset comes from a check against the id plane, while an overlay plane may be empty or
// shorter, so its own length is tested here. Stored cells are 0 to 255, which keeps -1 distinct
// from them.
int32_t plane_at(const std::vector<uint8_t> &plane, int64_t offset) {
    return offset >= 0 && offset < static_cast<int64_t>(plane.size()) ? plane[static_cast<size_t>(offset)] : -1;
}

// Each call reads the clock afresh, so two time counters read in turn are not one snapshot: hours
// read at 10:59:59 and minutes a second later give 10 and 0.
std::tm now() {
    std::tm t{};
    wall_clock(t);
    return t;
}

} // namespace

int32_t get_board_w(world &w, const builtin_counter &, const char *, int) {
    return w.active_board ? w.active_board->width : 0;
}

int32_t get_board_h(world &w, const builtin_counter &, const char *, int) {
    return w.active_board ? w.active_board->height : 0;
}

int32_t get_board_id(world &w, const builtin_counter &, const char *, int robot_id) {
    int64_t at = board_offset(w, robot_id);
    return at < 0 ? -1 : w.active_board->id_plane[static_cast<size_t>(at)];
}

// Robots, scrolls, sensors and the things above them keep their records in
// step with their cells, so only the plain things may be written here.
void set_board_id(world &w, const builtin_counter &, const char *, int32_t value, int robot_id) {
    // The range is tested on the full 32-bit value, before the cast to a byte; otherwise 256 would
    // be stored as 0. The player's id is the one value above 121 let through.
    if (value < 0 || (value > 121 && value != thing_player)) return;
    int64_t at = board_offset(w, robot_id);
    // The cell's present id counts as well as the new one: a cell that already holds an id above
    // 121 is left alone, whatever the value.
    if (at < 0 || w.active_board->id_plane[static_cast<size_t>(at)] > 121) return;
    // Only the id plane is written, so the cell keeps the param of whatever stood there before.
    w.active_board->id_plane[static_cast<size_t>(at)] = static_cast<uint8_t>(value);
}

int32_t get_board_param(world &w, const builtin_counter &, const char *, int robot_id) {
    int64_t at = board_offset(w, robot_id);
    return at < 0 ? -1 : w.active_board->param_plane[static_cast<size_t>(at)];
}

void set_board_param(world &w, const builtin_counter &, const char *, int32_t value, int robot_id) {
    int64_t at = board_offset(w, robot_id);
    // The id decides whether the param may change, by the same limit of 121 that set_board_id
    // applies to the cell's present occupant.
    if (at < 0 || w.active_board->id_plane[static_cast<size_t>(at)] > 121) return;
    // Unlike an id, a param is not range-checked but cut to its low 8 bits: 256 stores 0 and -1
    // stores 255.
    w.active_board->param_plane[static_cast<size_t>(at)] = static_cast<uint8_t>(value);
}

int32_t get_board_color(world &w, const builtin_counter &, const char *, int robot_id) {
    int64_t at = board_offset(w, robot_id);
    return at < 0 ? -1 : cell_color(w, *w.active_board, static_cast<int>(at));
}

int32_t get_board_char(world &w, const builtin_counter &, const char *, int robot_id) {
    int64_t at = board_offset(w, robot_id);
    return at < 0 ? -1 : cell_char(w, *w.active_board, static_cast<int>(at));
}

int32_t get_overlay_mode(world &w, const builtin_counter &, const char *, int) {
    return w.active_board ? w.active_board->overlay_mode : 0;
}

// A board without overlay planes reads -1 everywhere, as beyond its edge.
int32_t get_overlay_char(world &w, const builtin_counter &, const char *, int robot_id) {
    // The overlay shares the board's row width and bounds, so the same offset sum serves with the
    // overlay's own pair of counters.
    int64_t at = cell_offset(w, "overlay_x", "overlay_y", robot_id);
    return at < 0 ? -1 : plane_at(w.active_board->overlay_char_plane, at);
}

int32_t get_overlay_color(world &w, const builtin_counter &, const char *, int robot_id) {
    int64_t at = cell_offset(w, "overlay_x", "overlay_y", robot_id);
    return at < 0 ? -1 : plane_at(w.active_board->overlay_color_plane, at);
}

int32_t get_scrolledx(world &w, const builtin_counter &, const char *, int) {
    int x, y;
    board_view_origin(w, x, y);
    return x;
}

int32_t get_scrolledy(world &w, const builtin_counter &, const char *, int) {
    int x, y;
    board_view_origin(w, x, y);
    return y;
}

// The pointer's screen cell less the window's left edge is the column within the window; adding
// the scroll origin makes it a board column. With origin 30, pointer 12 and window edge 5 the
// result is 37. Nothing is clamped, so a pointer left of the window gives a column before the
// origin.
int32_t get_mboardx(world &w, const builtin_counter &, const char *, int) {
    int x, y;
    board_view_origin(w, x, y);
    return x + get_pointer_cell_x() - (w.active_board ? w.active_board->view_x : 0);
}

int32_t get_mboardy(world &w, const builtin_counter &, const char *, int) {
    int x, y;
    board_view_origin(w, x, y);
    return y + get_pointer_cell_y() - (w.active_board ? w.active_board->view_y : 0);
}

int32_t get_timereset(world &w, const builtin_counter &, const char *, int) {
    return w.active_board ? w.active_board->board_time_limit : 0;
}

void set_timereset(world &w, const builtin_counter &, const char *, int32_t value, int) {
    if (w.active_board) w.active_board->board_time_limit = value;
}

int32_t get_input(world &w, const builtin_counter &, const char *, int) {
    return w.active_board ? w.active_board->input_number : 0;
}

// The number and its text form are written together so that both describe the same input. The
// length is a field of its own, reached through "inputsize", and stays as it was.
void set_input(world &w, const builtin_counter &, const char *, int32_t value, int) {
    board *b = w.active_board;
    if (!b) return;
    b->input_number = value;
    std::snprintf(b->input_text, sizeof b->input_text, "%d", static_cast<int>(value));
}

int32_t get_inputsize(world &w, const builtin_counter &, const char *, int) {
    return w.active_board ? w.active_board->input_length : 0;
}

void set_inputsize(world &w, const builtin_counter &, const char *, int32_t value, int) {
    if (w.active_board) w.active_board->input_length = value;
}

int32_t get_score(world &w, const builtin_counter &, const char *, int) { return w.score; }
void set_score(world &w, const builtin_counter &, const char *, int32_t value, int) { w.score = value; }

int32_t get_commands(world &w, const builtin_counter &, const char *, int) { return w.commands; }
void set_commands(world &w, const builtin_counter &, const char *, int32_t value, int) { w.commands = value; }

int32_t get_vtl_speed(world &w, const builtin_counter &, const char *, int) { return w.speed; }

// Setting 1 to 9 both changes the speed and locks it; 0 only releases the lock, so 5 followed by 0
// leaves the speed at 5, unlocked. Other values change nothing.
void set_vtl_speed(world &w, const builtin_counter &, const char *, int32_t value, int) {
    if (value == 0) {
        w.speed_locked = 0;
    } else if (value >= 1 && value <= 9) {
        w.speed = value;
        w.speed_locked = 1;
    }
}

// Only the lowest bit counts: 3 and -1 switch the messages on, 2 switches them off.
void set_bimesg(world &w, const builtin_counter &, const char *, int32_t value, int) {
    w.builtin_messages_on = value & 1;
}

int32_t get_date_day(world &, const builtin_counter &, const char *, int) { return now().tm_mday; }
// std::tm counts months from 0, hence the added 1: January reads 1.
int32_t get_date_month(world &, const builtin_counter &, const char *, int) { return now().tm_mon + 1; }
// std::tm counts years from 1900, so a stored 124 reads 2024.
int32_t get_date_year(world &, const builtin_counter &, const char *, int) { return now().tm_year + 1900; }
int32_t get_time_hours(world &, const builtin_counter &, const char *, int) { return now().tm_hour; }
int32_t get_time_minutes(world &, const builtin_counter &, const char *, int) { return now().tm_min; }
int32_t get_time_seconds(world &, const builtin_counter &, const char *, int) { return now().tm_sec; }

} // namespace vtl
