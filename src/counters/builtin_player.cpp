// Built-in counters of the robot making the access and of the player: the
// robot's local counters and fields, the player's position and directions,
// robot numbers by name, and other robots' counters ("r5.name").
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "counters/builtin_counters.h"
#include "counters/builtin_entries.h"
#include "counters/counters.h"
#include "things/things.h"
#include "world/world.h"

namespace vtl {

namespace {

// The negation runs in unsigned arithmetic, where it cannot overflow; the lowest 32-bit value has
// no positive counterpart and comes back unchanged, still negative.
int32_t magnitude(int32_t v) { return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v; }

// Tests one character, not its place in a number: a run such as "5-3" passes whole, while strtol
// in name_number stops after the 5.
bool is_number_char(char c) { return c == '-' || (c >= '0' && c <= '9'); }

// The robot's local slot: "local" alone and "local1" are slot 0, "local32"
// the last, and any number wraps into the 32 slots.
uint32_t local_slot_index(const char *name) {
    // Subtracting and masking as unsigned makes zero and negative numbers wrap too: "local33"
    // gives 32 & 31 = 0 and "local0" gives 0xFFFFFFFF & 31 = 31.
    return name_has_number(name, 5) ? (static_cast<uint32_t>(name_number(name, 5)) - 1u) & 31u : 0;
}

// Null when the robot does not exist; get_local then reads 0 and set_local drops the write.
int32_t *local_slot(world &w, const char *name, int robot_id) {
    robot *r = access_robot(w, robot_id);
    if (!r) return nullptr;
    return &r->local_counters[local_slot_index(name)];
}

// The first robot of the board called name (case ignored): the sorted name
// table first, confirmed by the cell it stands on, then a scan in order.
int32_t robot_number_by_name(world &w, const char *name) {
    board *b = w.active_board;
    if (!b) return -1;
    // The stored count is held to the table's real size, so the search cannot index past its end.
    int count = std::min<int>(b->named_robot_count, static_cast<int>(b->robots_by_name.size()));
    int lo = 0, hi = count - 1, found = -1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        const robot *r = b->robots_by_name[static_cast<size_t>(mid)];
        // An empty table entry is treated as sorting before the name, so the search goes on to its
        // right.
        int d = r ? strcasecmp(name, r->name) : 1;
        if (d == 0) found = mid;
        // A match does not end the search: it continues to the left, so found ends as the lowest
        // index among robots of equal name.
        if (d <= 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    if (found >= 0) {
        const robot *r = b->robots_by_name[static_cast<size_t>(found)];
        // The table gives a robot but not its number, so the number is read from the parameter of
        // the cell it stands on. With a width of 100, position (3, 2) is cell 2 * 100 + 3 = 203.
        // When the position is off the board or the cell holds something other than a robot, the
        // scan below decides.
        if (r->pos_x >= 0 && r->pos_y >= 0 && r->pos_x < b->width && r->pos_y < b->height) {
            size_t at = static_cast<size_t>(r->pos_y) * static_cast<size_t>(b->width) + static_cast<size_t>(r->pos_x);
            if (at < b->id_plane.size() && (b->id_plane[at] == thing_robot || b->id_plane[at] == thing_pushable_robot)) return b->param_plane[at];
        }
    }
    // The last valid index is the lower of robot_count and size - 1, as robot_count itself is a
    // usable number. Slot 0 is passed over because number 0 means the world's own robot in
    // access_robot.
    int last = std::min<int>(b->robot_count, static_cast<int>(b->robots.size()) - 1);
    for (int i = 1; i <= last; i++)
        if (b->robots[static_cast<size_t>(i)] && strcasecmp(name, b->robots[static_cast<size_t>(i)]->name) == 0)
            return i;
    return -1;
}

// For "r" + number + one separator + a counter name: the robot number, and
// the counter name through *rest; -1 when no robot of that number exists.
int other_robot(world &w, const char *name, const char **rest) {
    // For "r5.name" p stops at the dot and *rest becomes "name". The separator is skipped whatever
    // character it is; if the text ends after the number, *rest is the empty string at its end.
    const char *p = name + 1;
    while (is_number_char(*p)) ++p;
    *rest = *p ? p + 1 : p;
    // With no digits after the "r" the number is 0, which access_robot answers with the world's
    // own robot.
    int32_t n = name_number(name, 1);
    return access_robot(w, n) ? n : -1;
}

} // namespace

// Reads the decimal number that starts at position. A name shorter than that, or one with no
// number there, gives 0; a number outside the 32-bit range becomes the nearest limit, not a
// wrapped value.
int32_t name_number(const char *name, int position) {
    if (static_cast<int>(std::strlen(name)) < position) return 0;
    errno = 0;
    long v = std::strtol(name + position, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

// The length must exceed position, so the character tested is part of the name and not its
// terminator.
bool name_has_number(const char *name, int position) {
    return static_cast<int>(std::strlen(name)) > position && is_number_char(name[position]);
}

// Number 0 is the world's own robot and works even without an active board. Other numbers run from
// 1 to robot_count inclusive, and a slot inside that range may still be empty, so callers must
// check for null in either case.
robot *access_robot(world &w, int robot_id) {
    board *b = w.active_board;
    if (robot_id == 0) return &w.world_robot;
    if (!b || robot_id < 0 || robot_id > b->robot_count || robot_id >= static_cast<int>(b->robots.size()))
        return nullptr;
    return b->robots[static_cast<size_t>(robot_id)];
}

int counter_local_index(world &w, const char *name) {
    const builtin_counter *e = find_builtin_counter(name);
    // The entry counts as a local counter when its getter is get_local. The version test matches
    // the one in the counter store: in an older world the name is an ordinary counter and has no
    // slot.
    if (!e || e->get != get_local || w.version < e->min_version) return -1;
    return static_cast<int>(local_slot_index(name));
}

int32_t get_local(world &w, const builtin_counter &, const char *name, int robot_id) {
    int32_t *slot = local_slot(w, name, robot_id);
    return slot ? *slot : 0;
}

void set_local(world &w, const builtin_counter &, const char *name, int32_t value, int robot_id) {
    if (int32_t *slot = local_slot(w, name, robot_id)) *slot = value;
}

int32_t get_loopcount(world &w, const builtin_counter &, const char *, int robot_id) {
    robot *r = access_robot(w, robot_id);
    return r ? r->loops : 0;
}

void set_loopcount(world &w, const builtin_counter &, const char *, int32_t value, int robot_id) {
    if (robot *r = access_robot(w, robot_id)) r->loops = value;
}

int32_t get_bullettype(world &w, const builtin_counter &, const char *, int robot_id) {
    robot *r = access_robot(w, robot_id);
    return r ? r->bullet_kind : 0;
}

// The cast keeps the low eight bits, so 256 is stored as 0 and -1 as 255.
void set_bullettype(world &w, const builtin_counter &, const char *, int32_t value, int robot_id) {
    if (robot *r = access_robot(w, robot_id)) r->bullet_kind = static_cast<uint8_t>(value);
}

int32_t get_lava_walk(world &w, const builtin_counter &, const char *, int robot_id) {
    robot *r = access_robot(w, robot_id);
    return r ? r->lava_walker : 0;
}

void set_lava_walk(world &w, const builtin_counter &, const char *, int32_t value, int robot_id) {
    if (robot *r = access_robot(w, robot_id)) r->lava_walker = static_cast<uint8_t>(value);
}

int32_t get_this_char(world &w, const builtin_counter &, const char *, int robot_id) {
    robot *r = access_robot(w, robot_id);
    return r ? r->glyph : 0;
}

// The colour comes from the board's colour plane at the robot's cell, not from the robot, so it is
// 0 without a board or when the position lies outside it.
int32_t get_this_color(world &w, const builtin_counter &, const char *, int robot_id) {
    robot *r = access_robot(w, robot_id);
    board *b = w.active_board;
    if (!r || !b || r->pos_x < 0 || r->pos_y < 0 || r->pos_x >= b->width || r->pos_y >= b->height) return 0;
    size_t at = static_cast<size_t>(r->pos_y) * static_cast<size_t>(b->width) + static_cast<size_t>(r->pos_x);
    return at < b->color_plane.size() ? b->color_plane[at] : 0;
}

int32_t get_thisx(world &w, const builtin_counter &, const char *, int robot_id) {
    robot *r = access_robot(w, robot_id);
    if (!r) return 0;
    // In mode 2 of rel_single the answer is an offset from the player: a robot in column 10 with
    // the player in column 25 reads -15.
    return w.rel_single == 2 ? r->pos_x - w.player_x : r->pos_x;
}

int32_t get_thisy(world &w, const builtin_counter &, const char *, int robot_id) {
    robot *r = access_robot(w, robot_id);
    if (!r) return 0;
    return w.rel_single == 2 ? r->pos_y - w.player_y : r->pos_y;
}

int32_t get_playerx(world &w, const builtin_counter &, const char *, int) { return w.player_x; }
int32_t get_playery(world &w, const builtin_counter &, const char *, int) { return w.player_y; }

int32_t get_horizpld(world &w, const builtin_counter &, const char *, int robot_id) {
    robot *r = access_robot(w, robot_id);
    return r ? magnitude(w.player_x - r->pos_x) : 0;
}

int32_t get_vertpld(world &w, const builtin_counter &, const char *, int robot_id) {
    robot *r = access_robot(w, robot_id);
    return r ? magnitude(w.player_y - r->pos_y) : 0;
}

// Columns plus rows, not the straight line: a player at (10, 4) and a robot at (7, 9) are 3 + 5 =
// 8 apart. A missing robot gives 0 from both parts.
int32_t get_playerdist(world &w, const builtin_counter &e, const char *name, int robot_id) {
    return get_horizpld(w, e, name, robot_id) + get_vertpld(w, e, name, robot_id);
}

// Both player directions share player_dirs: the facing direction in bits 4 to 7, the last
// direction in bits 0 to 3.
int32_t get_playerfacedir(world &w, const builtin_counter &, const char *, int) {
    return w.active_board ? (w.active_board->player_dirs >> 4) & 15 : 0;
}

void set_playerfacedir(world &w, const builtin_counter &, const char *, int32_t value, int) {
    // The low four bits are kept so the last direction survives. The value is clamped, not
    // wrapped: 7 becomes 3 and is stored as 3 << 4 = 48.
    if (board *b = w.active_board) b->player_dirs = (b->player_dirs & 15) | (std::clamp(value, 0, 3) << 4);
}

int32_t get_playerlastdir(world &w, const builtin_counter &, const char *, int) {
    return w.active_board ? w.active_board->player_dirs & 15 : 0;
}

void set_playerlastdir(world &w, const builtin_counter &, const char *, int32_t value, int) {
    // Clamps to 0..4, one value more than the facing direction takes, and leaves the facing bits
    // as they were.
    if (board *b = w.active_board) b->player_dirs = (b->player_dirs & 0xF0) | std::clamp(value, 0, 4);
}

int32_t get_robot_id(world &, const builtin_counter &, const char *, int robot_id) { return robot_id; }

int32_t get_robot_id_named(world &w, const builtin_counter &, const char *name, int) {
    // The robot's name is whatever follows the first nine characters, so the counter name must be
    // at least that long; the result is -1 when no robot has that name.
    return robot_number_by_name(w, name + 9);
}

int32_t get_rid_named(world &w, const builtin_counter &, const char *name, int) {
    return robot_number_by_name(w, name + 3);
}

int32_t get_robot_counter(world &w, const builtin_counter &, const char *name, int) {
    const char *rest = nullptr;
    int n = other_robot(w, name, &rest);
    // The rest goes back through counter_get with robot n as the one making the access, so
    // "r5.local2" reads slot 1 of robot 5. A missing robot gives -1, which looks the same as a
    // counter that holds -1.
    return n < 0 ? -1 : counter_get(w, rest, n);
}

void set_robot_counter(world &w, const builtin_counter &, const char *name, int32_t value, int) {
    const char *rest = nullptr;
    int n = other_robot(w, name, &rest);
    // Writing to a robot that does not exist does nothing, and no counter is created for the name.
    if (n >= 0) counter_set(w, rest, value, n);
}

} // namespace vtl
