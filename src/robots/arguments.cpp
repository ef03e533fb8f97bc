// Evaluating robot arguments: numbers, counter names and expressions, the
// texts commands need, directions and colours, and the jump of "goto".
#include <cstdio>
#include <cstring>

#include "counters/counters.h"
#include "counters/expressions.h"
#include "counters/strings.h"
#include "engine/movement.h"
#include "bytecode/bytecode.h"
#include "robots/argument_memos.h"
#include "robots/commands.h"
#include "robots/interpreter.h"
#include "robots/messages.h"
#include "world/world.h"

namespace vtl {

// The first byte picks the form. Zero means a number in the next two bytes, low byte first and
// sign-extended, so 0, 0xFE, 0xFF gives -2. Any other value means text that starts at the second
// byte.
int32_t eval_param(world &w, const uint8_t *argument, int id) {
    if (argument[0] == 0) return static_cast<int16_t>(argument[1] | (argument[2] << 8));
    const char *text = reinterpret_cast<const char *>(argument + 1);
    if (text[0] == '(' && w.version >= expression_version) {
        const char *cursor = text + 1;
        int error = 0;
        int32_t v = eval_expression(w, cursor, error, id);
        // The value stands only if the expression parsed without error and ended exactly where the
        // text ends. Otherwise the whole text goes on to the steps below, whose result is read as
        // a counter name.
        if (!error && *cursor == 0) return v;
    }
    if (!text_needs_interpolation(w, text)) return counter_get(w, text, id);
    char name[interp_size];
    interpolate(w, text, id, name);
    return counter_get(w, name, id);
}

int32_t argument_value(turn_state &t, int index) {
    const uint8_t *a = argument_bytes(t, index);
    if (a[0] == 0) return static_cast<int16_t>(a[1] | (a[2] << 8));
    // eval_param's steps, with what the memo already knows skipped.
    counter *c = nullptr;
    int32_t *local = nullptr;
    // The two cases answered straight from a pointer leave unsure as it was; the other two set it
    // before they evaluate.
    switch (argument_counter_quick(t, index, &c, &local)) {
    case counter_naming::interpolated: t.unsure = true; return eval_param(t.w, a, t.id);
    case counter_naming::by_name: t.unsure = true; return counter_get(t.w, reinterpret_cast<const char *>(a + 1), t.id);
    case counter_naming::local: return *local;
    case counter_naming::in_list: break;
    }
    // A null pointer here means the list has no such counter yet, which reads as 0.
    return c ? c->value : 0;
}

char *argument_interpolated(turn_state &t, int index, char *out) {
    const uint8_t *a = argument_bytes(t, index);
    if (a[0] == 0) {
        std::snprintf(out, interp_size, "%d", eval_param(t.w, a, t.id));
        return out;
    }
    return interpolate(t.w, reinterpret_cast<const char *>(a + 1), t.id, out);
}

// Both pointers are cleared first, so when both come back null the caller has only the returned
// name to go by.
const char *argument_counter(turn_state &t, int index, char *out, counter **found, int32_t **local,
                             size_t *length) {
    *found = nullptr;
    *local = nullptr;
    const uint8_t *a = argument_bytes(t, index);
    const char *text = reinterpret_cast<const char *>(a + 1);
    // A number names a counter by its decimal digits, written to out. Text that needs no
    // interpolation is returned in place, so the result may point into the argument itself and out
    // may stay unwritten.
    if (a[0] == 0) text = argument_interpolated(t, index, out);
    else if (argument_counter_quick(t, index, found, local) == counter_naming::interpolated)
        return interpolate(t.w, text, t.id, out, length);
    if (length) *length = std::strlen(text);
    return text;
}

const char *argument_text(turn_state &t, int index, char *out) {
    const uint8_t *a = argument_bytes(t, index);
    if (a[0] != 0) {
        const char *text = reinterpret_cast<const char *>(a + 1);
        if (!text_needs_interpolation(t.w, text)) return text;
    }
    return argument_interpolated(t, index, out);
}

uint32_t argument_value_text(turn_state &t, int index, char *out, const uint8_t **data) {
    const uint8_t *a = argument_bytes(t, index);
    argument_interpolated(t, index, out);
    *data = reinterpret_cast<const uint8_t *>(out);
    // The test runs on the interpolated text, so a reference can yield a string's name. The length
    // then comes from the slice, and *data no longer points to out.
    if (a[0] != 0 && is_string_name(out)) {
        string_slice s = string_get(t.w, out);
        *data = s.data;
        return s.length;
    }
    return static_cast<uint32_t>(std::strlen(out));
}

int resolve_turn_direction(turn_state &t, int code) {
    return resolve_dir(t.w, code, t.x, t.y, t.r.walk_direction, t.blocked);
}

int argument_direction(turn_state &t, int index) {
    return resolve_turn_direction(t, argument_code(t, index));
}

int argument_color(turn_state &t, int index) {
    const uint8_t *a = argument_bytes(t, index);
    if (a[0] == 0) return argument_code(t, index);
    return eval_param(t.w, a, t.id);
}

bool goto_label(turn_state &t, int label_index) {
    int target = -1;
    if (argument_label_quick(t, label_index, &target)) {
        // Once a target is known its outcome is final: a nonzero result ends the attempt without
        // trying the label's text.
        if (message_self_at(t.r, target) != 0) return false;
        t.jumped = true;
        return true;
    }
    t.unsure = true;
    char buffer[interp_size];
    const char *label = argument_text(t, label_index, buffer);
    // Zero means success here too, and jumped is set only then.
    if (message_self(t.w, t.r, label) != 0) return false;
    t.jumped = true;
    return true;
}

} // namespace vtl
