// Duplicating a robot into a new slot and copying one robot into another.
// A copy shares nothing with its source: the program is copied, the label
// cache is made to point into the copy's own program, the stack is new.
#include "robots/robot_copy.h"

#include <cstdint>

#include "world/board_slots.h"
#include "robots/messages.h"
#include "world/robot_names.h"
#include "world/world.h"

namespace vtl {

namespace {

// Labels name texts inside the program bytes; a copied cache would still
// point into the source's program.
void rebase_labels(robot &copy, const robot &source) {
    uintptr_t old_base = reinterpret_cast<uintptr_t>(source.program.data());
    const char *new_base = reinterpret_cast<const char *>(copy.program.data());
    size_t size = source.program.size();
    for (label_entry &e : copy.labels) {
        uintptr_t at = reinterpret_cast<uintptr_t>(e.name) - old_base; // wraps when below
        if (at >= size || copy.program.size() != size) {
            label_scan(copy);
            return;
        }
        e.name = new_base + at;
    }
}

void copy_robot(robot &to, const robot &source, int x, int y) {
    to = source;
    rebase_labels(to, source);
    to.stack.assign(4, 0);
    to.stack_capacity = 4;
    to.stack_depth = 0;
    to.pos_x = x;
    to.pos_y = y;
    if (to.program_line != 0) to.program_line = 1;
    to.run_state = 0;
    to.line_position = 0;
}

} // namespace

int robot_duplicate(board &b, const robot &source, int x, int y) {
    int n = robot_new_slot(b);
    if (n < 0) return -1;
    robot *r = new robot{};
    copy_robot(*r, source, x, y);
    r->in_use = 1;
    b.robots[n] = r;
    name_insert(b, r);
    return n;
}

void robot_copy_into(board &b, const robot &source, int n) {
    if (n < 0 || n >= static_cast<int>(b.robots.size()) || !b.robots[n]) return;
    robot &to = *b.robots[n];
    if (&to == &source) return;
    char old_name[robot_name_size];
    copy_field(old_name, robot_name_size, to.name);
    copy_robot(to, source, to.pos_x, to.pos_y);
    copy_field(to.name, robot_name_size, old_name);
    if (n != 0) robot_rename(b, to, source.name);
}

} // namespace vtl
