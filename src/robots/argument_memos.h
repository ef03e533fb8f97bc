// What a robot remembers of its program's arguments between commands: how
// a counter name resolves and where a label leads, so that a loop does not
// scan and look up the same texts on every pass.
#pragma once

#include <cstdint>

#include "robots/commands.h"
#include "robots/position_table.h"
#include "world/world.h"

namespace vtl {

struct counter;

// Whether interpolation could change the text: it holds a reference or,
// where expressions exist, a parenthesis.
bool text_needs_interpolation(const world &w, const char *text);

// How a string argument names its counter.
enum class counter_naming : uint8_t {
    interpolated, // the text must be interpolated first
    by_name,      // the text itself, through the named operations (a built-in
                  // counter or a string takes the name)
    in_list,      // the text itself, a counter of the list: *found (null when
                  // there is none yet)
    local,        // the text itself, one of the robot's local counters: *local
};
counter_naming argument_counter_memo(turn_state &t, int index, counter **found, int32_t **local);

// The uses a memo records.
enum : uint8_t { memo_unused, memo_counter, memo_label };

// The robot's memo of this argument for this use, or null when it has none.
inline argument_memo *argument_memo_of(const turn_state &t, int index, uint8_t kind) {
    robot &r = t.r;
    if (r.argument_memos.size() != position_table_total) return nullptr;
    argument_memo *m = position_find(r.argument_memos, t.arguments[index]);
    return m && m->kind == kind && m->version == t.w.version ? m : nullptr;
}

// argument_counter_memo for a string argument, with its commonest case (a
// counter of the list, already found) worked out where it is called.
inline counter_naming argument_counter_quick(turn_state &t, int index, counter **found, int32_t **local) {
    const argument_memo *m = argument_memo_of(t, index, memo_counter);
    if (m && m->plain) {
        if (!m->named && m->epoch == t.w.counter_epoch && m->found) {
            *found = m->found;
            return counter_naming::in_list;
        }
        if (m->local >= 0) {
            *found = nullptr;
            *local = &t.r.local_counters[m->local];
            return counter_naming::local;
        }
    }
    return argument_counter_memo(t, index, found, local);
}

// For a label argument whose text needs no interpolation and does not start
// with '#': true, with *target label_lookup's result. False otherwise.
bool argument_label_memo(turn_state &t, int index, int *target);

} // namespace vtl

namespace vtl {

// argument_label_memo with a remembered label worked out where it is called.
inline bool argument_label_quick(turn_state &t, int index, int *target) {
    if (const argument_memo *m = argument_memo_of(t, index, memo_label)) {
        // Only plain names not starting with '#' are kept with a target.
        if (!m->plain) return false;
        *target = m->target;
        return true;
    }
    return argument_label_memo(t, index, target);
}

} // namespace vtl
