// The board's list of robots by name and the freeing of a robot: every
// robot that is in a slot is in the list exactly once, so sends by name
// reach it and a freed robot can no longer be reached.
#include "world/robot_names.h"

#include <strings.h>

#include <algorithm>

#include "world/world.h"

namespace vtl {

namespace {

bool name_less(const robot *r, const char *name) { return strcasecmp(r->name, name) < 0; }
bool less_name(const char *name, const robot *r) { return strcasecmp(name, r->name) < 0; }

} // namespace

name_span name_range(const board &b, const char *name) {
    auto begin = b.robots_by_name.begin(), end = b.robots_by_name.end();
    auto lo = std::lower_bound(begin, end, name, name_less);
    auto hi = std::upper_bound(lo, end, name, less_name);
    int first = static_cast<int>(lo - begin);
    if (lo == hi) return {false, first, first};
    return {true, first, static_cast<int>(hi - begin) - 1};
}

void name_insert(board &b, robot *r) {
    auto end = b.robots_by_name.end();
    auto at = std::upper_bound(b.robots_by_name.begin(), end, r->name, less_name);
    b.robots_by_name.insert(at, r);
    b.named_robot_count = static_cast<int32_t>(b.robots_by_name.size());
}

void name_remove(board &b, robot *r) {
    auto &list = b.robots_by_name;
    name_span s = name_range(b, r->name);
    auto at = list.end();
    if (s.found) {
        auto from = list.begin() + s.first, to = list.begin() + s.last + 1;
        at = std::find(from, to, r);
        if (at == to) at = list.end();
    }
    // A name written behind the list's back still leaves the robot findable.
    if (at == list.end()) at = std::find(list.begin(), list.end(), r);
    if (at == list.end()) return;
    list.erase(at);
    b.named_robot_count = static_cast<int32_t>(list.size());
}

void robot_rename(board &b, robot &r, const char *name) {
    char copy[robot_name_size];
    copy_field(copy, robot_name_size, name); // name may point into r.name
    name_remove(b, &r);
    copy_field(r.name, robot_name_size, copy);
    name_insert(b, &r);
}

void robot_clear(board &b, int id) {
    if (id < 0 || id >= static_cast<int>(b.robots.size())) return;
    robot *r = b.robots[id];
    if (!r) return;
    if (id == 0) {
        robot_free_contents(*r);
        r->in_use = 0;
        return;
    }
    name_remove(b, r);
    robot_free(r);
    b.robots[id] = nullptr;
}

} // namespace vtl
