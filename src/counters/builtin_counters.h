// The seam through which the counter and string stores consult the table of
// built-in counter names (names that reach into the engine).
#pragma once

#include <cstdint>

namespace vtl {

struct world;
struct builtin_counter;

using builtin_get = int32_t (*)(world &w, const builtin_counter &entry, const char *name, int robot_id);
using builtin_set = void (*)(world &w, const builtin_counter &entry, const char *name, int32_t value,
                             int robot_id);

struct builtin_counter {
    const char *pattern;
    int32_t min_version; // applies when the world's version is at least this
    builtin_get get;     // null: the name reads as an ordinary counter
    builtin_set set;     // null: the name is written as an ordinary counter
};

// The entry whose pattern matches the name, or null. Only the "$*" entry
// (string references) is in the table so far; the engine's entries, their
// first-letter index and its start-up construction plug in here.
const builtin_counter *find_builtin_counter(const char *name);

} // namespace vtl
