// The label cache of a robot program: every label command's name and the
// command after it, sorted by name with letter case ignored, built when a
// robot is read and whenever its program is replaced; zapping and restoring
// change the program byte and the entry together.
#pragma once

namespace vtl {

struct robot;

void label_scan(robot &r);
// The position after the first live label of that name (the lowest); -1 when
// there is none. 0 for a label that is the program's last command.
int label_lookup(const robot &r, const char *name);
// 1 when a label was zapped (restored), 0 when there was none to change.
int label_zap(robot &r, const char *name);
int label_restore(robot &r, const char *name);

} // namespace vtl
