// The table of built-in counter names. It holds only the string entry until
// the engine parts its other entries reach into exist; every lookup already
// goes through find_builtin_counter so that they slot in without touching
// the stores.
#include "counters/builtin_counters.h"

#include <cctype>

#include "platform/name_compare.h"
#include "counters/strings.h"

namespace vtl {

namespace {

int32_t get_string(world &w, const builtin_counter &, const char *name, int robot_id) {
    return string_as_number(w, name, robot_id);
}

void set_string(world &w, const builtin_counter &, const char *name, int32_t value, int robot_id) {
    string_set_number(w, name, value, robot_id);
}

constexpr builtin_counter builtin_table[] = {
    {"$*", 0x23E, get_string, set_string},
};
static_assert(sizeof builtin_table / sizeof builtin_table[0] == 1);

} // namespace

const builtin_counter *find_builtin_counter(const char *name) {
    if (!name || !name[0]) return nullptr;
    // The first byte selects the entries as the first-letter index will;
    // only the rest goes through the folding pattern compare, which would
    // otherwise take control bytes for letters and "$".
    int first = std::tolower(static_cast<unsigned char>(name[0]));
    for (const builtin_counter &e : builtin_table)
        if (first == std::tolower(static_cast<unsigned char>(e.pattern[0])) &&
            builtin_name_compare(name + 1, e.pattern + 1) == 0)
            return &e;
    return nullptr;
}

} // namespace vtl
