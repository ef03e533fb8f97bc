// Building and searching a robot's label cache, zapping and restoring.
#include "world/robot_labels.h"

#include <algorithm>
#include <strings.h>

#include "bytecode/bytecode.h"
#include "bytecode/command_table.h"
#include "world/world.h"

namespace vtl {

namespace {

// strcasecmp as the "C" locale has it, inline: label names are compared on
// every jump.
int name_compare(const char *a, const char *b) {
    for (;; a++, b++) {
        int x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y || x == 0) return x - y;
    }
}

bool entry_before(const label_entry &a, const label_entry &b) {
    int c = name_compare(a.name, b.name);
    if (c != 0) return c < 0;
    // Equal names in program order, so that a label at the very end (whose
    // position is 0) does not come before the earlier ones.
    return a.command_position < b.command_position;
}

// The first entry of that name (lower bound by name alone).
std::vector<label_entry>::const_iterator first_named(const robot &r, const char *name) {
    return std::lower_bound(r.labels.begin(), r.labels.end(), name,
                            [](const label_entry &e, const char *n) { return name_compare(e.name, n) < 0; });
}

int program_bytes(const robot &r) {
    return std::min<int>(r.program_size, static_cast<int>(r.program.size()));
}

} // namespace

void label_scan(robot &r) {
    robot_forget_arguments(r);
    r.labels.clear();
    r.label_count = 0;
    int size = program_bytes(r);
    if (size - 1 <= 1) return;
    const uint8_t *program = r.program.data();
    for (int p = first_command(program, size); p != no_command; p = next_command(program, size, p)) {
        int number = command_number(program, p);
        if (number != cmd_label && number != cmd_zapped_label) continue;
        // Only a label whose name argument lies inside the command counts,
        // and only a text: a number there (a damaged program) has no name
        // ending inside the program.
        if (!command_well_formed(program, size, p) || !argument_is_string(program, first_argument(p))) continue;
        int next = p + program[p] + 2;
        label_entry e;
        e.name = argument_text(program, first_argument(p));
        e.zapped = number == cmd_zapped_label ? 1 : 0;
        e.position = next >= size - 1 || program[next] == 0 ? 0 : next;
        e.command_position = p;
        r.labels.push_back(e);
    }
    std::sort(r.labels.begin(), r.labels.end(), entry_before);
    r.label_count = static_cast<int32_t>(r.labels.size());
    if (r.labels.empty()) r.labels.shrink_to_fit();
}

int label_lookup(const robot &r, const char *name) {
    for (auto it = first_named(r, name); it != r.labels.end() && name_compare(it->name, name) == 0; ++it)
        if (!it->zapped) return it->position;
    return -1;
}

int label_zap(robot &r, const char *name) {
    auto it = first_named(r, name);
    for (; it != r.labels.end() && name_compare(it->name, name) == 0; ++it) {
        if (it->zapped) continue;
        label_entry &e = r.labels[it - r.labels.begin()];
        e.zapped = 1;
        r.program[e.command_position + 1] = cmd_zapped_label;
        robot_forget_arguments(r);
        return 1;
    }
    return 0;
}

int label_restore(robot &r, const char *name) {
    auto begin = first_named(r, name);
    auto end = begin;
    while (end != r.labels.end() && name_compare(end->name, name) == 0) ++end;
    label_entry *pick = nullptr;
    for (auto it = begin; it != end; ++it)
        if (it->zapped) pick = &r.labels[it - r.labels.begin()];
    if (!pick) return 0;
    pick->zapped = 0;
    r.program[pick->command_position + 1] = cmd_label;
    robot_forget_arguments(r);
    return 1;
}

} // namespace vtl
