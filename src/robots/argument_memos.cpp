// The robot's argument memos: a small table per robot, indexed by the
// argument's offset in the program. A counter's address is trusted only
// while the world's counter_epoch is the one it was found under; an absent
// counter only while the list has not grown since. Labels are remembered
// until the robot's labels change (label_scan, zap and restore drop every
// memo of the robot).
#include "robots/argument_memos.h"

#include "counters/counters.h"
#include "counters/expressions.h"
#include "counters/strings.h"
#include "world/robot_labels.h"
#include "world/world.h"

namespace vtl {

namespace {

// The robot's memo of this argument for this use, made afresh (text
// scanned, made set) when it has none.
argument_memo &memo_of(turn_state &t, int index, uint8_t kind, const char *text, bool &made) {
    int position = t.arguments[index];
    argument_memo &m = position_claim(t.r.argument_memos, position);
    made = !(m.kind == kind && m.version == t.w.version);
    if (!made) return m;
    m = argument_memo{};
    m.position = position;
    m.kind = kind;
    m.version = t.w.version;
    m.plain = text_needs_interpolation(t.w, text) ? 0 : 1;
    return m;
}

} // namespace

bool text_needs_interpolation(const world &w, const char *text) {
    bool expressions = w.version >= expression_version;
    for (const char *p = text; *p; p++)
        if (*p == '&' || (*p == '(' && expressions)) return true;
    return false;
}

// A local counter is taken straight from the robot's record only while the
// number the named operations would reach it by leads to this very record.
static int local_of(turn_state &t, const char *text) {
    const board *b = t.w.active_board;
    bool same = t.id == 0 ? &t.r == &t.w.world_robot
                          : b && t.id > 0 && t.id <= b->robot_count && static_cast<size_t>(t.id) < b->robots.size() &&
                                b->robots[static_cast<size_t>(t.id)] == &t.r;
    return same ? counter_local_index(t.w, text) : -1;
}

counter_naming argument_counter_memo(turn_state &t, int index, counter **found, int32_t **local) {
    *found = nullptr;
    const char *text = argument_raw_text(t, index);
    bool made = false;
    argument_memo &m = memo_of(t, index, memo_counter, text, made);
    if (!m.plain) return counter_naming::interpolated;
    if (m.local >= 0) {
        *local = &t.r.local_counters[m.local];
        return counter_naming::local;
    }
    if (m.named) return counter_naming::by_name;
    world &w = t.w;
    if (m.epoch == w.counter_epoch && (m.found || m.count == w.counter_count)) {
        *found = m.found;
        return counter_naming::in_list;
    }
    counter *c = nullptr;
    if (is_string_name(text) || !counter_plain(w, text, &c)) {
        m.named = 1;
        m.local = static_cast<int8_t>(is_string_name(text) ? -1 : local_of(t, text));
        if (m.local >= 0) {
            *local = &t.r.local_counters[m.local];
            return counter_naming::local;
        }
        return counter_naming::by_name;
    }
    m.epoch = w.counter_epoch;
    m.found = c;
    m.count = w.counter_count;
    *found = c;
    return counter_naming::in_list;
}

bool argument_label_memo(turn_state &t, int index, int *target) {
    if (const argument_memo *m = argument_memo_of(t, index, memo_label)) {
        // Only plain names not starting with '#' are kept with a target.
        if (!m->plain) return false;
        *target = m->target;
        return true;
    }
    if (argument_bytes(t, index)[0] == 0) return false; // a number: its printing is the name
    const char *text = argument_raw_text(t, index);
    if (text[0] == '#') return false;
    bool made = false;
    argument_memo &m = memo_of(t, index, memo_label, text, made);
    if (!m.plain) return false;
    if (made) m.target = label_lookup(t.r, text);
    *target = m.target;
    return true;
}

} // namespace vtl
