// Robot commands on counters and strings: set, increase, decrease, the
// multiplying family and the random values.
#include <cstdlib>
#include <string>

#include "counters/counters.h"
#include "counters/strings.h"
#include "platform/random.h"
#include "robots/commands.h"
#include "robots/file_actions.h"
#include "world/world.h"

namespace vtl {

namespace {

using result = command_result;
constexpr result done = result::completes;

// The counter argument_counter found, if working out the value since has
// not freed the counters.
counter *still_there(const turn_state &t, counter *c, uint32_t epoch) {
    return c && t.w.counter_epoch == epoch ? c : nullptr;
}

// A counter command changed nothing but its own counter when it read no
// counter by name and its target was a local counter or one of the list
// without hooks.
void mark_still(turn_state &t, const counter *c, const int32_t *local) {
    t.still = !t.unsure && (local || (c && !c->set_hook && !c->dec_hook));
}

result cmd_set(turn_state &t) {
    char buffer[interp_size];
    counter *c = nullptr;
    int32_t *local = nullptr;
    size_t length = 0;
    const char *target = argument_counter(t, 0, buffer, &c, &local, &length);
    if (is_string_name(target)) {
        char text[interp_size];
        const uint8_t *data = nullptr;
        uint32_t length = argument_value_text(t, 1, text, &data);
        string_set(t.w, target, data, length, t.id);
        return done;
    }
    // A value naming one of the built-in file counters asks for a file
    // operation with the target as its file name, instead of an assignment.
    t.w.pending_action = 0;
    uint32_t epoch = t.w.counter_epoch;
    int32_t v = argument_value(t, 1);
    if (int code = t.w.pending_action) {
        t.w.pending_action = 0;
        // The name is copied: the operation may replace the program it lies in.
        std::string name(target, length);
        t.jumped = run_file_action(t.w, code, name.data(), name.size(), v, t.id) != 0;
        return t.w.world_reloaded ? result::returns : done;
    }
    counter *at = still_there(t, c, epoch);
    if (local) counter_arith_apply(*local, counter_arith::set, v);
    else if (at) counter_set_at(t.w, *at, target, v, t.id);
    else counter_set(t.w, target, v, t.id);
    mark_still(t, at, local);
    return done;
}

result cmd_inc(turn_state &t) {
    char buffer[interp_size];
    counter *c = nullptr;
    int32_t *local = nullptr;
    const char *target = argument_counter(t, 0, buffer, &c, &local);
    if (!is_string_name(target)) {
        uint32_t epoch = t.w.counter_epoch;
        int32_t v = argument_value(t, 1);
        counter *at = still_there(t, c, epoch);
        if (local) counter_arith_apply(*local, counter_arith::inc, v);
        else if (at) counter_inc_at(t.w, *at, target, v, t.id);
        else counter_inc(t.w, target, v, t.id);
        mark_still(t, at, local);
        return done;
    }
    if (argument_bytes(t, 1)[0] == 0) return done; // a number appends nothing
    char text[interp_size];
    const uint8_t *data = nullptr;
    uint32_t length = argument_value_text(t, 1, text, &data);
    string_append(t.w, target, data, length);
    return done;
}

result cmd_dec(turn_state &t) {
    char buffer[interp_size];
    counter *c = nullptr;
    int32_t *local = nullptr;
    const char *target = argument_counter(t, 0, buffer, &c, &local);
    uint32_t epoch = t.w.counter_epoch;
    int32_t v = argument_value(t, 1);
    if (is_string_name(target)) string_shorten(t.w, target, v);
    else if (local) counter_arith_apply(*local, counter_arith::dec, v);
    else if (counter *at = still_there(t, c, epoch)) counter_dec_at(t.w, *at, target, v, t.id);
    else counter_dec(t.w, target, v, t.id);
    return done;
}

using counter_op = void (*)(world &, const char *, int32_t, int);
using counter_at_op = void (*)(world &, counter &, const char *, int32_t, int);

// The target's name is read before the value, as in "set": an expression
// in the name comes first (it is what "#" in the value sees).
result apply(turn_state &t, counter_op op, counter_at_op at_op, counter_arith arith, int32_t fixed,
             bool from_argument) {
    char buffer[interp_size];
    counter *c = nullptr;
    int32_t *local = nullptr;
    const char *target = argument_counter(t, 0, buffer, &c, &local);
    uint32_t epoch = t.w.counter_epoch;
    int32_t value = from_argument ? argument_value(t, 1) : fixed;
    if (local) counter_arith_apply(*local, arith, value);
    else if (counter *at = still_there(t, c, epoch)) at_op(t.w, *at, target, value, t.id);
    else op(t.w, target, value, t.id);
    return done;
}

result cmd_double(turn_state &t) { return apply(t, counter_mul, counter_mul_at, counter_arith::mul, 2, false); }
result cmd_half(turn_state &t) { return apply(t, counter_div, counter_div_at, counter_arith::div, 2, false); }
result cmd_multiply(turn_state &t) { return apply(t, counter_mul, counter_mul_at, counter_arith::mul, 0, true); }
result cmd_divide(turn_state &t) { return apply(t, counter_div, counter_div_at, counter_arith::div, 0, true); }
result cmd_modulo(turn_state &t) { return apply(t, counter_mod, counter_mod_at, counter_arith::mod, 0, true); }

// A value from the smaller to the larger of the two bounds, both included.
int32_t random_between(int32_t l, int32_t h) {
    if (l == h) return l;
    int64_t low = l < h ? l : h;
    uint64_t span = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(h) - l)) + 1;
    // The span of two 32-bit values fits 33 bits; draw in two halves when
    // it does not fit the generator's 32.
    uint64_t r = span <= UINT32_MAX ? random_below(static_cast<uint32_t>(span))
                                    : (static_cast<uint64_t>(random_below(2)) << 32 | random_below(UINT32_MAX)) % span;
    return static_cast<int32_t>(low + static_cast<int64_t>(r));
}

result random_apply(turn_state &t, counter_op op) {
    char target[interp_size];
    argument_interpolated(t, 0, target);
    int32_t l = argument_value(t, 1), h = argument_value(t, 2);
    op(t.w, target, random_between(l, h), t.id);
    return done;
}

result cmd_inc_random(turn_state &t) { return random_apply(t, counter_inc); }
result cmd_dec_random(turn_state &t) { return random_apply(t, counter_dec); }
result cmd_set_random(turn_state &t) { return random_apply(t, counter_set); }

result cmd_nothing(turn_state &) { return done; }

constexpr command_row rows[] = {
    {10, cmd_set},           {11, cmd_inc},           {12, cmd_dec},
    {13, cmd_nothing},       {14, cmd_nothing},       {15, cmd_nothing},
    {27, cmd_double},        {28, cmd_half},          {95, cmd_inc_random},
    {96, cmd_dec_random},    {97, cmd_set_random},    {217, cmd_multiply},
    {218, cmd_divide},       {219, cmd_modulo},
};

} // namespace

std::span<const command_row> variable_command_rows() { return rows; }

} // namespace vtl
