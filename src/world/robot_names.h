// The board's list of robots by name, and freeing a robot's record: the
// bookkeeping every robot slot change goes through.
#pragma once

namespace vtl {

struct board;
struct robot;

// The board's robots sorted by name (letter case ignored). name_range finds
// the first and last index holding a name, or where it would go.
struct name_span {
    bool found;
    int first, last; // when not found, first is the insertion index
};
name_span name_range(const board &b, const char *name);
void name_insert(board &b, robot *r);
void name_remove(board &b, robot *r);
void robot_rename(board &b, robot &r, const char *name);
// Frees robot id and empties its slot; for 0 (the global robot) only its
// program, labels and stack go and it is marked unused.
void robot_clear(board &b, int id);

} // namespace vtl
