// What a robot remembers of its program's arguments between commands: how
// a counter name resolves and where a label leads, so that a loop does not
// scan and look up the same texts on every pass.
#pragma once

#include <cstdint>

#include "robots/commands.h"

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
};
counter_naming argument_counter_memo(turn_state &t, int index, counter **found);

// For a label argument whose text needs no interpolation and does not start
// with '#': true, with *target label_lookup's result. False otherwise.
bool argument_label_memo(turn_state &t, int index, int *target);

} // namespace vtl
