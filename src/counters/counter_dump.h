// The text form of every counter and string of the world, for scripted runs
// and tests: one "name = value" line each, in the store's order.
#pragma once

#include <string>

namespace vtl {

struct world;

// Counters first (value in decimal), then strings (value in double quotes,
// with \", \\, \n, \t and \xNN escapes for other bytes outside 32..126).
std::string counters_dump_text(const world &w);
// 0 success, -1 when the file cannot be written.
int write_counters_dump(const world &w, const char *path);

} // namespace vtl
