// The table of built-in counter names: names that do not name a stored value
// but reach into the engine (the player, the robot, the board, sprites,
// colours, input, music, files). The counter and string stores consult it
// before their own lists.
#pragma once

#include <cstdint>

namespace vtl {

struct world;
struct builtin_counter;

using builtin_get = int32_t (*)(world &w, const builtin_counter &entry, const char *name, int robot_id);
using builtin_set = void (*)(world &w, const builtin_counter &entry, const char *name, int32_t value,
                             int robot_id);

struct builtin_counter {
    const char *pattern; // "!" one or more digits or "-", "?" zero or more, "*" the rest
    int32_t min_version; // applies when the world's version is at least this
    builtin_get get;     // null: the name reads as an ordinary counter
    builtin_set set;     // null: the name is written as an ordinary counter
};

// The entry whose pattern matches the name, or null. Letter case is ignored.
const builtin_counter *find_builtin_counter(const char *name);

// Builds the first-letter index over the table. Start-up calls it before any
// world is loaded; a lookup before that builds it itself.
void build_builtin_index();

// The whole table in its sorted order (for tests and the authors' listing).
int builtin_counter_total();
const builtin_counter &builtin_counter_at(int index);

} // namespace vtl
