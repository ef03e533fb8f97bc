// The built-in entry for every name beginning with "$": a string read or
// written as a number.
#include "counters/builtin_entries.h"
#include "counters/strings.h"

namespace vtl {

int32_t get_string(world &w, const builtin_counter &, const char *name, int robot_id) {
    return string_as_number(w, name, robot_id);
}

void set_string(world &w, const builtin_counter &, const char *name, int32_t value, int robot_id) {
    string_set_number(w, name, value, robot_id);
}

} // namespace vtl
